#include "system/FileIo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

static_assert(kOwnerWritable == S_IWUSR);

namespace {

bool Fail(int* error)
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

bool WriteAll(int fd, const char* data, qsizetype size)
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

// Maps the pages of a fresh large buffer in one call: the read would
// otherwise stop at each of them, which costs far more (most of all on a
// virtual machine). Pages already there are left as they are.
void Prefault(char* data, qsizetype size)
{
#if defined(MADV_POPULATE_WRITE)
    constexpr qsizetype kWorthIt = 256 * 1024;
    if (size < kWorthIt)
        return;
    const auto page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr to = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // a hint: failure changes nothing
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray* content, int* error, qint64 largest, int* mode, bool upToSize)
{
    // Not blocking: opening a pipe that took a file's place would wait for a
    // writer for ever.
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(error);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Fail(error);
    if (!S_ISREG(info.st_mode)) {
        // Only files have an end to read to.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return Fail(error);
    }
    if (mode)
        *mode = int(info.st_mode & 07777);
    if (largest >= 0 && info.st_size > largest) {
        errno = EFBIG;
        return Fail(error);
    }
    // One byte more than the size, for the read that finds the end: the
    // buffer grows (and is copied) only when the file grew meanwhile.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    Prefault(bytes.data(), bytes.size());
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(4096, bytes.size() / 2));
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        if (got == 0)
            break;
        filled += got;
        if (upToSize && filled >= info.st_size)
            break;
    }
    bytes.truncate(filled);
    *content = std::move(bytes);
    return true;
}

// Writes over the file from its start and cuts what is left of the old bytes.
// The file is never truncated to zero first: on ext4 that makes the close wait
// for the data to reach the disk (the replace-by-truncate heuristic).
bool WriteWholeFile(const QString& path, QByteArrayView content, int* error)
{
    Fd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(error);
    if (!WriteAll(fd.get(), content.data(), content.size()) || ::ftruncate(fd.get(), content.size()) != 0)
        return Fail(error);
    if (!fd.Close())
        return Fail(error);
    return true;
}

bool CreateNewFile(const QString& path, QByteArrayView content, int* error)
{
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid())
        return Fail(error);
    if (WriteAll(fd.get(), content.data(), content.size()) && fd.Close())
        return true;
    Fail(error);
    ::unlink(name.constData()); // a cut-off copy is no backup
    return false;
}

bool CopyFileReplacing(const QString& from, const QString& to, int* error)
{
    Fd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return Fail(error);
    Fd out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out.valid())
        return Fail(error);
    // Let the kernel copy (or share the blocks) where it can.
    for (;;) {
        const ssize_t copied = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return out.Close() || Fail(error);
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            break; // not offered here: copy by hand from where it stopped
        return Fail(error);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        if (got == 0)
            break;
        if (!WriteAll(out.get(), buffer, got))
            return Fail(error);
    }
    return out.Close() || Fail(error);
}

bool MakePath(const QString& path, int* error)
{
    const QByteArray name = QFile::encodeName(path);
    for (qsizetype end = 1; end <= name.size(); ++end) {
        if (end < name.size() && name[end] != '/')
            continue;
        const QByteArray level = name.left(end);
        struct stat info {};
        if (::stat(level.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                errno = ENOTDIR;
                return Fail(error);
            }
            continue;
        }
        if (::mkdir(level.constData(), 0777) != 0 && errno != EEXIST)
            return Fail(error);
    }
    return true;
}

int FileMode(const QString& path, int* error)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        Fail(error);
        return -1;
    }
    return int(info.st_mode & 07777);
}

bool SetFileMode(const QString& path, int mode, int* error)
{
    if (::chmod(QFile::encodeName(path).constData(), mode_t(mode)) != 0)
        return Fail(error);
    return true;
}

} // namespace tess
