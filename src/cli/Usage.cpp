#include "cli/Commands.h"

#include <QTextStream>

#include <cstdio>

namespace tess {

namespace {

const char* const kTool =
    "usage: tess32 COMMAND [ARGS]\n"
    "\n"
    "  show [--json] [--tree] FILE        list a container or selection tree\n"
    "  apply [OPTIONS] CONTAINER [PATH...] run the replacements (Go, or Preview)\n"
    "  save OUT [PATH...] [--tree FILE]   write a table read from stdin, or a tree\n"
    "  convert IN OUT                     bring a file to the current format\n"
    "\n"
    "  tess32 --version | --help | COMMAND --help\n";

const char* const kShow =
    "usage: tess32 show [--json] [--tree] FILE\n"
    "Loads FILE as a container (any format), or as a selection tree when it ends\n"
    "in .dir or --tree is given, and lists its rows and tree; --json prints one\n"
    "JSON object.\n";

const char* const kApply =
    "usage: tess32 apply [OPTIONS] CONTAINER [PATH...]\n"
    "Runs the table of CONTAINER over the PATHs (folders with the masks, files by\n"
    "name), else over the tree of --tree, else over the container's own tree.\n"
    "\n"
    "  --preview               count only, write nothing\n"
    "  --mask M                file mask, repeatable (default *.*)\n"
    "  --no-recurse            only the files directly in the folders\n"
    "  --sorted                sort the tagged files\n"
    "  --tree FILE.dir         the tagged files of a selection tree file\n"
    "  --case-sensitive, --whole-words, --include-source, --prompt\n"
    "  --yes                   replace every occurrence without asking\n"
    "  --backup-ext EXT        backup extension\n"
    "  --backup-dir DIR        backup root (mirrors the paths below it)\n"
    "  --no-overwrite-backups  number the backups instead\n"
    "  --backups modified|always|never\n"
    "  --attribute-care        ask about read-only and hidden files\n"
    "  --log FILE              write the log to FILE\n"
    "\n"
    "Questions are answered on stdin: y yes, n no, Y yes in this file, N no in\n"
    "this file, a yes to all files, q stop after this file.\n";

const char* const kSave =
    "usage: tess32 save OUT [PATH...] [--tree FILE.dir]\n"
    "OUT.rpl: a replacement container of the table read from stdin, one row a\n"
    "line: source TAB target [TAB source_end [TAB target_end [TAB flags]]];\n"
    "flags: s split, b bound, i include source, c case sensitive, w whole words,\n"
    "p prompt, d disabled; \\t \\n \\r \\\\ in fields. OUT.xpl: a full state\n"
    "container with the tree of the PATHs or of --tree. OUT.dir: a selection\n"
    "tree file of the PATHs (stdin is not read).\n";

const char* const kConvert =
    "usage: tess32 convert IN OUT\n"
    "Loads IN (any format; .dir as a selection tree) and writes it in the current\n"
    "format that OUT's extension names: .rpl, .xpl or .dir.\n";

} // namespace

void PrintUsage(const QString& command, bool toStderr)
{
    const char* text = kTool;
    if (command == QLatin1String("show"))
        text = kShow;
    else if (command == QLatin1String("apply"))
        text = kApply;
    else if (command == QLatin1String("save"))
        text = kSave;
    else if (command == QLatin1String("convert"))
        text = kConvert;
    std::fputs(text, toStderr ? stderr : stdout);
}

int UsageError(const QString& command, const QString& message)
{
    std::fprintf(stderr, "tess32: %s\n", message.toLocal8Bit().constData());
    PrintUsage(command, true);
    return exUsage;
}

} // namespace tess
