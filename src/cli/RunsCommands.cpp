/*
 * Implements two commands over the folder of run journals: one lists the recorded runs, the other
 * undoes one of them. Both number the runs by their position in what runjournals::Ids returns, so
 * a place printed by the first can be given to the second as long as no run is added or removed in
 * between.
 */
#include "cli/Commands.h"
#include "engine/RunJournal.h"
#include "engine/RunUndo.h"

#include <algorithm>
#include <cstdio>

namespace tess {

namespace {

void PrintLine(const QString& line, FILE* to = stdout)
{
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
}

// A run named by its id, or by its place in the list of runs (1: the last).
bool FindRun(const QString& folder, const QString& name, QString* id)
{
    const std::vector<QString> ids = runjournals::Ids(folder);
    bool number = false;
    const int place = name.toInt(&number);
    if (name.isEmpty() || number) {
        // An empty name means place 1. A name that reads as a number is taken as a place and never
        // compared with the ids.
        const int at = name.isEmpty() ? 1 : place;
        // The test for less than 1 comes first, since a negative place cast to size_t would become
        // huge.
        if (at < 1 || size_t(at) > ids.size())
            return false;
        *id = ids[size_t(at - 1)];
        return true;
    }
    *id = name;
    return std::find(ids.begin(), ids.end(), name) != ids.end();
}

} // namespace

int RunRuns(const QStringList& args)
{
    const QString command = QStringLiteral("runs");
    if (args.contains(QStringLiteral("--help"))) {
        PrintUsage(command, false);
        return exOk;
    }
    if (!args.isEmpty())
        return UsageError(command, QStringLiteral("runs takes no arguments"));
    const QString folder = TRunJournal::DefaultFolder();
    int place = 0;
    for (const QString& id : runjournals::Ids(folder)) {
        ++place;
        TRunRecord run;
        QString error;
        // A record that cannot be read still gets its line and its place, with the error as text,
        // so the numbers after it stay right.
        if (runjournals::Read(folder, id, &run, &error))
            PrintLine(QStringLiteral("%1  %2  %3").arg(place, 2).arg(id, RunSummary(run)));
        else
            PrintLine(QStringLiteral("%1  %2  %3").arg(place, 2).arg(id, error));
    }
    // Goes to stderr, so a script reading stdout sees an empty list; the command still succeeds.
    if (place == 0)
        PrintLine(QStringLiteral("no runs recorded in ") + folder, stderr);
    return exOk;
}

int RunUndoCommand(const QStringList& args)
{
    const QString command = QStringLiteral("undo");
    if (args.contains(QStringLiteral("--help"))) {
        PrintUsage(command, false);
        return exOk;
    }
    if (args.size() > 1)
        return UsageError(command, QStringLiteral("undo takes one run at most"));
    const QString folder = TRunJournal::DefaultFolder();
    const QString name = args.value(0);
    QString id;
    if (!FindRun(folder, name, &id)) {
        PrintLine(QStringLiteral("tess32: ") + (name.isEmpty() ? QStringLiteral("no run to undo")
                                                               : QStringLiteral("there is no run ") + name),
                  stderr);
        return exFailed;
    }
    TUndoReport report;
    QString error;
    if (!UndoRun(folder, id, &report, &error)) {
        PrintLine(QStringLiteral("tess32: ") + error, stderr);
        return exFailed;
    }
    // Printed before the exit code is decided, so an undo that worked only in part still shows its
    // lines.
    for (const QString& line : report.Lines())
        PrintLine(line);
    // One item is enough to fail the command, unless it was undone now, had been undone before or
    // is missing.
    for (const TUndoItem& item : report.items)
        if (!Undid(item.status) && item.status != UndoStatus::AlreadyUndone && item.status != UndoStatus::Missing)
            return exFailed;
    return exOk;
}

} // namespace tess
