#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace tess {

// What identifies a file's state when it is read: a write later checks that
// it is still the same file, unchanged.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 accessedNs = 0; // before the read: reading may move it
    int mode = 0; // permission bits
    uint owner = 0;
    uint group = 0;

    bool SameState(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modifiedNs == other.modifiedNs;
    }
};

// Whole-file reads, writes and copies on the system calls, so that a failure
// leaves its errno for the user's report. Each returns false on failure and
// stores errno in *error (when given).

// Reads the whole file while holding an exclusive advisory lock on it, so that
// no cooperating program writes it meanwhile. Fails when the file is locked.
// Only regular files are read (EISDIR, EINVAL for others). A file larger
// than largest (when not negative) is not read: EFBIG.
// stamp, when given, receives the file's stamp as it was opened. With
// upToSize, reading stops at the size the file had when opened (one read
// less per file); otherwise it goes on to the end, should the file have
// grown.
// Both read into the room content already has when it is its own and fits
// the file well (a buffer handed back for the next file), and into a new
// buffer otherwise.
bool ReadWholeFile(const QString& path, QByteArray* content, int* error = nullptr, qint64 largest = -1,
                   FileStamp* stamp = nullptr, bool upToSize = false);

// Reads a file that is to be changed: as ReadWholeFile, with its stamp. With
// stopAtZero the read ends at the first zero byte (*zeroFound then true), so
// that a large binary file is not read (nor its pages touched) in full.
bool ReadFileToChange(const QString& path, QByteArray* content, FileStamp* stamp, bool stopAtZero,
                      bool* zeroFound, int* error = nullptr, qint64 largest = -1);

// The stamp of the file at path as it is now (links followed).
bool StampFile(const QString& path, FileStamp* stamp, int* error = nullptr);

// Writes content into the file in place: an existing file keeps its inode and
// links. Fails, before writing anything, on a file another program holds
// locked. Creates the file when missing.
bool WriteWholeFile(const QString& path, QByteArrayView content, int* error = nullptr);

// Creates the file, which must not exist yet (EEXIST otherwise), with content.
// A file that could not be written whole is removed again.
bool CreateNewFile(const QString& path, QByteArrayView content, int* error = nullptr);

// Copies the bytes of a file to another name, replacing a file of that name.
bool CopyFileReplacing(const QString& from, const QString& to, int* error = nullptr);

// Creates every missing directory of path, level by level.
bool MakePath(const QString& path, int* error = nullptr);

// Unix permission bits of a file (the st_mode & 07777), or -1 with *error.
int FileMode(const QString& path, int* error = nullptr);
// The bit of those that lets the owner write the file.
inline constexpr int kOwnerWritable = 0200;
bool SetFileMode(const QString& path, int mode, int* error = nullptr);

// A write over the file-size limit then fails with EFBIG instead of killing
// the process. Called once in main().
void IgnoreFileSizeSignal();

// Gives the file (links followed) the access and modification times of the
// stamp.
bool SetFileTimes(const QString& path, const FileStamp& stamp, int* error = nullptr);
// The same for an open file.
bool SetFileTimes(int fd, const FileStamp& stamp, int* error = nullptr);

// Removes a file (not a directory).
bool RemoveFile(const QString& path, int* error = nullptr);

} // namespace tess
