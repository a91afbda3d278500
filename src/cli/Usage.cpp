/*
 * Holds the help texts of the command-line tool and prints them on stdout or stderr. One general
 * text lists the commands, and six more describe one command each. PrintUsage picks a text by
 * command name and falls back on the general one, PrintAllUsage prints the whole set, and
 * UsageError puts a message before the matching text and hands back the exit code of a wrong call.
 * The texts are constants and no state is kept, so the functions can be called in any order.
 */
#include "cli/Commands.h"

#include <QTextStream>

#include <cstdio>

namespace tess {

namespace {

// The fallback of PrintUsage, shown when no command is named or the name is unknown. The commands
// listed must match the strings that PrintUsage and main compare with; nothing ties them together
// at compile time. The text ends in a newline because fputs adds none.
const char* const kTool =
    "usage: tess32 COMMAND [ARGS]\n"
    "\n"
    "  show [--json] [--tree] FILE        list a container or selection tree\n"
    "  apply [OPTIONS] CONTAINER [PATH...] run the replacements (Go, or Preview)\n"
    "  apply [OPTIONS] -r SRC TGT [PATH...] the same with rows given here\n"
    "  save OUT [PATH...] [--tree FILE]   write a table read from stdin, or a tree\n"
    "  convert IN OUT                     bring a file to the current format\n"
    "  runs                               list the recorded runs, newest first\n"
    "  undo [RUN]                         take a run back (default: the last)\n"
    "\n"
    "  tess32 --version | --help | --help-all | COMMAND --help\n";

const char* const kShow =
    "usage: tess32 show [--json] [--tree] FILE\n"
    "Loads FILE as a container (any format), or as a selection tree when it ends\n"
    "in .dir or --tree is given, and lists its rows and tree; --json prints one\n"
    "JSON object.\n";

// Adjacent literals join into one string, so a line that lacks its closing newline runs into the
// next one. The descriptions start after 26 characters: two blanks, the 7 characters of --regex
// and 17 blanks, for example.
const char* const kApply =
    "usage: tess32 apply [OPTIONS] CONTAINER [PATH...]\n"
    "       tess32 apply [OPTIONS] -r SRC TGT... | --rows FILE.tsv [PATH...]\n"
    "Runs the table of CONTAINER, or the rows given, over the PATHs in the order\n"
    "given (folders with the masks, files by name), else over the tree of --tree,\n"
    "else over the container's own tree. The stored options of the desktop\n"
    "program are the defaults; each flag that turns one on or off also has its\n"
    "negative form (--prompt and --no-prompt, --recurse and --no-recurse).\n"
    "\n"
    "  -r, --row SRC TGT       a row (literal text unless --regex); repeatable,\n"
    "                          kept in order\n"
    "  --rows FILE             rows in the format of save (- reads stdin; the\n"
    "                          questions are then asked on the terminal)\n"
    "  --preview               count only, write nothing\n"
    "  --json                  print one JSON document of the run\n"
    "  --diff                  print the changes of each file as a unified diff\n"
    "                          (of what was written, or with --preview of what\n"
    "                          would be); names under the current folder follow\n"
    "                          a/ and b/, for git apply or patch -p1; the totals\n"
    "                          go to stderr\n"
    "  --color WHEN            colour the diff: never, always or auto (on a\n"
    "                          terminal, the default)\n"
    "  --quiet                 no progress line on the terminal\n"
    "  --mask M                file mask, repeatable (default *.*)\n"
    "  --no-recurse            only the files directly in the folders\n"
    "  --all-files             also version-control folders (.git .hg .svn .bzr\n"
    "                          _darcs) and backups (named files are always taken)\n"
    "  --sorted                sort the tagged files\n"
    "  --tree FILE.dir         the tagged files of a selection tree file\n"
    "  --case-sensitive, --whole-words, --include-source, --prompt, --warn-binary\n"
    "  --regex                 sources are regular expressions (Perl's syntax, on\n"
    "                          bytes, ^ $ at every line); targets take $0-$9,\n"
    "                          ${N}, ${name} and $$ for a dollar sign\n"
    "  --yes                   replace every occurrence without asking\n"
    "  --backup-ext EXT        backup extension (leading dots are dropped)\n"
    "  --backup-dir DIR        backup root (mirrors the paths below it)\n"
    "  --no-overwrite-backups  number the backups instead\n"
    "  --backups modified|always|never\n"
    "  --sync-backups          each backup on the disk before its file is written\n"
    "  --keep-times            a written file keeps its access and modification\n"
    "                          times (its backup keeps them in any case)\n"
    "  --attribute-care        ask about read-only and hidden files\n"
    "  --log FILE              write the log to FILE (--no-log: none)\n"
    "  --                      the arguments after it are not options\n"
    "\n"
    "Questions are answered on stdin: y yes, n no, Y yes in this file, N no in\n"
    "this file, a yes to all files, q stop after this file.\n"
    "With --json the file statuses are written, unchanged, skipped (with its\n"
    "reason) or failed (with its error, [errno] NAME); texts and paths are the\n"
    "Latin-1 view of their bytes.\n";

// The doubled backslashes are for the compiler: the help shows a backslash and a letter, or two
// backslashes. With single ones the text would hold a real tab and real line breaks in the middle
// of the sentence.
const char* const kSave =
    "usage: tess32 save OUT [PATH...] [--tree FILE.dir]\n"
    "OUT.rpl: a replacement container of the table read from stdin, one row a\n"
    "line: source TAB target [TAB source_end [TAB target_end [TAB flags]]];\n"
    "flags: s split, b bound, i include source, c case sensitive, w whole words,\n"
    "p prompt, d disabled; \\t \\n \\r \\\\ in fields. An empty input, and a line\n"
    "without a tab, of tabs only, with an empty source or a NUL byte, are\n"
    "refused. OUT.xpl: a full state container with the tree of the PATHs or of\n"
    "--tree. OUT.dir: a selection tree file of the PATHs (stdin is not read).\n"
    "-- ends the options.\n";

const char* const kConvert =
    "usage: tess32 convert IN OUT\n"
    "Loads IN (any format; .dir as a selection tree) and writes it in the current\n"
    "format that OUT's extension names: .rpl, .xpl or .dir.\n";

const char* const kRuns =
    "usage: tess32 runs\n"
    "Lists the runs that wrote files, newest first, as recorded in\n"
    "$XDG_STATE_HOME/Tessarin-32/runs (the last 20 are kept): their number,\n"
    "id, time, table, the number of files written, whether they were undone,\n"
    "and whether they kept no backups (such a run cannot be undone).\n";

const char* const kUndo =
    "usage: tess32 undo [RUN]\n"
    "Takes back the run RUN (its id or its number in runs; default 1, the\n"
    "last). Each file that still holds what the run wrote gets its original\n"
    "back from its backup, with its mode and times, when the backup still\n"
    "holds it; files the run created by redirection are removed. Files changed\n"
    "since the run, and files without a backup, are left alone and listed.\n"
    "Undoing a run again changes nothing. Exit 1 when a file was left alone.\n";

} // namespace

// The comparisons are exact and case-sensitive, so "Show" gets the general text just as an empty
// command does. No error is raised for an unknown name; that is left to the caller, as main does
// through UsageError.
void PrintUsage(const QString& command, bool toStderr)
{
    // Set before the chain, so that text is valid on every path, a name without a branch included.
    const char* text = kTool;
    if (command == QLatin1String("show"))
        text = kShow;
    else if (command == QLatin1String("apply"))
        text = kApply;
    else if (command == QLatin1String("save"))
        text = kSave;
    else if (command == QLatin1String("convert"))
        text = kConvert;
    else if (command == QLatin1String("runs"))
        text = kRuns;
    else if (command == QLatin1String("undo"))
        text = kUndo;
    // fputs takes the text as it stands, so a percent sign in a help text needs no doubling, as it
    // would in a printf format.
    std::fputs(text, toStderr ? stderr : stdout);
}

// Prints the general text first and then the others in the order of the list below. A new command
// needs its text both in this list and in the chain of PrintUsage, since neither is derived from
// the other.
void PrintAllUsage()
{
    std::fputs(kTool, stdout);
    for (const char* text : {kShow, kApply, kSave, kConvert, kRuns, kUndo}) {
        // The blank line goes before each text, so it parts the text from the one above and the
        // output doesn't end in an empty line.
        std::fputs("\n", stdout);
        std::fputs(text, stdout);
    }
}

// Returns exUsage so that a caller can report and leave in one statement. For the command "foo",
// main passes an empty command name, and stderr gets "tess32: unknown command foo" followed by the
// general text.
int UsageError(const QString& command, const QString& message)
{
    // The message is an argument and not the format, so a percent sign typed by the user prints
    // unchanged. The temporary QByteArray lives to the end of the statement, which keeps
    // constData() valid during the call.
    std::fprintf(stderr, "tess32: %s\n", message.toLocal8Bit().constData());
    PrintUsage(command, true);
    return exUsage;
}

} // namespace tess
