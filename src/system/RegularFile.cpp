/*
 * Opens first and checks the type on the descriptor, so the file checked is the one read.
 */
#include "system/RegularFile.h"

#include "system/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

bool OpenRegularFileForReading(QFile& file, const QString& path)
{
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    int error = 0;
    // O_NONBLOCK was needed only for the open and is cleared again before the QFile takes over.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = error != 0 ? error : EIO;
    return false;
}

} // namespace tess
