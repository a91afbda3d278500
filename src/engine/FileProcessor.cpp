#include "engine/FileProcessor.h"

#include "engine/Backup.h"
#include "engine/OperationState.h"
#include "engine/ReadAhead.h"
#include "engine/RowApplier.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/FileIo.h"
#include "system/Host.h"
#include "system/PathUtils.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

namespace tess {

namespace {

QByteArray Bytes(const QString& path)
{
    return QFile::encodeName(path);
}

// Puts the file's permissions back on every way out once they were changed.
class ModeRestorer {
public:
    ModeRestorer(const QString& path, int mode) : m_path(path), m_mode(mode) {}
    ~ModeRestorer()
    {
        if (m_armed)
            SetFileMode(m_path, m_mode);
    }
    void Arm() { m_armed = true; }

private:
    QString m_path;
    int m_mode;
    bool m_armed = false;
};

} // namespace

TFileProcessor::TFileProcessor(const TFileOptions& options, const TLogOptions& logOptions,
                               TRowApplier& applier, TOperationState& state, RunFlags& flags, Host& host,
                               TLog& log, TTagTree& tree)
    : m_options(options), m_logOptions(logOptions), m_applier(applier), m_state(state), m_flags(flags),
      m_host(host), m_log(log), m_tree(tree)
{
}

void TFileProcessor::Abort()
{
    m_tree.Kill();
    m_flags.interruptRequested = true;
}

void TFileProcessor::WritePendingLine(const QByteArray& line)
{
    m_log.WriteLine(m_state.pendingFileLine);
    m_log.WriteLine(line);
}

void TFileProcessor::ProcessFile(const QString& filePath, const QString& targetPath, int knownMode)
{
    try {
        m_host.SetGauge(Host::Gauge::Local, 0);

        int error = 0;
        const int mode = knownMode >= 0 ? knownMode : FileMode(filePath, &error);
        if (mode < 0) {
            if (m_host.ShowMsg(QStringLiteral("Unable to get file attribute: ") + filePath,
                               QStringLiteral("Tessarin-32 was unable to get the file's attribute due to an "
                                              "unknown reason. The current file will be ignored. Abort will "
                                              "terminate all replacements."),
                               mkError, mbAbort | mbIgnore, SysErrorText(error))
                == mrAbort)
                Abort();
            return;
        }

        ModeRestorer restorer(filePath, mode);
        const bool readOnly = !(mode & kOwnerWritable);
        const bool hidden = QFileInfo(filePath).fileName().startsWith(QLatin1Char('.'));
        if (readOnly || hidden) {
            if (m_state.attributePrompt) {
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
            // Writable while we work on it; the old mode comes back at the
            // end. A preview only reads: the mode stays as it is.
            if (!m_flags.preview) {
                restorer.Arm();
                if (readOnly)
                    SetFileMode(filePath, mode | kOwnerWritable);
            }
        }

        // The file is read once, from itself; its backup, when one is made,
        // holds exactly these bytes.
        QByteArray content;
        qint64 sizeBefore = 0;
        if (!ReadWholeFile(filePath, &content, &sizeBefore))
            return;
        m_host.SetGauge(Host::Gauge::Local, 25);
        // The zero bytes are looked for by the scan of the rows' sources
        // where there is one, which the rows then take over.
        bool binary = false;
        TScanResult* scanned = &m_ahead.scanned;
        if (!m_knownText) {
            const bool scannedHere = m_applier.ScanFile(content, &m_scanned, &binary);
            if (scannedHere)
                scanned = &m_scanned;
            if (!scannedHere || !m_scanned.complete)
                binary = content.contains('\0');
        }
        if (binary) {
            if (m_logOptions.untouched)
                WritePendingLine("     file is binary.");
            if (m_options.warnIfBinary) {
                m_host.ShowMsg(QStringLiteral("File ") + filePath + QStringLiteral(" is binary!\r\nNo action will be taken."),
                               QStringLiteral("You have tagged a binary file, Tessarin cannot perform any "
                                              "operations on this file. It will remain untouched, the backup "
                                              "will be deleted. Check the options to remove this warning."),
                               mkWarning, mbOK, QString());
            }
            return;
        }

        m_host.SetGauge(Host::Gauge::Local, 50);
        m_state.match.BeginFile(filePath);
        const bool preview = m_flags.preview;
        // A preview needs the counts and the size, not the text itself.
        QByteArray result;
        const qsizetype resultSize = preview ? m_applier.CountAllRows(content, scanned)
                                             : (result = m_applier.ApplyAllRows(content, scanned)).size();
        m_host.SetGauge(Host::Gauge::Local, 75);

        const bool writing = !preview && m_state.match.fileReplaced > 0;
        QString backupPath;
        if (writing || (!preview && m_options.alwaysCreateBackups)) {
            // A stop requested while the backup was made skips the file; one
            // from the answers given in it ("No to all") keeps its replacements.
            const bool stoppedBefore = m_flags.interruptRequested;
            TBackupOptions backup = m_options.backup;
            backup.overwrite = m_state.overwriteSnapshot;
            TBackupMaker backups(m_host, backup);
            backupPath = backups.MakeBackup(filePath, &content);
            if (m_flags.interruptRequested && !stoppedBefore)
                return;
            if (backupPath.isEmpty()) {
                if (m_host.ShowMsg(QStringLiteral("Error performing backup of ") + filePath,
                                   QStringLiteral("Tessarin has encountered an error while creating a backup "
                                                  "file. No action will be taken. Abort will interrupt all "
                                                  "replacements, Ignore will continue with the next file."),
                                   mkError, mbAbort | mbIgnore, SysErrorText(backups.lastError()))
                    == mrAbort)
                    m_flags.interruptRequested = true;
                return;
            }
        }

        qint64 sizeAfter = resultSize;
        if (writing) {
            sizeAfter = WriteResult(filePath, targetPath, result);
            // A failed write keeps its backup: the original bytes live there.
            if (sizeAfter >= 0 && !m_options.alwaysCreateBackups && !m_options.createBackups)
                QFile::remove(backupPath);
        }

        m_state.totalFound += m_state.match.fileFound;
        m_state.totalReplaced += m_state.match.fileReplaced;

        if (m_logOptions.untouched && m_state.match.fileReplaced == 0) {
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

bool TFileProcessor::TakeAhead(const QString& path, int* mode)
{
    m_aheadPath.clear();
    if (!m_readAhead || !m_readAhead->Take(path, &m_ahead))
        return false;
    m_aheadPath = path;
    *mode = m_ahead.mode;
    return true;
}

bool TFileProcessor::ReadWholeFile(const QString& readPath, QByteArray* content, qint64* size)
{
    m_knownText = false;
    if (readPath == m_aheadPath) {
        *content = std::move(m_ahead.content);
        m_knownText = m_ahead.tested && !m_ahead.binary;
    } else {
        m_ahead = TReadAhead::File{};
        if (!tess::ReadWholeFile(readPath, content))
            return false;
    }
    m_aheadPath.clear();
    *size = content->size();
    return true;
}

qint64 TFileProcessor::WriteResult(const QString& filePath, const QString& targetPath,
                                   const QByteArray& content)
{
    QString target = targetPath;
    // A file written where it was read needs no look at its folders.
    const bool inPlace = target == filePath;
    if (!inPlace && QFileInfo(target).isDir())
        target = QFileInfo(AddPathDelimiter(target) + QFileInfo(filePath).fileName()).absoluteFilePath();

    int error = 0;
    if (!inPlace && !MakePath(QFileInfo(target).path(), &error)) {
        if (m_host.ShowMsg(QStringLiteral("Unable to create ") + target
                               + QStringLiteral(" as defined by redirection. File will be skipped. Abort will "
                                                "interrupt all replacements."),
                           QStringLiteral("You have tried to redirect a file output to an invalid directory, "
                                          "drive or name. Please check the drive and the name you redirect to."),
                           mkError, mbAbort | mbIgnore, SysErrorText(error))
            == mrAbort)
            Abort();
        m_state.pendingFileLine += "\r\n     unable to create " + Bytes(target) + " as defined by redirection";
        m_state.match.fileReplaced = 0;
        return -1;
    }

    if (!WriteWholeFile(target, content, &error)) {
        if (m_host.ShowMsg(QStringLiteral("An error has occured writing to ") + target
                               + QStringLiteral(" Abort will interrupt all replacements."),
                           QStringLiteral("Tessarin-32 was unable to complete the replacements operation for "
                                          "the given file because of a disk error. File will be skipped."),
                           mkError, mbAbort | mbIgnore, SysErrorText(error))
            == mrAbort)
            Abort();
        m_state.pendingFileLine += "\r\n     error writing to " + Bytes(target) + " "
                                   + QByteArray::number(error) + ":" + SysErrorName(error).toLatin1();
        m_state.match.fileReplaced = 0;
        return -1;
    }
    return content.size();
}

} // namespace tess
