#pragma once

#include "system/FileIo.h"

#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Descriptor helpers shared by the file functions of this library.

namespace tess::detail {

// Stores errno in *error (when given) and returns false.
inline bool Fail(int* error)
{
    if (error)
        *error = errno;
    return false;
}

// Closes a descriptor on every way out, keeping errno of the failure.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over: it is no longer closed here.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool valid() const { return m_fd >= 0; }
    // Closing can report a late write failure.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

inline bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

FileStamp StampOf(const struct stat& info);

} // namespace tess::detail
