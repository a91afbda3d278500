#pragma once

#include "engine/OperationOptions.h"
#include "engine/ReadAhead.h"
#include "engine/RunRecord.h"
#include "engine/TextChanges.h"
#include "system/FileIo.h"
#include "system/PathStatus.h"
#include "system/WriteJournal.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace tess {

class Host;
class TBackupMaker;
class TChangeSink;
class TLog;
class TRowApplier;
class TRunJournal;
class TTagTree;
struct RunFlags;
struct TOperationState;

// Processes one tagged file of a replacements operation: asks about
// protected files, reads it once, refuses binary files, makes its backup
// ready before the rows are applied (a file whose backup cannot be made is
// left before any question about it), applies the table, and only when the
// file is to be written (or every backup is kept) puts the backup in place;
// then writes the result in place, journalled, or to its target, keeps or
// deletes the backup and logs the file. A failed write leaves the file as it
// was, and a file another program changed meanwhile is not written.
class TFileProcessor {
public:
    // journalFolder: where the journal of in-place writes is kept (empty:
    // its default).
    TFileProcessor(const TFileOptions& options, const TLogOptions& logOptions, TRowApplier& applier,
                   TOperationState& state, RunFlags& flags, Host& host, TLog& log, TTagTree& tree,
                   const QString& journalFolder = QString());
    ~TFileProcessor();

    // knownMode: the file's permission bits when the caller has just read
    // them, else -1.
    void ProcessFile(const QString& filePath, const QString& targetPath, int knownMode = -1);
    // Files read ahead are taken from there (null: each file is read when
    // its turn comes).
    void SetReadAhead(TReadAhead* readAhead);
    // What the readers may write ahead for a run with these options: the
    // copies its backups are made from, of the files likely to change.
    static TReadAhead::CopyMaker BackupCopies(const TFileOptions& options);
    // Takes the file at path from the read-ahead, for ProcessFile to work on
    // next, and tells what the file was when it was read (a regular file,
    // its permission bits, which file it is); false when it was not read
    // ahead.
    bool TakeAhead(const QString& path, TPathStatus* status);
    // Each file written is recorded there first (null: no journal).
    void SetRunJournal(TRunJournal* journal) { m_runJournal = journal; }
    // Each file replaced in (by a preview: that would be) is shown to the
    // sink with its changes; null: none is noted.
    void SetChangeSink(TChangeSink* sink);

private:
    // Makes the rows note the file's changes where the sink keeps them;
    // whether they are noted.
    bool NoteChanges();
    // Tells the sink what the file's changes are (noted: or their count
    // alone).
    void TellSink(const QString& filePath, const QByteArray& content, const QByteArray& result, bool noted,
                  qint64 resultSize);
    bool ReadFile(const QString& filePath, QByteArray* content, bool* binary, int* error);
    // Hands what the read-ahead made for the file back to it: the content
    // when it was read there, and what its scan found.
    void GiveBackAhead(QByteArray& content);
    bool PrepareBackup(TBackupMaker& backups, const QString& filePath, const QByteArray& content);
    // The rows' counts before the file, to take back those of a file that
    // is left for its backup.
    void SaveRowCounts();
    void RestoreRowCounts();
    bool ReadInterrupted(const QString& filePath, QByteArray* content);
    // Each returns the number of bytes written, or -1 on failure (already
    // reported).
    qint64 WriteInPlace(const QString& filePath, const QByteArray& content, const QByteArray& original,
                        const QString& backupPath);
    qint64 WriteRedirected(const QString& filePath, const QString& targetPath, const QByteArray& content);
    // The file a redirected result goes to.
    static QString RedirectTarget(const QString& filePath, const QString& targetPath);
    // Records in the run journal what is about to be written, with what it
    // replaces; an overwritten redirection target gets a backup of its own
    // where backups are kept. False when it could not be recorded (said,
    // and the file counts as failed).
    bool RecordWrite(const QString& filePath, const QString& targetPath, const QByteArray& original,
                     const QByteArray& result, const QString& keptBackup, TRunEntry* entry);
    bool IsOtherTaggedFile(const QString& target);
    // With the option: the written file gets back the times it had when read.
    void KeepTimes(const QString& filePath);
    void Failed(const QByteArray& logLine);
    void LogFailure();
    void WritePendingLine(const QByteArray& line);
    bool AskAbort(const QString& msg, const QString& comment, int error);
    void Abort();

    const TFileOptions m_options;
    const TLogOptions m_logOptions;
    TRowApplier& m_applier;
    TOperationState& m_state;
    RunFlags& m_flags;
    Host& m_host;
    TLog& m_log;
    TTagTree& m_tree;
    TWriteJournal m_journal;
    QSet<QString> m_backupsMade; // in this run
    // The tagged files by device and inode, made when first needed.
    std::unique_ptr<QSet<std::pair<quint64, quint64>>> m_taggedIds;
    TReadAhead* m_readAhead = nullptr;
    TRunJournal* m_runJournal = nullptr;
    // The file taken from the read-ahead, and what its scanner found in it.
    QString m_aheadPath;
    QString m_filePath; // the file being processed
    TReadAhead::File m_ahead;
    bool m_knownText = false; // the read-ahead found no zero byte in it
    bool m_contentAhead = false; // the content at hand was read there
    TScanResult m_scanned;    // a scan made here, kept for its room
    std::vector<std::pair<qint64, qint64>> m_rowCounts; // found, replaced by row
    FileStamp m_stamp;        // of the file as read
    // The file was cut off by an interrupted run: its original is in this
    // backup, which is kept.
    QString m_interruptedBackup;
    TChangeSink* m_changeSink = nullptr;
    TTextChanges m_changes;
    std::vector<QByteArrayView> m_inserted; // the bytes each change put in
};

} // namespace tess
