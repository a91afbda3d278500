#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace tess {

// One file a run wrote, as its journal holds it.
struct TRunEntry {
    int index = -1; // its place among the run's files, from 0; -1: not recorded
    QString path;   // the file written
    QString source; // a redirected run: the tagged file the result came from
    QString backup; // the copy of what path held before; empty: none kept
    // What path held before: its size and hash; no hash for a file the run
    // created.
    qint64 originalSize = 0;
    QByteArray originalHash;
    qint64 resultSize = 0;
    QByteArray resultHash;
    // Of path before the run, to give back with its bytes.
    int mode = 0;
    qint64 modifiedNs = 0;
    qint64 accessedNs = 0;

    bool Created() const { return !source.isEmpty() && originalHash.isEmpty(); }
};

// Who ran, when, with which table and the options that decide what was
// written and what undo can do.
struct TRunHeader {
    QDateTime time;
    QString table;
    bool backupsKept = true;
    QList<QPair<QByteArray, QByteArray>> options;
};

// What an undo did to a file, as its journal keeps it.
enum class UndoStatus {
    Restored,      // the backup's bytes are back
    Removed,       // a file the run created is gone again
    AlreadyUndone, // by an earlier undo
    Changed,       // the file no longer holds what the run wrote: left alone
    Missing,       // the file is gone: nothing to do
    NoBackup,      // the run kept no backup of it: cannot be restored
    BackupChanged, // the backup no longer holds the original: left alone
    Failed,        // reading or writing failed: left as it was
};
QByteArray UndoStatusName(UndoStatus status);
bool UndoStatusFromName(const QByteArray& name, UndoStatus* status);
// The status took the run's change back.
inline bool Undid(UndoStatus status)
{
    return status == UndoStatus::Restored || status == UndoStatus::Removed;
}

// A run's journal read back.
struct TRunRecord {
    QString id;
    TRunHeader header;
    std::vector<TRunEntry> entries; // in the order written
    int undoCount = 0;              // undos run on it
    // The last undo status of each file that has one, by its index.
    QHash<int, UndoStatus> undone;
    bool running = false; // its run, or an undo of it, still holds it

    // An undo took the file's change back.
    bool HasUndone(int index) const { return undone.contains(index) && Undid(undone.value(index)); }
};

// The journal's lines.
namespace runlines {
QByteArray Header(const TRunHeader& header);
QByteArray File(const TRunEntry& entry);
QByteArray FileFailed(const TRunEntry& entry);
QByteArray Undo(const QDateTime& time);
QByteArray Undone(const TRunEntry& entry, UndoStatus status);
// Fills record from a journal's text; false when it is no run journal.
bool Parse(const QByteArray& text, TRunRecord* record);
} // namespace runlines

} // namespace tess
