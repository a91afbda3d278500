#include "engine/FileProcessor.h"

#include "engine/Backup.h"
#include "engine/OperationState.h"
#include "engine/RunJournal.h"
#include "log/Log.h"
#include "system/ContentHash.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/SysError.h"

#include <cerrno>

namespace tess {

bool TFileProcessor::RecordWrite(const QString& filePath, const QString& targetPath, const QByteArray& original,
                                 const QByteArray& result, const QString& keptBackup, TRunEntry* entry)
{
    if (!m_runJournal)
        return true;
    entry->resultSize = result.size();
    entry->resultHash = ContentHash(result);
    FileStamp before = m_stamp;
    if (targetPath == filePath) {
        entry->path = filePath;
        entry->backup = keptBackup;
        entry->originalSize = original.size();
        // Hashed on the reader's thread, as it made the backup's copy, where
        // the bytes are those it read.
        const bool hashed = m_contentAhead && !m_ahead.contentHash.isEmpty();
        entry->originalHash = hashed ? m_ahead.contentHash : ContentHash(original);
    } else {
        // What the redirection overwrites is not the tagged file's original:
        // it is kept apart, where backups are kept, for undo to put back.
        entry->path = RedirectTarget(filePath, targetPath);
        entry->source = filePath;
        QByteArray old;
        bool zero = false;
        int error = 0;
        if (ReadFileToChange(entry->path, &old, &before, false, &zero, &error)) {
            entry->originalSize = old.size();
            entry->originalHash = ContentHash(old);
            if ((m_options.createBackups || m_options.alwaysCreateBackups) && !IsOtherTaggedFile(entry->path)) {
                TBackupOptions options = m_options.backup;
                options.overwrite = m_state.overwriteSnapshot;
                entry->backup = TBackupMaker(m_host, options, &m_backupsMade).MakeBackup(entry->path, &old);
            }
        } else if (error != ENOENT) {
            entry->originalHash = "unread"; // there, but its bytes are unknown: never restored
        }
    }
    entry->mode = before.mode;
    entry->modifiedNs = before.modifiedNs;
    entry->accessedNs = before.accessedNs;
    int error = 0;
    if (m_runJournal->Add(*entry, &error))
        return true;
    AskAbort(QStringLiteral("An error has occured writing to ") + filePath
                 + QStringLiteral(" Abort will interrupt all replacements."),
             QStringLiteral("Tessarin-32 could not record the write in its run journal, so it could not be undone. "
                            "File will be skipped."),
             error);
    Failed("     error writing the run journal " + QByteArray::number(error) + ":" + SysErrorName(error).toLatin1());
    return false;
}

} // namespace tess
