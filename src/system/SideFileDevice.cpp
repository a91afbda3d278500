/*
 * Puts a save behind a QIODevice: Create picks the route, writes go to a side file or straight to
 * a special file, and Commit settles the result. A failed write is kept in m_error, so a caller
 * that overlooks it still gets it from Commit, which then does not place the side file. The order
 * is Create, writes, Commit; a new Create first drops whatever was pending.
 */
#include "system/SideFileDevice.h"

#include "system/FileIo.h"
#include "system/OpenFile.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

// What a new file of this process gets: 0666 less the umask, its own ids.
FileStamp NewFileStamp()
{
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    FileStamp stamp;
    stamp.mode = int(0666 & ~mask);
    stamp.owner = ::getuid();
    stamp.group = ::getgid();
    return stamp;
}

} // namespace

TSideFileDevice::~TSideFileDevice()
{
    close();
}

int TSideFileDevice::Create(const QString& fileName)
{
    close();
    // A link stays a link: the file it leads to is the one replaced.
    const QFileInfo info(fileName);
    // A link that leads nowhere fails exists(), so its own name is the target and the link itself
    // is replaced.
    m_target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : fileName;
    m_error = 0;
    if (info.exists() && !info.isFile() && !info.isDir()) {
        if (const int error = CreateForWriting(m_direct, m_target))
            return error;
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return 0;
    }
    FileStamp like;
    int error = 0;
    if (!StampFile(m_target, &like, &error)) {
        // A missing file is the one failure to go on from: it means a new file.
        if (error != ENOENT)
            return error;
        like = NewFileStamp();
    }
    if (!m_side.Create(m_target, like, &error))
        return error ? error : EIO;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return 0;
}

int TSideFileDevice::Commit()
{
    if (m_direct.isOpen()) {
        m_direct.close();
        QIODevice::close();
        return m_error;
    }
    if (!m_side.IsOpen())
        return m_error ? m_error : EBADF;
    int error = m_error;
    if (!error && m_side.Finish(false, &error) && m_side.Place(m_target, true, &error)) {
        QIODevice::close();
        return 0;
    }
    close();
    return error ? error : EIO;
}

void TSideFileDevice::close()
{
    m_side.Discard();
    m_direct.close();
    if (isOpen())
        QIODevice::close();
}

qint64 TSideFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 TSideFileDevice::writeData(const char* data, qint64 size)
{
    if (m_direct.isOpen()) {
        // Cleared so that a failure that sets no errno is reported as EIO, not as some older
        // error.
        errno = 0;
        const qint64 written = m_direct.write(data, size);
        if (written != size) {
            m_error = errno ? errno : EIO;
            errno = m_error;
            return -1;
        }
        return size;
    }
    int error = 0;
    if (!m_side.Write(QByteArrayView(data, size), &error)) {
        m_error = error ? error : EIO;
        errno = m_error;
        return -1;
    }
    return size;
}

} // namespace tess
