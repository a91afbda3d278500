#pragma once

#include "engine/RunRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tess {

struct TUndoItem {
    QString path;
    QString source; // a redirected run: the tagged file the result came from
    UndoStatus status = UndoStatus::Failed;
    int error = 0; // errno of a failure
};

struct TUndoReport {
    TRunRecord run; // as it was before this undo
    std::vector<TUndoItem> items; // in the order undone: the run's last file first

    int Count(UndoStatus status) const;
    // Lines for the user: the totals, then each file left alone with why.
    QStringList Lines() const;
};

// Takes back the run with that id (journal in folder): each file that still
// holds what the run wrote gets its original back from its backup, written in
// place (its inode stays) with its mode and times from before the run, when
// the backup still holds that original; a file the run created is removed.
// Files changed since, and files without a backup, are left alone and
// reported. What was done is added to the journal, so that a second undo
// changes nothing. False with a reason when the run cannot be undone at all.
bool UndoRun(const QString& folder, const QString& id, TUndoReport* report, QString* error);

// A run for a listing or a question: its time, table, number of files, and
// whether it can be undone.
QString RunSummary(const TRunRecord& run);
// Said wherever a run without backups shows.
QString NoBackupsText();

} // namespace tess
