#include "engine/FileProcessor.h"

#include "engine/Backup.h"
#include "engine/CellProps.h"
#include "engine/ChangeSink.h"
#include "engine/OperationState.h"
#include "engine/ReplTable.h"
#include "engine/ReadAhead.h"
#include "engine/RowApplier.h"
#include "engine/RunJournal.h"
#include "engine/TaggedFiles.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/ContentHash.h"
#include "system/FileIo.h"
#include "system/FileNames.h"
#include "system/PathStatus.h"
#include "system/Host.h"
#include "system/InPlaceWrite.h"
#include "system/PathUtils.h"
#include "system/RunFlags.h"
#include "system/SideFile.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <exception>
#include <sys/stat.h>

namespace tess {

namespace {

QByteArray Bytes(const QString& path)
{
    return EncodeFileName(path);
}

QByteArray ErrorCode(int error)
{
    return QByteArray::number(error) + ":" + SysErrorName(error).toLatin1();
}

// A failure's log line as a reason for a report: its code written as every
// report writes one ("[13] EACCES").
QString ReasonOf(const QByteArray& logLine)
{
    static const QRegularExpression code(QStringLiteral("(-?\\d+):([A-Z][A-Z0-9_]*)"));
    return QString::fromLocal8Bit(logLine.trimmed()).replace(code, QStringLiteral("[\\1] \\2"));
}

} // namespace

TFileProcessor::TFileProcessor(const TFileOptions& options, const TLogOptions& logOptions,
                               TRowApplier& applier, TOperationState& state, RunFlags& flags, Host& host,
                               TLog& log, TTagTree& tree, const QString& journalFolder)
    : m_options(options), m_logOptions(logOptions), m_applier(applier), m_state(state), m_flags(flags),
      m_host(host), m_log(log), m_tree(tree), m_journal(journalFolder)
{
}

TFileProcessor::~TFileProcessor() = default;

void TFileProcessor::Abort()
{
    m_tree.Kill();
    m_flags.interruptRequested = true;
}

bool TFileProcessor::AskAbort(const QString& msg, const QString& comment, int error)
{
    if (m_host.ShowMsg(msg, comment, mkError, mbAbort | mbIgnore, SysErrorText(error)) != mrAbort)
        return false;
    Abort();
    return true;
}

void TFileProcessor::WritePendingLine(const QByteArray& line)
{
    m_log.WriteLine(m_state.pendingFileLine);
    m_log.WriteLine(line);
}

// The file is left as it was and counts nothing, but it counts as failed,
// with the log line as its reason.
void TFileProcessor::Failed(const QByteArray& logLine)
{
    m_state.pendingFileLine += "\r\n" + logLine;
    m_state.match.fileFound = 0;
    m_state.match.fileReplaced = 0;
    m_state.NoteFailure(m_filePath, ReasonOf(logLine));
}

// A failure is logged with the file's line, whatever the log options.
void TFileProcessor::LogFailure()
{
    if (m_logOptions.untouched)
        WritePendingLine("     no replacements made.");
    else
        m_log.WriteLine(m_state.pendingFileLine);
}

void TFileProcessor::ProcessFile(const QString& filePath, const QString& targetPath, int knownMode)
{
    // A backup's copy made ahead and not placed goes with the file.
    const struct DropCopy {
        TSideFile& copy;
        ~DropCopy() { copy.Discard(); }
    } dropCopy{m_ahead.copy};
    try {
        m_host.SetGauge(Host::Gauge::Local, 0);
        m_filePath = filePath;

        int error = 0;
        const int mode = knownMode >= 0 ? knownMode : FileMode(filePath, &error);
        if (mode < 0) {
            AskAbort(QStringLiteral("Unable to get file attribute: ") + filePath,
                     QStringLiteral("Tessarin-32 was unable to get the file's attribute due to an unknown reason. "
                                    "The current file will be ignored. Abort will terminate all replacements."),
                     error);
            Failed("     unable to get its attributes " + ErrorCode(error));
            LogFailure();
            return;
        }

        const bool readOnly = !(mode & kOwnerWritable);
        const bool hidden = QFileInfo(filePath).fileName().startsWith(QLatin1Char('.'));
        if ((readOnly || hidden) && m_state.attributePrompt) {
            const int answer = m_host.ShowMsg(
                QStringLiteral("File has a hidden, read-only or a system attribute. Do you still want to "
                               "continue?"),
                QStringLiteral("Tessarin-32 has encountered a file (") + filePath
                    + QStringLiteral(") with a hidden, read-only or a system attribute. Choose Yes if you "
                                     "want to perform replacements in this file anyway, choose No if you "
                                     "don't. Choose Abort to interrupt all replacements including in this "
                                     "file. Choose All to avoid this prompt for the currently tagged "
                                     "files. You can remove this prompt permanently in the options.If you "
                                     "choose to continue, attribute of the file after the replacements "
                                     "will not change."),
                mkInformation, mbYes | mbNo | mbCancel | mbAll, SysErrorText(errno));
            if (answer == mrAll) {
                m_state.attributePrompt = false;
            } else if (answer == mrCancel) {
                m_flags.interruptRequested = true;
                WritePendingLine("     cancelled (attribute prompt).");
                return;
            } else if (answer != mrYes) {
                return;
            }
        }
        // A read-only file stays read-only but for the open that writes it.

        QByteArray content;
        // What was read ahead goes back to be let go of where it was made.
        const struct GiveBack {
            TFileProcessor& processor;
            QByteArray& content;
            ~GiveBack() { processor.GiveBackAhead(content); }
        } giveBack{*this, content};
        bool binary = false;
        int readError = 0;
        if (!ReadFile(filePath, &content, &binary, &readError)) {
            // Unreadable, or locked by another program: said, not silent.
            Failed("     unable to read it " + ErrorCode(readError));
            LogFailure();
            return;
        }
        const qint64 sizeBefore = content.size();
        m_host.SetGauge(Host::Gauge::Local, 25);
        // The zero bytes are looked for by the scan of the rows' sources
        // where there is one, which the rows then take over.
        TScanResult* scanned = &m_ahead.scanned;
        bool scannedHere = false;
        if (!binary && !m_knownText) {
            scannedHere = m_applier.ScanFile(content, &m_scanned, &binary);
            if (scannedHere)
                scanned = &m_scanned;
            if (!scannedHere || !m_scanned.complete)
                binary = content.contains('\0');
        }
        if (binary) {
            if (m_logOptions.untouched)
                WritePendingLine("     file is binary.");
            if (m_state.binaryWarning) {
                // A run over many binary files must not trap the user: Abort
                // stops the run, All keeps quiet about the rest of them.
                const int answer = m_host.ShowMsg(
                    QStringLiteral("File ") + filePath + QStringLiteral(" is binary!\r\nNo action will be taken."),
                    QStringLiteral("You have tagged a binary file, Tessarin cannot perform any "
                                   "operations on this file. It will remain untouched, the backup "
                                   "will be deleted. Check the options to remove this warning."),
                    mkWarning, mbOK | mbAbort | mbAll, QString());
                if (answer == mrAll) {
                    m_state.binaryWarning = false;
                } else if (answer == mrAbort) {
                    m_flags.interruptRequested = true;
                    WritePendingLine("     aborted (binary warning).");
                }
            }
            return;
        }

        const bool preview = m_flags.preview;
        const bool recovering = !m_interruptedBackup.isEmpty();
        // A complete scan that found no source tells that the file stays as
        // it is.
        const bool mayChange = !(scannedHere && m_scanned.complete && m_scanned.occurrences.empty());
        TBackupOptions backupOptions = m_options.backup;
        backupOptions.overwrite = m_state.overwriteSnapshot;
        TBackupMaker backups(m_host, backupOptions, &m_backupsMade);
        const bool backingUp = !preview && !recovering && (mayChange || m_options.alwaysCreateBackups);
        // Where the rows ask, the backup is made ready before the first
        // question: a file whose backup cannot be made is left before it is
        // asked about. Without questions it is made when the file is known
        // to change, and the counts of a file left for its backup are taken
        // back.
        const bool backupFirst = backingUp && m_applier.Asks();
        if (backupFirst && !PrepareBackup(backups, filePath, content))
            return;

        m_host.SetGauge(Host::Gauge::Local, 50);
        if (backingUp && !backupFirst)
            SaveRowCounts();
        m_state.match.BeginFile(filePath);
        // A preview needs the counts and the size, not the text itself; nor
        // the original afterwards, which it gives away to be let go of early.
        // Unless its changes are to be shown: then it keeps the original, and
        // builds the result only for a sink that needs it.
        const bool noting = NoteChanges();
        QByteArray result;
        const qsizetype resultSize =
            preview && !(m_changeSink && m_changeSink->NeedsResult())
                ? m_applier.CountAllRows(m_changeSink || m_contentAhead ? content : std::move(content), scanned)
                : (result = m_applier.ApplyAllRows(content, scanned)).size();
        m_host.SetGauge(Host::Gauge::Local, 75);
        if (m_flags.cancelRequested) {
            // The user's cancel leaves the file exactly as it was.
            backups.Discard();
            m_state.fileCancelled = true;
            m_state.match.fileFound = 0;
            m_state.match.fileReplaced = 0;
            if (!m_state.pendingFileLine.isEmpty())
                WritePendingLine("     cancelled.");
            return;
        }

        // A file cut off by an interrupted run is written in any case: from
        // its original, which is what was read.
        const bool writing = !preview && (m_state.match.fileReplaced > 0 || recovering);
        const bool keepBackup = backingUp && (writing || m_options.alwaysCreateBackups);
        if (keepBackup && !backupFirst && !PrepareBackup(backups, filePath, content)) {
            RestoreRowCounts();
            return;
        }
        QString backupPath = m_interruptedBackup;
        if (keepBackup) {
            backupPath = backups.Place();
            if (backupPath.isEmpty()) {
                AskAbort(QStringLiteral("Error performing backup of ") + filePath,
                         QStringLiteral("Tessarin has encountered an error while creating a backup file. No "
                                        "action will be taken. Abort will interrupt all replacements, Ignore "
                                        "will continue with the next file."),
                         backups.lastError());
                if (!backupFirst)
                    RestoreRowCounts();
                Failed("     error performing backup " + ErrorCode(backups.lastError()));
                LogFailure();
                return;
            }
        } else {
            backups.Discard();
        }

        qint64 sizeAfter = resultSize;
        if (writing) {
            const bool inPlace = targetPath == filePath;
            const bool dropsBackup = !recovering && !m_options.alwaysCreateBackups && !m_options.createBackups;
            TRunEntry entry;
            if (!RecordWrite(filePath, targetPath, content, result, dropsBackup ? QString() : backupPath, &entry))
                sizeAfter = -1;
            else
                sizeAfter = inPlace ? WriteInPlace(filePath, result, content, backupPath)
                                    : WriteRedirected(filePath, targetPath, result);
            if (sizeAfter < 0 && entry.index >= 0)
                m_runJournal->Failed(entry);
            // A failed write keeps its backup; so does a file that was cut
            // off by an interrupted run.
            if (sizeAfter >= 0 && dropsBackup) {
                RemoveFile(backupPath);
                m_backupsMade.remove(backupPath);
            }
        }

        m_state.totalFound += m_state.match.fileFound;
        m_state.totalReplaced += m_state.match.fileReplaced;
        if (m_changeSink && m_state.match.fileReplaced > 0 && (preview || (writing && sizeAfter >= 0)))
            TellSink(filePath, content, result, noting, sizeAfter);

        if (sizeAfter < 0) {
            LogFailure();
        } else if (m_logOptions.untouched && m_state.match.fileReplaced == 0) {
            WritePendingLine("     no replacements made.");
        } else if (m_logOptions.modified && m_state.match.fileReplaced > 0) {
            m_log.WriteLine(m_state.pendingFileLine);
            if (m_logOptions.fileSize)
                m_log.WriteLine("     file size: " + QByteArray::number(sizeBefore) + " (bytes) -> "
                                + QByteArray::number(qMax<qint64>(sizeAfter, 0)) + " (bytes)");
            m_log.WriteLine("     Total of " + QByteArray::number(m_state.match.fileFound)
                            + " occurrence(s) found.");
            m_log.WriteLine("     Total of " + QByteArray::number(m_state.match.fileReplaced)
                            + " replacement(s) made.");
        }
        m_host.SetGauge(Host::Gauge::Local, 100);
    } catch (const std::exception& e) {
        m_host.ReportException(QString::fromLocal8Bit(e.what()));
    }
}

// Writes the file's backup beside its name; when that fails, says so and
// leaves the file, counted as failed. False then.
bool TFileProcessor::PrepareBackup(TBackupMaker& backups, const QString& filePath, const QByteArray& content)
{
    // A stop requested while the backup was made skips the file.
    const bool stoppedBefore = m_flags.interruptRequested;
    const bool ready = m_ahead.copy.IsOpen() ? backups.Adopt(filePath, std::move(m_ahead.copy))
                                             : backups.Prepare(filePath, content, m_stamp);
    if (m_flags.interruptRequested && !stoppedBefore) {
        backups.Discard();
        m_state.match.fileFound = 0;
        m_state.match.fileReplaced = 0;
        return false;
    }
    if (ready)
        return true;
    if (m_host.ShowMsg(QStringLiteral("Error performing backup of ") + filePath,
                       QStringLiteral("Tessarin has encountered an error while creating a backup file. No action "
                                      "will be taken. Abort will interrupt all replacements, Ignore will continue "
                                      "with the next file."),
                       mkError, mbAbort | mbIgnore, SysErrorText(backups.lastError()))
        == mrAbort)
        m_flags.interruptRequested = true;
    Failed("     error performing backup " + ErrorCode(backups.lastError()));
    LogFailure();
    return false;
}

void TFileProcessor::SaveRowCounts()
{
    const TReplTable& table = m_applier.Table();
    m_rowCounts.resize(size_t(qMax(0, table.LastRow() + 1)));
    for (int row = 1; row <= table.LastRow(); ++row)
        m_rowCounts[size_t(row)] = {table.Row(row).Found, table.Row(row).Replaced};
}

void TFileProcessor::RestoreRowCounts()
{
    TReplTable& table = m_applier.Table();
    for (int row = 1; row <= table.LastRow() && size_t(row) < m_rowCounts.size(); ++row) {
        const TCellProps& now = table.Row(row);
        table.AddCounts(row, m_rowCounts[size_t(row)].first - now.Found,
                        m_rowCounts[size_t(row)].second - now.Replaced);
    }
}

void TFileProcessor::SetChangeSink(TChangeSink* sink)
{
    m_changeSink = sink;
    m_applier.SetChangeRecord(nullptr);
}

bool TFileProcessor::NoteChanges()
{
    // A sink that keeps no more changes (its room is used up) is told the
    // counts alone: the rows then take their quickest way.
    const bool noting = m_changeSink && m_changeSink->KeepsChanges();
    m_changes.clear();
    m_inserted.clear();
    const bool bytesAlone = noting && !m_changeSink->NeedsResult();
    m_applier.SetChangeRecord(noting ? &m_changes : nullptr, bytesAlone ? &m_inserted : nullptr,
                              bytesAlone && m_changeSink->TakesReplacements());
    return noting;
}

void TFileProcessor::TellSink(const QString& filePath, const QByteArray& content, const QByteArray& result,
                              bool noted, qint64 resultSize)
{
    if (m_changeSink->NeedsResult()) {
        m_changeSink->FileChanged(filePath, content, result, m_changes);
        return;
    }
    const bool asReplacements = noted && m_applier.ChangesAsReplacements();
    // Go built the result: the bytes each change put in are there.
    if (noted && !asReplacements && !result.isNull())
        InsertedBytes(m_changes, result, m_inserted);
    // A preview leaves the file as it was read; Go's write changed it.
    TFileChanges file{filePath, content, m_changes, m_inserted, resultSize, m_state.match.fileReplaced,
                      m_flags.preview && m_stamp.size >= 0 ? &m_stamp : nullptr};
    if (asReplacements) {
        file.replacements = &m_applier.NotedReplacements();
        file.targets = &m_applier.NotedTargets();
        file.rows = &m_applier.NotedRows();
    }
    m_changeSink->ChangesNoted(file);
}

void TFileProcessor::SetReadAhead(TReadAhead* readAhead)
{
    m_readAhead = readAhead;
    m_ahead = TReadAhead::File{};
}

TReadAhead::CopyMaker TFileProcessor::BackupCopies(const TFileOptions& options)
{
    // Mirrored backups are made where their folders are made, on this thread.
    if (!TBackupMaker::BesideFiles(options.backup))
        return nullptr;
    return [sync = options.backup.sync, always = options.alwaysCreateBackups](const QString& path,
                                                                                TReadAhead::File& file) {
        const TScanResult& scanned = file.scanned;
        if (always || (scanned.scanner && scanned.complete && !scanned.occurrences.empty())) {
            TBackupMaker::MakeCopy(path, file.content, file.stamp, sync, &file.copy);
            file.contentHash = ContentHash(file.content);
        }
    };
}

bool TFileProcessor::TakeAhead(const QString& path, TPathStatus* status)
{
    m_aheadPath.clear();
    if (!m_readAhead || !m_readAhead->Take(path, &m_ahead))
        return false;
    m_aheadPath = path;
    status->isDirectory = false;
    status->isFile = true;
    status->mode = m_ahead.mode;
    status->device = m_ahead.stamp.device;
    status->inode = m_ahead.stamp.inode;
    return true;
}

void TFileProcessor::GiveBackAhead(QByteArray& content)
{
    if (!m_readAhead)
        return;
    m_readAhead->GiveBack(m_contentAhead ? std::move(content) : QByteArray(),
                          std::move(m_ahead.scanned.occurrences));
    m_contentAhead = false;
}

bool TFileProcessor::ReadFile(const QString& filePath, QByteArray* content, bool* binary, int* error)
{
    m_knownText = false;
    m_contentAhead = false;
    m_interruptedBackup.clear();
    *binary = false;
    const bool ahead = filePath == m_aheadPath;
    m_aheadPath.clear();
    // A file an earlier run cut off is worked on from its original.
    if (!m_flags.preview && ReadInterrupted(filePath, content)) {
        m_ahead = TReadAhead::File{};
        return true;
    }
    if (ahead) {
        *content = std::move(m_ahead.content);
        m_contentAhead = true;
        m_knownText = m_ahead.tested && !m_ahead.binary;
        *binary = m_ahead.tested && m_ahead.binary;
        m_stamp = m_ahead.stamp;
        return true;
    }
    m_ahead = TReadAhead::File{};
    // Binary files are never worked on: reading one ends at its first zero.
    return ReadFileToChange(filePath, content, &m_stamp, true, binary, error);
}

// A file an earlier run was writing when it was stopped is cut off: it is
// worked on from its original, in the backup that run made, which is kept.
bool TFileProcessor::ReadInterrupted(const QString& filePath, QByteArray* content)
{
    const std::optional<TWriteJournal::Record> record = m_journal.Interrupted(filePath);
    if (!record)
        return false;
    QByteArray original;
    FileStamp backupStamp;
    bool zero = false;
    int error = 0;
    const bool usable = ReadFileToChange(record->backup, &original, &backupStamp, false, &zero, &error)
                        && original.size() == record->originalSize && StampFile(filePath, &m_stamp, &error);
    if (!usable) {
        m_host.ShowMsg(QStringLiteral("File ") + filePath
                           + QStringLiteral(" was being written when an earlier run was stopped."),
                       QStringLiteral("Its backup ") + record->backup
                           + QStringLiteral(" no longer holds its original. The file is worked on as it is now."),
                       mkWarning, mbOK, SysErrorText(error));
        m_log.WriteLine(m_state.pendingFileLine);
        m_log.WriteLine("     cut off by an earlier run; its backup " + Bytes(record->backup) + " is gone.");
        m_journal.End(filePath);
        return false;
    }
    m_host.ShowMsg(QStringLiteral("File ") + filePath
                       + QStringLiteral(" was being written when an earlier run was stopped."),
                   QStringLiteral("Its original is in the backup ") + record->backup
                       + QStringLiteral(", which is kept. The file is worked on from there."),
                   mkWarning, mbOK, QString());
    m_log.WriteLine(m_state.pendingFileLine);
    m_log.WriteLine("     cut off by an earlier run; original kept in " + Bytes(record->backup));
    *content = std::move(original);
    m_interruptedBackup = record->backup;
    m_backupsMade.insert(record->backup);
    return true;
}

qint64 TFileProcessor::WriteInPlace(const QString& filePath, const QByteArray& content, const QByteArray& original,
                                    const QString& backupPath)
{
    int error = 0;
    // The journal names the backup before the first byte is written: a run
    // stopped in the middle tells the next where the original is.
    if (!m_journal.Begin({filePath, backupPath, original.size()}, m_options.backup.sync, &error)) {
        AskAbort(QStringLiteral("An error has occured writing to ") + filePath
                     + QStringLiteral(" Abort will interrupt all replacements."),
                 QStringLiteral("Tessarin-32 could not record the write in its journal. File will be skipped."),
                 error);
        Failed("     error writing the journal " + ErrorCode(error));
        return -1;
    }
    const RewriteOutcome outcome = RewriteFile(filePath, content, original, m_stamp, &error);
    if (outcome != RewriteOutcome::NotRestored)
        m_journal.End(filePath);
    switch (outcome) {
    case RewriteOutcome::Written:
        KeepTimes(filePath);
        return content.size();
    case RewriteOutcome::Changed:
        AskAbort(QStringLiteral("File ") + filePath
                     + QStringLiteral(" was changed by another program. It is left as it is now."),
                 QStringLiteral("Tessarin-32 read the file and, before the result was written, another program "
                                "changed or replaced it. Writing the result would lose those changes. Abort will "
                                "interrupt all replacements."),
                 error);
        Failed("     changed by another program meanwhile, not written");
        return -1;
    case RewriteOutcome::Failed:
        AskAbort(QStringLiteral("An error has occured writing to ") + filePath
                     + QStringLiteral(" Abort will interrupt all replacements."),
                 QStringLiteral("Tessarin-32 was unable to complete the replacements operation for the given "
                                "file because of a disk error. The file holds its original again and will be "
                                "skipped."),
                 error);
        Failed("     error writing to " + Bytes(filePath) + " " + ErrorCode(error));
        return -1;
    case RewriteOutcome::NotRestored:
        break;
    }
    AskAbort(QStringLiteral("An error has occured writing to ") + filePath
                 + QStringLiteral(" and its original could not be put back."),
             QStringLiteral("The file may be cut off. Its original is in the backup ") + backupPath
                 + QStringLiteral(". Abort will interrupt all replacements."),
             error);
    Failed("     error writing to " + Bytes(filePath) + " " + ErrorCode(error) + "; original in "
           + Bytes(backupPath));
    return -1;
}

void TFileProcessor::KeepTimes(const QString& filePath)
{
    int error = 0;
    // The content is written; times that cannot be set are told, not a failure.
    if (m_options.preserveTimes && !SetFileTimes(filePath, m_stamp, &error))
        m_state.pendingFileLine += "\r\n     unable to keep its date and time " + ErrorCode(error);
}

bool TFileProcessor::IsOtherTaggedFile(const QString& target)
{
    struct stat info {};
    if (::stat(Bytes(target).constData(), &info) != 0)
        return false;
    if (!m_taggedIds) {
        m_taggedIds = std::make_unique<QSet<std::pair<quint64, quint64>>>();
        for (const QString& path : TaggedFilesInWalkOrder(m_tree)) {
            struct stat tagged {};
            if (::stat(Bytes(path).constData(), &tagged) == 0)
                m_taggedIds->insert({quint64(tagged.st_dev), quint64(tagged.st_ino)});
        }
    }
    return m_taggedIds->contains({quint64(info.st_dev), quint64(info.st_ino)});
}

QString TFileProcessor::RedirectTarget(const QString& filePath, const QString& targetPath)
{
    if (!IsDirectory(targetPath))
        return targetPath;
    return QFileInfo(AddPathDelimiter(targetPath) + QFileInfo(filePath).fileName()).absoluteFilePath();
}

qint64 TFileProcessor::WriteRedirected(const QString& filePath, const QString& targetPath, const QByteArray& content)
{
    const QString target = RedirectTarget(filePath, targetPath);
    int error = 0;
    if (!MakePath(QFileInfo(target).path(), &error)) {
        AskAbort(QStringLiteral("Unable to create ") + target
                     + QStringLiteral(" as defined by redirection. File will be skipped. Abort will interrupt all "
                                      "replacements."),
                 QStringLiteral("You have tried to redirect a file output to an invalid directory, drive or "
                                "name. Please check the drive and the name you redirect to."),
                 error);
        Failed("     unable to create " + Bytes(target) + " as defined by redirection");
        return -1;
    }
    // Another tagged file there would lose its original to this result.
    if (IsOtherTaggedFile(target)) {
        AskAbort(QStringLiteral("Unable to create ") + target
                     + QStringLiteral(" as defined by redirection: it is a tagged file. File will be skipped. Abort "
                                      "will interrupt all replacements."),
                 QStringLiteral("The redirection names a file that is itself tagged for replacements; its "
                                "contents would be lost. Redirect to another name."),
                 EEXIST);
        Failed("     not redirected onto the tagged file " + Bytes(target));
        return -1;
    }
    // Written beside the target and put there when complete: the target is
    // whole, old or new, whatever happens, and has the file's permissions.
    TSideFile side;
    if (!side.Create(target, m_stamp, &error) || !side.Write(content, &error)
        || (m_options.preserveTimes && !side.KeepTimes(m_stamp, &error)) || !side.Finish(false, &error)
        || !side.Place(target, true, &error)) {
        AskAbort(QStringLiteral("An error has occured writing to ") + target
                     + QStringLiteral(" Abort will interrupt all replacements."),
                 QStringLiteral("Tessarin-32 was unable to complete the replacements operation for the given "
                                "file because of a disk error. File will be skipped."),
                 error);
        Failed("     error writing to " + Bytes(target) + " " + ErrorCode(error));
        return -1;
    }
    return content.size();
}

} // namespace tess
