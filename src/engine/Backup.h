#pragma once

#include "engine/OperationOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tess {

class Host;

// Makes the backup copy of a tagged file before it is read and changed:
// beside the file or mirrored under the backup root, numbered when older
// backups are kept, with a short-name fallback when the long name cannot be
// created.
class TBackupMaker {
public:
    TBackupMaker(Host& host, const TBackupOptions& options) : m_host(host), m_options(options) {}

    // The path of the copy, or an empty path when none could be made (errno
    // of the last failure is left in lastError()). With content, the copy
    // holds those bytes (the file as it was read); without, the file is read.
    QString MakeBackup(const QString& filePath, const QByteArray* content = nullptr);
    int lastError() const { return m_lastError; }

    static constexpr const char* SameLocation = "[same location as original]";

private:
    QString BaseName(const QString& plainName);
    QString ShortNameFallback(const QString& name, const QString& extension);
    bool Write(const QString& name, int* error) const;

    QByteArrayView m_content;

    Host& m_host;
    TBackupOptions m_options;
    int m_lastError = 0;
};

} // namespace tess
