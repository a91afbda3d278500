#pragma once

#include "engine/RunRecord.h"
#include "system/LockedFile.h"

#include <QString>

#include <vector>

namespace tess {

// The journal of one run that writes files: its header, then a line for each
// file before the file is written (a "failed" line follows when the write did
// not happen), appended as the run goes, so that a run that is killed leaves
// a journal of what it wrote. Nothing is made on disk before the first file.
// The journal stays locked while the run lives. Of the journals in the folder
// the newest kKept are kept; backups are never touched.
class TRunJournal {
public:
    explicit TRunJournal(const TRunHeader& header, const QString& folder = QString());

    // $XDG_STATE_HOME/Tessarin-32/runs, or under ~/.local/state.
    static QString DefaultFolder();
    static constexpr int kKept = 20;

    // Records that entry.path is about to be written; gives the entry its
    // index. False, errno in *error, when the line could not be written.
    bool Add(TRunEntry& entry, int* error = nullptr);
    // The write announced by Add did not happen.
    void Failed(const TRunEntry& entry);

    // Empty until the first file is recorded.
    QString Id() const { return m_id; }
    const TRunHeader& Header() const { return m_header; }

private:
    bool Start(int* error);

    TRunHeader m_header;
    QString m_folder;
    QString m_id;
    TLockedFile m_file;
    int m_next = 0;
};

// The journals of a folder.
namespace runjournals {
// The ids, newest first.
std::vector<QString> Ids(const QString& folder);
QString PathOf(const QString& folder, const QString& id);
// Reads the journal; false with a reason when there is none by that id or
// it cannot be read.
bool Read(const QString& folder, const QString& id, TRunRecord* record, QString* error);
// Removes all but the newest kept journals.
void Prune(const QString& folder, int kept);
} // namespace runjournals

} // namespace tess
