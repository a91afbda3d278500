#include "system/InPlaceWrite.h"

#include "system/Descriptor.h"
#include "system/FileNames.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>

namespace tess {

using namespace detail;

namespace {

// Opens the file for writing; a file without the owner's write bit gets it
// for the open only, so that a kill afterwards leaves its mode as it was.
int OpenForWriting(const QByteArray& name, int mode)
{
    constexpr int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (mode & S_IWUSR)
        return ::open(name.constData(), flags);
    if (::chmod(name.constData(), mode_t(mode | S_IWUSR)) != 0)
        return -1;
    const int fd = ::open(name.constData(), flags);
    const int saved = errno;
    if (fd >= 0)
        ::fchmod(fd, mode_t(mode));
    else
        ::chmod(name.constData(), mode_t(mode));
    errno = saved;
    return fd;
}

bool PutBack(int fd, QByteArrayView original)
{
    qsizetype done = 0;
    while (done < original.size()) {
        const ssize_t written = ::pwrite(fd, original.data() + done, size_t(original.size() - done), off_t(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return ::ftruncate(fd, off_t(original.size())) == 0;
}

} // namespace

RewriteOutcome RewriteFile(const QString& path, QByteArrayView content, QByteArrayView original,
                           const FileStamp& read, int* error)
{
    const QByteArray name = EncodeFileName(path);
    Fd fd(OpenForWriting(name, read.mode));
    if (!fd.valid()) {
        Fail(error);
        return errno == ENOENT ? RewriteOutcome::Changed : RewriteOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        Fail(error);
        return RewriteOutcome::Failed;
    }
    if (!StampOf(info).SameState(read) || !S_ISREG(info.st_mode)) {
        if (error)
            *error = 0;
        return RewriteOutcome::Changed;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        Fail(error);
        return RewriteOutcome::Failed;
    }
    // Written over from the start and cut afterwards, never truncated to zero
    // first: on ext4 that makes the close wait for the data to reach the disk.
    // A result at least as long as the file (its size is the one read) leaves
    // nothing to cut.
    if (WriteAll(fd.get(), content.data(), content.size())
        && (content.size() >= read.size || ::ftruncate(fd.get(), off_t(content.size())) == 0)) {
        if (fd.Close())
            return RewriteOutcome::Written;
        Fail(error);
        return RewriteOutcome::NotRestored; // a late failure: what reached the file is unknown
    }
    Fail(error);
    if (PutBack(fd.get(), original) && fd.Close())
        return RewriteOutcome::Failed;
    return RewriteOutcome::NotRestored;
}

} // namespace tess
