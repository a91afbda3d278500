/*
 * Entry point of the command-line tool: it prepares the process, decodes the arguments, answers
 * the help and version options itself and passes the other commands to their Run functions. The
 * first argument alone picks the branch, and the chosen function's result becomes the exit code.
 * Application names are set before any command runs, so that settings opened later find their
 * store.
 */
#include "cli/Commands.h"
#include "log/Log.h"
#include "system/FileIo.h"
#include "system/FileNames.h"
#include "system/HeapTuning.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tess;

int main(int argc, char* argv[])
{
    KeepLargeBuffersInHeap();
    IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // The same settings store as the desktop program.
    QCoreApplication::setOrganizationName(QStringLiteral("Orbelin Inc."));
    QCoreApplication::setApplicationName(QStringLiteral("Tessarin-32"));

    // Arguments are file names as often as not: their bytes are kept.
    QStringList args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        args.append(DecodeFileName(argv[i]));
    if (args.isEmpty())
        return UsageError(QString(), QStringLiteral("a command is needed"));
    // Taken out of the list, so a Run function sees only what follows its command name.
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        PrintUsage(QString(), false);
        return exOk;
    }
    if (command == QLatin1String("--help-all")) {
        PrintAllUsage();
        return exOk;
    }
    if (command == QLatin1String("--version")) {
        std::printf("%s %s\n", VersionText().toLocal8Bit().constData(), BuildNote().toLocal8Bit().constData());
        return exOk;
    }
    if (command == QLatin1String("show"))
        return RunShow(args);
    if (command == QLatin1String("apply"))
        return RunApply(args);
    if (command == QLatin1String("save"))
        return RunSave(args);
    if (command == QLatin1String("convert"))
        return RunConvert(args);
    if (command == QLatin1String("runs"))
        return RunRuns(args);
    if (command == QLatin1String("undo"))
        return RunUndoCommand(args);
    return UsageError(QString(), QStringLiteral("unknown command ") + command);
}
