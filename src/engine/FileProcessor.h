#pragma once

#include "engine/OperationOptions.h"
#include "engine/ReadAhead.h"

#include <QByteArray>
#include <QString>

namespace tess {

class Host;
class TLog;
class TRowApplier;
class TTagTree;
struct RunFlags;
struct TOperationState;

// Processes one tagged file of a replacements operation: asks about
// protected files, reads it once, refuses binary files, applies the table,
// and only when the file is to be written (or every backup is kept) saves
// the bytes read as its backup before anything is written; then writes the
// result in place or to its target, keeps or deletes the backup, restores
// the permissions and logs the file.
class TFileProcessor {
public:
    TFileProcessor(const TFileOptions& options, const TLogOptions& logOptions, TRowApplier& applier,
                   TOperationState& state, RunFlags& flags, Host& host, TLog& log, TTagTree& tree);

    // knownMode: the file's permission bits when the caller has just read
    // them, else -1.
    void ProcessFile(const QString& filePath, const QString& targetPath, int knownMode = -1);
    // Files read ahead are taken from there (null: each file is read when
    // its turn comes).
    void SetReadAhead(TReadAhead* readAhead) { m_readAhead = readAhead; }
    // Takes the file at path from the read-ahead, for ProcessFile to work on
    // next, and gives its permission bits as they were when it was read;
    // false when it was not read ahead.
    bool TakeAhead(const QString& path, int* mode);

private:
    bool ReadWholeFile(const QString& readPath, QByteArray* content, qint64* size);
    // Returns the number of bytes written, or -1 on failure (already reported).
    qint64 WriteResult(const QString& filePath, const QString& targetPath, const QByteArray& content);
    void WritePendingLine(const QByteArray& line);
    void Abort();

    const TFileOptions m_options;
    const TLogOptions m_logOptions;
    TRowApplier& m_applier;
    TOperationState& m_state;
    RunFlags& m_flags;
    Host& m_host;
    TLog& m_log;
    TTagTree& m_tree;
    TReadAhead* m_readAhead = nullptr;
    // The file taken from the read-ahead, and what its scanner found in it.
    QString m_aheadPath;
    TReadAhead::File m_ahead;
    bool m_knownText = false; // the read-ahead found no zero byte in it
    TScanResult m_scanned;    // a scan made here, kept for its room
};

} // namespace tess
