#include "system/FileIo.h"

#include "system/Descriptor.h"
#include "system/FileNames.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

static_assert(kOwnerWritable == S_IWUSR);

using namespace detail;

namespace {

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

FileStamp detail::StampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.accessedNs = qint64(info.st_atim.tv_sec) * 1000000000 + info.st_atim.tv_nsec;
    stamp.mode = int(info.st_mode & 07777);
    stamp.owner = uint(info.st_uid);
    stamp.group = uint(info.st_gid);
    return stamp;
}

namespace {

struct ReadRequest {
    qint64 largest = -1;
    bool upToSize = false;
    bool stopAtZero = false;
};

// Large files looked at for zero bytes are read in pieces of this size, each
// looked at while it is fresh in the cache.
constexpr qsizetype kZeroCheckPiece = 1 << 20;

// Whether a buffer can take size bytes without growing, and with at most a
// quarter of its room lying idle (or a little, for a small file).
bool FitsWell(const QByteArray& buffer, qsizetype size)
{
    constexpr qsizetype kSmall = 64 * 1024;
    return buffer.isDetached() && buffer.capacity() >= size && buffer.capacity() <= qMax(kSmall, size + size / 4);
}

bool ReadOpen(const QString& path, QByteArray* content, struct stat* info, const ReadRequest& request,
              bool* zeroFound, int* error)
{
    // Not blocking: opening a pipe that took a file's place would wait for a
    // writer for ever.
    Fd fd(::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(error);
    if (::fstat(fd.get(), info) != 0)
        return Fail(error);
    if (!S_ISREG(info->st_mode)) {
        // Only files have an end to read to.
        errno = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
        return Fail(error);
    }
    if (request.largest >= 0 && info->st_size > request.largest) {
        errno = EFBIG;
        return Fail(error);
    }
    const qsizetype size = qsizetype(info->st_size);
    const bool inPieces = request.stopAtZero && size > kZeroCheckPiece;
    // One byte more than the size, for the read that finds the end: the
    // buffer grows (and is copied) only when the file grew meanwhile. Read in
    // pieces, a binary file must not have all its pages touched.
    QByteArray bytes = std::move(*content);
    if (FitsWell(bytes, size + 1)) {
        bytes.resize(size + 1); // its pages are there already
    } else {
        bytes = QByteArray(size + 1, Qt::Uninitialized);
        if (!inPieces)
            Prefault(bytes.data(), bytes.size());
    }
    qsizetype filled = 0;
    qsizetype checked = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(4096, bytes.size() / 2));
        const qsizetype room = bytes.size() - filled;
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size_t(inPieces ? qMin(room, kZeroCheckPiece) : room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        if (got == 0)
            break;
        filled += got;
        if (inPieces) {
            if (std::memchr(bytes.constData() + checked, 0, size_t(filled - checked))) {
                *zeroFound = true;
                break;
            }
            checked = filled;
        }
        if (request.upToSize && filled >= size)
            break;
    }
    bytes.truncate(filled);
    *content = std::move(bytes);
    return true;
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray* content, int* error, qint64 largest, FileStamp* stamp,
                   bool upToSize)
{
    struct stat info {};
    ReadRequest request;
    request.largest = largest;
    request.upToSize = upToSize;
    bool zero = false;
    if (!ReadOpen(path, content, &info, request, &zero, error))
        return false;
    if (stamp)
        *stamp = StampOf(info);
    return true;
}

bool ReadFileToChange(const QString& path, QByteArray* content, FileStamp* stamp, bool stopAtZero,
                      bool* zeroFound, int* error, qint64 largest)
{
    struct stat info {};
    ReadRequest request;
    request.stopAtZero = stopAtZero;
    request.largest = largest;
    *zeroFound = false;
    if (!ReadOpen(path, content, &info, request, zeroFound, error))
        return false;
    *stamp = StampOf(info);
    return true;
}

bool StampFile(const QString& path, FileStamp* stamp, int* error)
{
    struct stat info {};
    if (::stat(EncodeFileName(path).constData(), &info) != 0)
        return Fail(error);
    *stamp = StampOf(info);
    return true;
}

// Writes over the file from its start and cuts what is left of the old bytes.
// The file is never truncated to zero first: on ext4 that makes the close wait
// for the data to reach the disk (the replace-by-truncate heuristic).
bool WriteWholeFile(const QString& path, QByteArrayView content, int* error)
{
    Fd fd(::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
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
    const QByteArray name = EncodeFileName(path);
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
    Fd in(::open(EncodeFileName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return Fail(error);
    Fd out(::open(EncodeFileName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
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
    const QByteArray name = EncodeFileName(path);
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
    if (::stat(EncodeFileName(path).constData(), &info) != 0) {
        Fail(error);
        return -1;
    }
    return int(info.st_mode & 07777);
}

bool SetFileMode(const QString& path, int mode, int* error)
{
    if (::chmod(EncodeFileName(path).constData(), mode_t(mode)) != 0)
        return Fail(error);
    return true;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

void StampTimes(const FileStamp& stamp, struct timespec times[2])
{
    times[0] = {time_t(stamp.accessedNs / 1000000000), long(stamp.accessedNs % 1000000000)};
    times[1] = {time_t(stamp.modifiedNs / 1000000000), long(stamp.modifiedNs % 1000000000)};
}

} // namespace

bool SetFileTimes(const QString& path, const FileStamp& stamp, int* error)
{
    struct timespec times[2];
    StampTimes(stamp, times);
    return ::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0) == 0 || Fail(error);
}

bool SetFileTimes(int fd, const FileStamp& stamp, int* error)
{
    struct timespec times[2];
    StampTimes(stamp, times);
    return ::futimens(fd, times) == 0 || Fail(error);
}

bool RemoveFile(const QString& path, int* error)
{
    return ::unlink(EncodeFileName(path).constData()) == 0 || Fail(error);
}

} // namespace tess
