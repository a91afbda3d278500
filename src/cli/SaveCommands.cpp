/*
 * Parses the arguments of the save and convert commands and writes the output file from a session
 * that exists only for the call. Save builds the session from row text on stdin and from paths or
 * a tree file, while convert loads it from one input file. Both settle the kind of OUT by its name
 * before they read any input, so a wrong ending is a usage error with nothing loaded.
 */
#include "cli/Commands.h"
#include "cli/Loading.h"
#include "cli/Session.h"
#include "cli/TableText.h"


#include <QFile>

#include <cstdio>

namespace tess {

int RunSave(const QStringList& args)
{
    const QString command = QStringLiteral("save");
    QString out;
    QString treeFile;
    QStringList paths;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After a bare -- even an argument that starts with two dashes counts as a name. The first
        // name is OUT and the later ones are paths: "a.rpl x y" gives a.rpl as OUT and x and y as
        // paths.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            if (out.isEmpty())
                out = arg;
            else
                paths.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help")) {
            PrintUsage(command, false);
            return exOk;
        } else if (arg == QLatin1String("--tree")) {
            if (i + 1 >= args.size())
                return UsageError(command, QStringLiteral("--tree needs a file"));
            treeFile = args[++i];
        } else {
            return UsageError(command, QStringLiteral("unknown option ") + arg);
        }
    }
    if (out.isEmpty())
        return UsageError(command, QStringLiteral("OUT is missing"));
    const FileKind kind = KindOfName(out);
    if (kind == FileKind::Unknown)
        return UsageError(command, QStringLiteral("OUT must end in .rpl, .xpl or .dir"));

    Session session(Session::StoredOptions());
    // Stdin is not read at all when OUT is a tree.
    if (kind != FileKind::Tree) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return exFailed;
        const QString error = FillTableFromText(session.work.table, in.readAll());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "tess32: %s\n", error.toLocal8Bit().constData());
            return exFailed;
        }
    }
    // Named paths win over --tree, whose file is loaded only when no path was given.
    if (kind != FileKind::Container) {
        if (!paths.isEmpty())
            session.CollectPaths(paths, QStringLiteral("*.*"), true);
        else if (!treeFile.isEmpty() && !LoadIntoSession(session, treeFile, true))
            return exFailed;
    }
    return SaveFromSession(session, out) ? exOk : exFailed;
}

int RunConvert(const QStringList& args)
{
    const QString command = QStringLiteral("convert");
    if (args.contains(QStringLiteral("--help"))) {
        PrintUsage(command, false);
        return exOk;
    }
    if (args.size() != 2)
        return UsageError(command, QStringLiteral("IN and OUT are needed"));
    const QString& in = args[0];
    const QString& out = args[1];
    if (KindOfName(out) == FileKind::Unknown)
        return UsageError(command, QStringLiteral("OUT must end in .rpl, .xpl or .dir"));

    Session session(Session::StoredOptions());
    // An IN with an unknown ending is not refused here, it is loaded as anything but a tree.
    if (!LoadIntoSession(session, in, KindOfName(in) == FileKind::Tree))
        return exFailed;
    return SaveFromSession(session, out) ? exOk : exFailed;
}

} // namespace tess
