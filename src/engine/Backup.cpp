#include "engine/Backup.h"

#include "containers/Options.h"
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
    const QString location = Options.Repl.backupLocation;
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

bool TBackupMaker::Copy(const QString& filePath, const QString& name, int* error) const
{
    return m_content ? WriteWholeFile(name, *m_content, error) : CopyFileReplacing(filePath, name, error);
}

QString TBackupMaker::MakeBackup(const QString& filePath, const QByteArray* content)
{
    m_content = content;
    const QString extension = Options.Repl.backupExtension;
    const QString plainName = filePath + QLatin1Char('.') + extension;
    QString name = BaseName(plainName);

    if (!m_overwrite) {
        for (int n = 0; n < 100 && QFileInfo::exists(name); ++n)
            name = plainName + QString::number(n);
        if (QFileInfo::exists(name)) {
            m_host.ShowMsg(
                QStringLiteral("Please clean up your backup files!"),
                QStringLiteral(
                    "Tessarin-32 is working on a short names drive and has reached the 99 file limit for "
                    "backups.This means that you have at least 99 files like *.TSP?? on your drive. Either "
                    "set overwrite backups option or clean up the drive. You shall be prompted for further "
                    "action."),
                mkError, mbOK, QString());
            return {};
        }
    }

    int error = 0;
    if (Copy(filePath, name, &error))
        return name;
    m_lastError = error;
    return ShortNameFallback(filePath, name, extension);
}

QString TBackupMaker::ShortNameFallback(const QString& filePath, const QString& name,
                                        const QString& extension)
{
    const QFileInfo info(name);
    const QString stem = AddPathDelimiter(info.path()) + info.fileName().left(5) + QLatin1Char('~');
    const QString suffix = QLatin1Char('.') + extension.left(3);
    auto shortName = [&](int first, int second) {
        return stem + QString::number(first) + QString::number(second) + suffix;
    };
    int first = 0;
    int second = 0;
    if (!m_overwrite) {
        while (QFileInfo::exists(shortName(first, second))) {
            if (first == 9 && second == 0)
                break;
            if (second < 9) {
                ++second;
            } else {
                second = 0;
                ++first;
            }
        }
        if (QFileInfo::exists(shortName(first, second))) {
            m_host.ShowMsg(
                QStringLiteral("Please clean up your backup files!"),
                QStringLiteral(
                    "Tessarin-32 is working on a short names drive and has reached the 99 file limit for "
                    "backups.This means that you have at least 99 files like ?????~XX.TSP on your drive. "
                    "Either set overwrite backups option or clean up the drive."),
                mkError, mbIgnore, QString());
            return {};
        }
    }
    int error = 0;
    if (Copy(filePath, shortName(first, second), &error))
        return shortName(first, second);
    m_lastError = error;
    return {};
}

} // namespace tess
