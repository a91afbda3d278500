#pragma once

#include "engine/ChangeSink.h"
#include "system/FileIo.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace tess {

// One replacement of a run as the changes window shows it: where it lies on
// each side, the line it starts on there (from 1) and its bytes there.
struct TShownChange {
    qsizetype oldStart = 0, oldEnd = 0, newStart = 0, newEnd = 0;
    qsizetype oldLine = 1, newLine = 1;
    QByteArray removed, inserted;
};

// What the last run did, or would have done, to one file.
struct TFileChangeRecord {
    QString path;
    bool written = false; // by Go; a preview left the original there
    qsizetype originalSize = 0;
    qsizetype resultSize = 0;
    FileStamp stamp;      // of the file as the run left it
    qint64 replaced = 0;  // the replacements made, as the run counted them
    // The changes made: more than those kept when memory ran short; none
    // when it had run short before the file, and they were not noted.
    qsizetype total = 0;
    std::vector<TShownChange> changes;
};

// The changes of the last run per file, for showing them: their places and
// their bytes, not the files' texts, which are read again when shown. What
// it keeps is bounded: once a change does not fit in its budget, that file
// and those after it keep the number of their changes only. The run may
// tell it from another thread than the one that reads it.
class TChangeStore : public TChangeSink {
public:
    static constexpr qsizetype kDefaultBudget = 32 * 1024 * 1024;
    explicit TChangeStore(qsizetype budget = kDefaultBudget) : m_budget(budget) {}

    // Forgets the last run; the next one writes its files (Go) or not.
    void BeginRun(bool writes);
    bool NeedsResult() const override { return false; }
    bool KeepsChanges() const override { return !m_full; }
    void ChangesNoted(const TFileChanges& file) override;
    // The changes of the file at path in the last run, if it changed.
    std::shared_ptr<const TFileChangeRecord> Find(const QString& path) const;
    // The file's changes no longer stand (an undo took them back).
    void Forget(const QString& path);

private:
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<const TFileChangeRecord>> m_files;
    qsizetype m_budget;
    qsizetype m_used = 0;
    std::atomic<bool> m_full{false}; // a change did not fit: no more are kept
    bool m_writes = false;
};

} // namespace tess
