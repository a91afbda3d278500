/*
 * Opens the descriptor from the path's encoded bytes and hands it to the QFile, which closes it
 * from then on.
 */
#include "system/OpenFile.h"

#include "system/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tess {

namespace {

int Attach(QFile& file, int fd, QIODevice::OpenMode mode)
{
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return 0;
    ::close(fd);
    // The QFile refused the descriptor; callers get EIO as a plain system error.
    return EIO;
}

} // namespace

int CreateForWriting(QFile& file, const QString& path)
{
    const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    return Attach(file, fd, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace tess
