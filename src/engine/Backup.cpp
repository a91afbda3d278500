/*
 * Gives a file its backup in two steps: a side copy takes the bytes, then Place puts it at the
 * chosen name. Prepare writes that copy itself, while Adopt takes over one made ahead; both leave
 * the name in m_name and the copy in m_side for Place, so one of them has to succeed first. A name
 * that is too long gives way to a short one, either when it is chosen or when placing it fails.
 */
#include "engine/Backup.h"

#include "system/FileIo.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/PathStatus.h"
#include "system/PathUtils.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace tess {

namespace {

// One pass is not enough for longer runs: a///b becomes a//b first and a/b on the second pass.
QString CollapseSlashes(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// Longer file names than the file system takes go to the short names at once.
bool NameFits(const QString& path)
{
    // NAME_MAX limits bytes, not characters, so the encoded name is measured: letters that take
    // several bytes use up the room sooner.
    return EncodeFileName(QFileInfo(path).fileName()).size() <= NAME_MAX;
}

} // namespace

// Gives a usable name in every case: when a directory cannot be made, the user is told and the
// backup goes beside the file. With the root /bak, /home/a.txt.TSP becomes /bak/home/a.txt.TSP.
QString TBackupMaker::BaseName(const QString& plainName)
{
    const QString& location = m_options.location;
    if (BesideFiles(m_options))
        return plainName;

    MakePath(location); // a failure shows in the test below
    if (!IsDirectory(location)) {
        m_host.ShowMsg(QStringLiteral("Unable to create backup root directory!"),
                       QStringLiteral("Tessarin-32 could not create ") + location
                           + QStringLiteral(", assuming current directory for backup."),
                       mkError, mbOK, QString());
        return plainName;
    }
    // The file's own path, mirrored below the root.
    const QString name = CollapseSlashes(AddPathDelimiter(location) + plainName);
    const QString directory = QFileInfo(name).path();
    MakePath(directory);
    if (!IsDirectory(directory)) {
        m_host.ShowMsg(QStringLiteral("Unable to create backup directory!"),
                       QStringLiteral("Tessarin-32 could not create ") + directory
                           + QStringLiteral(", assuming current directory for backup."),
                       mkError, mbOK, QString());
        return plainName;
    }
    return name;
}

bool TBackupMaker::Taken(const QString& name) const
{
    if (m_madeThisRun && m_madeThisRun->contains(name))
        return true;
    struct stat info {};
    // lstat looks at a link itself, so a link whose target is gone still takes the name. When
    // lstat fails the name counts as free, even if it failed because the name is too long;
    // ChooseName checks the length afterwards.
    return !m_options.overwrite && ::lstat(EncodeFileName(name).constData(), &info) == 0;
}

QString TBackupMaker::ChooseName(const QString& filePath)
{
    const QString plainName = filePath + QLatin1Char('.') + m_options.extension;
    QString name = BaseName(plainName);
    for (int n = 0; Taken(name); ++n) {
        // Reached when the first name and those ending in 0 to 99 are all taken.
        if (n == 100) {
            m_host.ShowMsg(QStringLiteral("Please clean up your backup files!"),
                           QStringLiteral("Tessarin-32 is working on a short names drive and has reached the 99 "
                                          "file limit for backups.This means that you have at least 99 files like "
                                          "*.TSP?? on your drive. Either set overwrite backups option or clean up "
                                          "the drive. You shall be prompted for further action."),
                           mkError, mbOK, QString());
            // No system call has failed here, so the error that callers read from lastError() is
            // set by hand.
            m_lastError = EEXIST;
            return {};
        }
        name = plainName + QString::number(n);
    }
    // Measured last, so that the digits of a number count towards the length.
    return NameFits(name) ? name : ShortName(name);
}

// Builds a name of at most eight characters, a dot and three more, in the directory of the long
// name: report.txt.TSP becomes repor~00.TSP, then repor~01.TSP if that is taken.
QString TBackupMaker::ShortName(const QString& name)
{
    const QFileInfo info(name);
    const QString stem = AddPathDelimiter(info.path()) + info.fileName().left(5) + QLatin1Char('~');
    const QString suffix = QLatin1Char('.') + m_options.extension.left(3);
    // ~00, ~01 .. ~09, ~10 .. ~90: the last free one tried is ~90.
    for (int number = 0; number <= 90; ++number) {
        const QString shortName = stem + QString::number(number / 10) + QString::number(number % 10) + suffix;
        if (!Taken(shortName))
            return shortName;
    }
    m_host.ShowMsg(QStringLiteral("Please clean up your backup files!"),
                   QStringLiteral("Tessarin-32 is working on a short names drive and has reached the 99 file "
                                  "limit for backups.This means that you have at least 99 files like "
                                  "?????~XX.TSP on your drive. Either set overwrite backups option or clean up "
                                  "the drive."),
                   mkError, mbIgnore, QString());
    m_lastError = EEXIST;
    return {};
}

bool TBackupMaker::BesideFiles(const TBackupOptions& options)
{
    return options.location.compare(QLatin1String(SameLocation), Qt::CaseInsensitive) == 0;
}

// Each step runs only if the one before succeeded, so the first failure ends the chain. The times
// are set after the writing, which would otherwise change the modification time again. A stamp
// with a negative size leaves the times alone.
bool TBackupMaker::MakeCopy(const QString& filePath, QByteArrayView content, const FileStamp& like, bool sync,
                            TSideFile* copy, int* error)
{
    // The backup keeps the original's times: it stands for the file as it was.
    if (copy->Create(filePath, like, error) && copy->Write(content, error)
        && (like.size < 0 || copy->KeepTimes(like, error)) && copy->Finish(sync, error))
        return true;
    copy->Discard(); // a cut-off copy is no backup
    return false;
}

bool TBackupMaker::Prepare(const QString& filePath, QByteArrayView content, const FileStamp& like)
{
    // Drops a copy left from an earlier file before its name is replaced.
    m_side.Discard();
    m_name = ChooseName(filePath);
    // With no name chosen nothing is written, and m_lastError keeps what ChooseName set.
    return !m_name.isEmpty() && MakeCopy(m_name, content, like, m_options.sync, &m_side, &m_lastError);
}

bool TBackupMaker::Adopt(const QString& filePath, TSideFile copy)
{
    // Taken over before the name is chosen, so that this object owns the copy and can drop it if
    // no name is found.
    m_side = std::move(copy);
    m_name = ChooseName(filePath);
    if (!m_name.isEmpty())
        return true;
    m_side.Discard();
    return false;
}

bool TBackupMaker::PlaceAs(const QString& name)
{
    if (!m_side.Place(name, m_options.overwrite, &m_lastError))
        return false;
    // Noted only after the copy is in place: a name that failed must not count as taken later in
    // the run.
    if (m_madeThisRun)
        m_madeThisRun->insert(name);
    // The short name may have been used, and Place returns m_name as the path of the backup.
    m_name = name;
    return true;
}

QString TBackupMaker::Place()
{
    if (PlaceAs(m_name))
        return m_name;
    // The file system may take shorter names only.
    if (m_lastError == ENAMETOOLONG) {
        // Catches file systems whose limit is below NAME_MAX, which the check in ChooseName cannot
        // see. Other errors are not retried, as a shorter name would not cure them.
        const QString shortName = ShortName(m_name);
        if (!shortName.isEmpty() && PlaceAs(shortName))
            return m_name;
    }
    m_side.Discard();
    return {};
}

QString TBackupMaker::MakeBackup(const QString& filePath, const QByteArray* content)
{
    QByteArray read;
    FileStamp stamp;
    bool zero = false;
    // The file is read even when content is given, because the stamp for the copy's times comes
    // from here.
    if (!ReadFileToChange(filePath, &read, &stamp, false, &zero, &m_lastError))
        return {};
    if (!content)
        content = &read;
    return Prepare(filePath, *content, stamp) ? Place() : QString();
}

} // namespace tess
