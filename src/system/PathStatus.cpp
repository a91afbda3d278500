/*
 * Asks stat once and copies the answer into a TPathStatus; the two yes-or-no helpers build on that
 * lookup.
 */
#include "system/PathStatus.h"

#include "system/FileNames.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace tess {

bool LookUpPath(const QString& path, TPathStatus* status, int* error)
{
    struct stat info {};
    if (::stat(EncodeFileName(path).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return false;
    }
    status->isDirectory = S_ISDIR(info.st_mode);
    status->isFile = S_ISREG(info.st_mode);
    status->mode = int(info.st_mode & 07777);
    // An inode number is unique only within its device, so compare both.
    status->device = quint64(info.st_dev);
    status->inode = quint64(info.st_ino);
    return true;
}

bool IsDirectory(const QString& path)
{
    TPathStatus status;
    // A failed lookup counts as no, so false doesn't prove that the path is free.
    return LookUpPath(path, &status) && status.isDirectory;
}

bool IsRegularFile(const QString& path)
{
    TPathStatus status;
    return LookUpPath(path, &status) && status.isFile;
}

} // namespace tess
