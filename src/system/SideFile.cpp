#include "system/SideFile.h"

#include "system/Descriptor.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

namespace tess {

using namespace detail;

bool TSideFile::Create(const QString& path, int* error)
{
    Discard();
    QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    // A short name of its own: the final name may be too long to extend.
    name = name.left(slash + 1) + ".tess-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(error);
    m_fd = fd;
    m_name = name;
    return true;
}

bool TSideFile::Write(QByteArrayView data, int* error)
{
    return WriteAll(m_fd, data.data(), data.size()) || Fail(error);
}

bool TSideFile::Finish(const FileStamp& like, bool sync, int* error)
{
    // The owner first: changing it clears the set-id bits. Where the owner
    // may not be given away, the group alone may still be allowed.
    if (::fchown(m_fd, uid_t(like.owner), gid_t(like.group)) != 0)
        (void)::fchown(m_fd, uid_t(-1), gid_t(like.group));
    if (::fchmod(m_fd, mode_t(like.mode)) != 0)
        return Fail(error);
    if (sync && ::fdatasync(m_fd) != 0)
        return Fail(error);
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || Fail(error);
}

bool TSideFile::Place(const QString& path, bool replace, int* error)
{
    const QByteArray target = QFile::encodeName(path);
    if (replace) {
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
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
    m_name.clear();
}

} // namespace tess
