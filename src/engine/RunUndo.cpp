/*
 * Takes a run back by walking its journal from the last file to the first and describes the
 * outcome to the user. UndoRun locks and parses the journal, notes the undo in it, then has
 * UndoFile handle each entry that no earlier undo took back and appends the status it returns.
 * UndoFile compares sizes and hashes before it changes anything, so a file is touched only while
 * it holds what the run wrote. The statuses gathered in the report are what Lines turns into
 * totals and reasons.
 */
#include "engine/RunUndo.h"

#include "engine/RunJournal.h"
#include "system/ContentHash.h"
#include "system/FileIo.h"
#include "system/FileNames.h"
#include "system/InPlaceWrite.h"
#include "system/LockedFile.h"
#include "system/SysError.h"

#include <algorithm>
#include <cerrno>

namespace tess {

namespace {

// Returns at the first check that fails, and the checks before RewriteFile and RemoveFile only
// read. On a failure *error is what tells a missing file from one that cannot be read, so error
// must not be null.
UndoStatus UndoFile(const TRunEntry& e, int* error)
{
    QByteArray current;
    FileStamp now;
    bool zero = false;
    if (!ReadFileToChange(e.path, &current, &now, false, &zero, error))
        return *error == ENOENT ? UndoStatus::Missing : UndoStatus::Failed;
    if (current.size() != e.resultSize || ContentHash(current) != e.resultHash)
        return UndoStatus::Changed;
    // Asked before the backup is looked at: a created file had no earlier content, so an empty
    // backup name is no obstacle here.
    if (e.Created())
        return RemoveFile(e.path, error) ? UndoStatus::Removed : UndoStatus::Failed;
    if (e.backup.isEmpty())
        return UndoStatus::NoBackup;
    QByteArray original;
    // A backup that is gone counts as one that no longer holds the original.
    if (!ReadWholeFile(e.backup, &original, error))
        return *error == ENOENT ? UndoStatus::BackupChanged : UndoStatus::Failed;
    if (original.size() != e.originalSize || ContentHash(original) != e.originalHash)
        return UndoStatus::BackupChanged;
    // Gets the bytes and the stamp that were just checked; its Changed outcome is reported like a
    // mismatch found above.
    switch (RewriteFile(e.path, original, current, now, error)) {
    case RewriteOutcome::Written:
        break;
    case RewriteOutcome::Changed:
        return UndoStatus::Changed;
    case RewriteOutcome::Failed:
    case RewriteOutcome::NotRestored:
        return UndoStatus::Failed;
    }
    // The bytes are back; mode and times are part of the file as it was.
    FileStamp before;
    before.modifiedNs = e.modifiedNs;
    before.accessedNs = e.accessedNs;
    // The times come after the rewrite, which itself moves the modification time. The mode is set
    // only where it differs.
    if ((now.mode != e.mode && !SetFileMode(e.path, e.mode, error)) || !SetFileTimes(e.path, before, error))
        return UndoStatus::Failed;
    return UndoStatus::Restored;
}

// Empty for the statuses that need no explanation; Lines uses that to leave those files out of its
// list.
QString Why(const TUndoItem& item)
{
    switch (item.status) {
    case UndoStatus::Changed:
        return QStringLiteral("changed since the run, left alone");
    case UndoStatus::Missing:
        return QStringLiteral("no longer there");
    case UndoStatus::NoBackup:
        return QStringLiteral("no backup kept, cannot be restored");
    case UndoStatus::BackupChanged:
        return QStringLiteral("its backup no longer holds the original, left alone");
    case UndoStatus::Failed:
        return QStringLiteral("failed %1, left as it was").arg(SysErrorText(item.error));
    default:
        return QString();
    }
}

} // namespace

int TUndoReport::Count(UndoStatus status) const
{
    return int(std::count_if(items.begin(), items.end(), [status](const TUndoItem& i) { return i.status == status; }));
}

QString NoBackupsText()
{
    return QStringLiteral("No backups were kept: this run cannot be undone.");
}

QString RunSummary(const TRunRecord& run)
{
    // The number of files leaves out failed writes, since Parse has dropped their entries.
    QString text = run.header.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(", ")
                   + (run.header.table.isEmpty() ? QStringLiteral("(rows without a table)") : ShownFileName(run.header.table))
                   + QStringLiteral(", %1 file(s) written").arg(run.entries.size());
    if (run.running)
        text += QStringLiteral(", still running");
    else if (run.undoCount > 0)
        text += QStringLiteral(", undone");
    if (!run.header.backupsKept)
        text += QStringLiteral(", no backups: cannot be undone");
    return text;
}

QStringList TUndoReport::Lines() const
{
    QStringList lines;
    lines << QStringLiteral("Run %1: %2").arg(run.id, RunSummary(run));
    if (!run.header.backupsKept)
        lines << NoBackupsText();
    // The totals, each that is not 0.
    const int restored = Count(UndoStatus::Restored);
    const int removed = Count(UndoStatus::Removed);
    const int already = Count(UndoStatus::AlreadyUndone);
    // Whatever is neither taken back nor already undone, failures included: of 10 items with 6
    // restored, 1 removed and 2 already undone, 1 is left.
    const int alone = int(items.size()) - restored - removed - already;
    QStringList totals;
    if (restored > 0)
        totals << QStringLiteral("%1 file(s) restored").arg(restored);
    if (removed > 0)
        totals << QStringLiteral("%1 created file(s) removed").arg(removed);
    if (already > 0)
        totals << QStringLiteral("%1 already undone").arg(already);
    if (alone > 0)
        totals << QStringLiteral("%1 left alone").arg(alone);
    // With no items the four totals are all 0, which gives the sentence for an empty run.
    lines << (totals.isEmpty() ? QStringLiteral("Nothing to undo.") : totals.join(QStringLiteral(", ")) + QLatin1Char('.'));
    for (const TUndoItem& item : items) {
        const QString why = Why(item);
        if (!why.isEmpty())
            lines << ShownFileName(item.path) + QStringLiteral(": ") + why;
    }
    return lines;
}

bool UndoRun(const QString& folder, const QString& id, TUndoReport* report, QString* error)
{
    *report = TUndoReport{};
    TLockedFile journal;
    int code = 0;
    // The lock is held until the function returns, so a second undo of the same run ends here with
    // EWOULDBLOCK.
    if (!journal.OpenExisting(runjournals::PathOf(folder, id), &code)) {
        *error = code == ENOENT        ? QStringLiteral("there is no run %1").arg(id)
                 : code == EWOULDBLOCK ? QStringLiteral("run %1 is still going, or being undone").arg(id)
                                       : QStringLiteral("the journal of run %1 cannot be opened %2").arg(id, SysErrorText(code));
        return false;
    }
    QByteArray text;
    if (!journal.ReadAll(&text, &code) || !runlines::Parse(text, &report->run)) {
        *error = QStringLiteral("the journal of run %1 cannot be read %2").arg(id, SysErrorText(code));
        return false;
    }
    report->run.id = id;
    // Written before the first file is touched: a journal that takes no more lines stops the undo
    // while nothing has changed. The run was parsed earlier, so its undoCount does not include
    // this undo.
    if (!journal.Append(runlines::Undo(QDateTime::currentDateTimeUtc()), &code)) {
        *error = QStringLiteral("the journal of run %1 cannot be written %2").arg(id, SysErrorText(code));
        return false;
    }
    const std::vector<TRunEntry>& entries = report->run.entries;
    // Last written first: a file written twice goes back step by step.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        TUndoItem item{e->path, e->source};
        if (report->run.HasUndone(e->index)) {
            item.status = UndoStatus::AlreadyUndone;
        } else {
            item.status = UndoFile(*e, &item.error);
            // Added right after the file, so that an undo cut short leaves a record of the files
            // it had finished.
            journal.Append(runlines::Undone(*e, item.status));
        }
        report->items.push_back(item);
    }
    // True even when files were left alone or failed; their statuses are in the report.
    return true;
}

} // namespace tess
