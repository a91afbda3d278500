/*
 * Keeps one descriptor open on a file and holds an flock lock through it. Create and OpenExisting
 * both go through Open, which stores the descriptor only once the lock is taken; ReadAll and
 * Append then work on it until Close. ReadUnlocked and IsHeld open the path separately and leave
 * the object's state out of it.
 */
#include "system/LockedFile.h"

#include "system/Descriptor.h"
#include "system/FileNames.h"

#include <fcntl.h>
#include <sys/file.h>

namespace tess {

using namespace detail;

TLockedFile::~TLockedFile()
{
    Close();
}

void TLockedFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TLockedFile::Open(const QString& path, int flags, int* error)
{
    Close();
    Fd fd(::open(EncodeFileName(path).constData(), flags | O_RDWR | O_APPEND | O_CLOEXEC, 0600));
    // LOCK_NB makes a file locked elsewhere fail at once with EWOULDBLOCK instead of waiting.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(error);
    // Ownership passes to the object only now, so a failed Open leaves it closed.
    m_fd = fd.Release();
    return true;
}

bool TLockedFile::Create(const QString& path, int* error)
{
    return Open(path, O_CREAT | O_EXCL, error);
}

bool TLockedFile::OpenExisting(const QString& path, int* error)
{
    return Open(path, 0, error);
}

bool TLockedFile::ReadAll(QByteArray* text, int* error) const
{
    return ReadFrom(m_fd, text, error);
}

bool TLockedFile::ReadUnlocked(const QString& path, QByteArray* text, int* error)
{
    Fd fd(::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return (fd.valid() || Fail(error)) && ReadFrom(fd.get(), text, error);
}

bool TLockedFile::ReadFrom(int fd, QByteArray* text, int* error)
{
    text->clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        // pread takes its own offset, so reading doesn't move the descriptor's position. A short
        // read just continues at the next offset; only 0 ends the loop.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        if (got == 0)
            return true;
        text->append(buffer, got);
        at += got;
    }
}

bool TLockedFile::Append(const QByteArray& line, int* error)
{
    if (m_fd < 0) {
        if (error)
            *error = EBADF;
        return false;
    }
    return WriteAll(m_fd, line.constData(), line.size()) || Fail(error);
}

bool TLockedFile::IsHeld(const QString& path)
{
    Fd fd(::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // flock locks belong to the open file, so a lock held by another TLockedFile in this same
    // process counts as held too.
    return fd.valid() && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0;
}

} // namespace tess
