#include "system/SideFile.h"

#include "system/Descriptor.h"
#include "system/FileNames.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>

namespace tess {

using namespace detail;

namespace {

// An anonymous file is given its name through its descriptor's link.
bool DescriptorLinks()
{
    static const bool present = ::access("/proc/self/fd", X_OK) == 0;
    return present;
}

QByteArray SideName(const QByteArray& folder)
{
    return folder + ".tess-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Gives the anonymous file open at fd the free name side, beside target.
bool LinkAside(int fd, const QByteArray& folder, QByteArray* side)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *side = SideName(folder);
        if (::linkat(AT_FDCWD, link.constData(), AT_FDCWD, side->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

TSideFile::TSideFile(TSideFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_fd(other.m_fd), m_anonymous(other.m_anonymous)
{
    other.m_name.clear();
    other.m_fd = -1;
    other.m_anonymous = false;
}

TSideFile& TSideFile::operator=(TSideFile&& other) noexcept
{
    if (this != &other) {
        Discard();
        m_name = std::move(other.m_name);
        m_fd = other.m_fd;
        m_anonymous = other.m_anonymous;
        other.m_name.clear();
        other.m_fd = -1;
        other.m_anonymous = false;
    }
    return *this;
}

bool TSideFile::Create(const QString& path, const FileStamp& like, int* error)
{
    Discard();
    const QByteArray name = EncodeFileName(path);
    // A short name of its own: the final name may be too long to extend.
    const QByteArray folder = name.left(name.lastIndexOf('/') + 1);
    // No set-id bits before the owner is right.
    const mode_t mode = mode_t(like.mode) & 0777;
    // Without a name until it is placed, where the file system allows: a
    // program killed meanwhile leaves nothing behind.
    int fd = -1;
    if (DescriptorLinks())
        fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    QByteArray side = folder.isEmpty() ? QByteArray("./") : folder;
    m_anonymous = fd >= 0;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        side = SideName(folder);
        fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return Fail(error);
    }
    if (fd < 0)
        return Fail(error);
    m_fd = fd;
    m_name = side;
    // Owner and group before the first byte: the copy is never readable by
    // others than the original. Where the owner may not be given away, the
    // group alone may still be allowed.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        Fail(error);
        Discard();
        return false;
    }
    if (info.st_uid != uid_t(like.owner) || info.st_gid != gid_t(like.group)) {
        if (::fchown(fd, uid_t(like.owner), gid_t(like.group)) != 0)
            (void)::fchown(fd, uid_t(-1), gid_t(like.group));
        info.st_mode = 0; // changing the owner clears the set-id bits: set them again
    }
    if (int(info.st_mode & 07777) != like.mode && ::fchmod(fd, mode_t(like.mode)) != 0) {
        Fail(error);
        Discard();
        return false;
    }
    return true;
}

bool TSideFile::Write(QByteArrayView data, int* error)
{
    return WriteAll(m_fd, data.data(), data.size()) || Fail(error);
}

bool TSideFile::KeepTimes(const FileStamp& stamp, int* error)
{
    return SetFileTimes(m_fd, stamp, error);
}

bool TSideFile::Finish(bool sync, int* error)
{
    if (sync && ::fdatasync(m_fd) != 0)
        return Fail(error);
    // An anonymous file lives as long as its descriptor: closed once placed.
    if (m_anonymous)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || Fail(error);
}

bool TSideFile::Place(const QString& path, bool replace, int* error)
{
    const QByteArray target = EncodeFileName(path);
    if (m_anonymous) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, link.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST || !replace)
                return Fail(error);
            // The name is taken: named beside it first, then put over it in
            // one step.
            QByteArray side;
            if (!LinkAside(m_fd, m_name, &side))
                return Fail(error);
            if (::rename(side.constData(), target.constData()) != 0) {
                Fail(error);
                ::unlink(side.constData());
                return false;
            }
        }
        // Local file systems, the ones with anonymous files, report write
        // failures at the writes, not at the close.
        ::close(m_fd);
        m_fd = -1;
        m_anonymous = false;
    } else if (replace) {
        if (::rename(m_name.constData(), target.constData()) != 0)
            return Fail(error);
    } else if (::renameat2(AT_FDCWD, m_name.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return Fail(error);
        // A file system without the flag: a hard link claims the name just
        // as atomically.
        if (::link(m_name.constData(), target.constData()) != 0)
            return Fail(error);
        ::unlink(m_name.constData());
    }
    m_name.clear();
    return true;
}

void TSideFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_name.isEmpty() && !m_anonymous)
        ::unlink(m_name.constData());
    m_name.clear();
    m_anonymous = false;
}

} // namespace tess
