#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace tess {

// The journal of the files a run writes in place: before a file is written
// its line names the backup that holds its original, and a second line
// follows when the write is over. A run that is killed (or a machine that
// goes down) in the middle of a write leaves its journal behind, and the next
// run learns which file was cut off and where its original is.
//
// Each run appends to a journal of its own, held locked while the run lives,
// so that runs side by side never take each other's open writes for
// interrupted ones. A run adopts the journals of the runs that ended without
// closing them: their open records go into its own journal, and it removes
// its journal at the end when every record in it is closed.
//
// Lines: "begin", file, backup, original size; "end", file. Fields are
// separated by tabs (JournalFields).
class TWriteJournal {
public:
    // folder empty: DefaultFolder(). Nothing is made on disk before the
    // first Begin.
    explicit TWriteJournal(const QString& folder = QString());
    ~TWriteJournal();
    TWriteJournal(const TWriteJournal&) = delete;
    TWriteJournal& operator=(const TWriteJournal&) = delete;

    // $XDG_STATE_HOME/Tessarin-32, or ~/.local/state/Tessarin-32.
    static QString DefaultFolder();

    struct Record {
        QString file;
        QString backup;
        qint64 originalSize = 0;
    };
    // An open record of an earlier run for file: it was cut off there.
    std::optional<Record> Interrupted(const QString& file);
    // Records that file is about to be written; with sync the line reaches
    // the disk first. False, errno in *error, when it could not be written.
    bool Begin(const Record& record, bool sync, int* error = nullptr);
    // The write of file is over (done, or undone): its record is closed.
    void End(const QString& file);

private:
    void AdoptEarlierRuns();
    bool Open(int* error);
    bool Append(const QByteArray& line, bool sync, int* error);

    QString m_folder;
    bool m_adopted = false;
    QHash<QString, Record> m_interrupted; // of earlier runs, not yet settled
    QHash<QString, Record> m_open;        // records of this journal not closed
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace tess
