#include "engine/Backup.h"

#include "system/FileIo.h"
#include "system/Host.h"
#include "system/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace tess {

namespace {

QString CollapseSlashes(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

} // namespace

QString TBackupMaker::BaseName(const QString& plainName)
{
    const QString& location = m_options.location;
    if (location.compare(QLatin1String(SameLocation), Qt::CaseInsensitive) == 0)
        return plainName;

    QDir().mkpath(location); // a failure shows in the test below
    if (!QFileInfo(location).isDir()) {
        m_host.ShowMsg(QStringLiteral("Unable to create backup root directory!"),
                       QStringLiteral("Tessarin-32 could not create ") + location
                           + QStringLiteral(", assuming current directory for backup."),
                       mkError, mbOK, QString());
        return plainName;
    }
    // The file's own path, mirrored below the root.
    const QString name = CollapseSlashes(AddPathDelimiter(location) + plainName);
    const QString directory = QFileInfo(name).path();
    QDir().mkpath(directory);
    if (!QFileInfo(directory).isDir()) {
        m_host.ShowMsg(QStringLiteral("Unable to create backup directory!"),
                       QStringLiteral("Tessarin-32 could not create ") + directory
                           + QStringLiteral(", assuming current directory for backup."),
                       mkError, mbOK, QString());
        return plainName;
    }
    return name;
}

bool TBackupMaker::Write(const QString& name, int* error) const
{
    // A kept backup is never written over: the name is claimed atomically.
    return m_options.overwrite ? WriteWholeFile(name, m_content, error) : CreateNewFile(name, m_content, error);
}

QString TBackupMaker::MakeBackup(const QString& filePath, const QByteArray* content)
{
    QByteArray read;
    if (!content) {
        if (!ReadWholeFile(filePath, &read, &m_lastError))
            return {};
        content = &read;
    }
    m_content = *content;
    const QString& extension = m_options.extension;
    const QString plainName = filePath + QLatin1Char('.') + extension;
    QString name = BaseName(plainName);

    int error = 0;
    for (int n = 0; n <= 100; ++n) {
        if (Write(name, &error))
            return name;
        if (m_options.overwrite || error != EEXIST) {
            m_lastError = error;
            return ShortNameFallback(name, extension);
        }
        name = plainName + QString::number(n);
    }
    m_host.ShowMsg(QStringLiteral("Please clean up your backup files!"),
                   QStringLiteral("Tessarin-32 is working on a short names drive and has reached the 99 file "
                                  "limit for backups.This means that you have at least 99 files like *.TSP?? on "
                                  "your drive. Either set overwrite backups option or clean up the drive. You "
                                  "shall be prompted for further action."),
                   mkError, mbOK, QString());
    return {};
}

QString TBackupMaker::ShortNameFallback(const QString& name, const QString& extension)
{
    const QFileInfo info(name);
    const QString stem = AddPathDelimiter(info.path()) + info.fileName().left(5) + QLatin1Char('~');
    const QString suffix = QLatin1Char('.') + extension.left(3);
    // ~00, ~01 .. ~09, ~10 .. ~90: the last free one tried is ~90.
    for (int number = 0; number <= 90; ++number) {
        const QString shortName = stem + QString::number(number / 10) + QString::number(number % 10) + suffix;
        int error = 0;
        if (Write(shortName, &error))
            return shortName;
        if (m_options.overwrite || error != EEXIST) {
            m_lastError = error;
            return {};
        }
    }
    m_host.ShowMsg(QStringLiteral("Please clean up your backup files!"),
                   QStringLiteral("Tessarin-32 is working on a short names drive and has reached the 99 file "
                                  "limit for backups.This means that you have at least 99 files like "
                                  "?????~XX.TSP on your drive. Either set overwrite backups option or clean up "
                                  "the drive."),
                   mkError, mbIgnore, QString());
    return {};
}

} // namespace tess
