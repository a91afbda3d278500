/*
 * Takes back the latest journaled run once the user agrees to it. Data goes from the journal
 * folder into a run record, through UndoRun into a report, and from the report to the log, the
 * totals text and a closing message. UndoRun is called only after a yes, and each early return
 * hands the caller an empty set, which means that no file was taken back.
 */
#include "ui/main/UndoLastRun.h"

#include "containers/Workspace.h"
#include "engine/RunJournal.h"
#include "engine/RunUndo.h"
#include "system/FileNames.h"
#include "ui/main/CommandHelpers.h"

namespace tess {

namespace {

// A message shows this many files left alone; the rest are counted.
constexpr int kListed = 25;

} // namespace

QSet<QString> UndoLastRun(TWorkspace& work)
{
    Host& host = work.host;
    if (work.flags.replacing)
        return {};
    const QString folder = TRunJournal::DefaultFolder();
    const std::vector<QString> ids = runjournals::Ids(folder);
    if (ids.empty()) {
        host.ShowMsg(QStringLiteral("There is no run to undo."),
                     QStringLiteral("Tessarin-32 keeps a journal of each Go that writes files, in ") + ShownText(folder)
                         + QStringLiteral("; none is there."),
                     mkInformation, mbOK, QString());
        return {};
    }
    TRunRecord run;
    QString error;
    // The front id stands for the last run, and only that one is offered: a record that cannot be
    // read ends the command instead of falling back to an older run.
    if (!runjournals::Read(folder, ids.front(), &run, &error)) {
        host.ShowMsg(QStringLiteral("The last run cannot be undone."), ShownText(error), mkError, mbOK, QString());
        return {};
    }
    QString comment = QStringLiteral("The run of ") + ShownText(RunSummary(run))
                      + QStringLiteral(". Each file that still holds what the run wrote gets its original back from "
                                       "its backup, with its permissions and times; files the run created by "
                                       "redirection are removed. Files changed since the run are left alone and "
                                       "listed.");
    if (!run.header.backupsKept)
        comment += QLatin1Char(' ') + NoBackupsText();
    if (!AskYesNo(host, QStringLiteral("Do you want to undo the last run?"), comment))
        return {};

    TUndoReport report;
    if (!UndoRun(folder, run.id, &report, &error)) {
        host.ShowMsg(QStringLiteral("The last run cannot be undone."), ShownText(error), mkError, mbOK, QString());
        return {};
    }
    QSet<QString> takenBack;
    // For a redirected run the tagged file the result came from is reported, not the result
    // itself; the set keeps one entry when several items share it.
    for (const TUndoItem& item : report.items) {
        if (Undid(item.status))
            takenBack.insert(item.source.isEmpty() ? item.path : item.source);
    }
    QStringList lines = report.Lines();
    for (const QString& line : lines)
        LogEverything(work, QStringLiteral("undo: ") + line);
    // The first line names the run, the totals follow (after the word on
    // backups when there were none); then a line per file left alone.
    const QString head = lines.takeFirst();
    QStringList said;
    // A line of totals is told from a line about a file by the missing ": ", so the wording of the
    // report's totals must not contain it.
    while (!lines.isEmpty() && !lines.front().contains(QStringLiteral(": ")))
        said << lines.takeFirst();
    // With 30 lines, 25 stay and a last one reads "... and 5 more."; the log has them all.
    const qsizetype more = lines.size() - kListed;
    if (more > 0) {
        lines = lines.mid(0, kListed);
        lines << QStringLiteral("... and %1 more.").arg(more);
    }
    const bool allDone = lines.isEmpty();
    // The totals of the run shown last no longer stand once files went back.
    if (!takenBack.isEmpty())
        host.SetTotalsText(QStringLiteral("Last run undone:\n") + said.join(QLatin1Char(' ')), true);
    host.ShowMsg(said.join(QLatin1Char(' ')), (QStringList{ShownText(head)} + lines).join(QStringLiteral("\n")),
                 allDone ? mkInformation : mkWarning, mbOK, QString());
    return takenBack;
}

} // namespace tess
