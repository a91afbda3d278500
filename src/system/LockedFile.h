#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

// A file that one process at a time appends lines to, held under an
// exclusive advisory lock while it is open: a file that cannot be locked is
// another process's, still at work on it. Each line goes out in one write, so
// that a kill never leaves half of it.
class TLockedFile {
public:
    TLockedFile() = default;
    ~TLockedFile();
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    // Creates the file (which must not exist) or opens an existing one, and
    // locks it without waiting. False, with errno in *error (EWOULDBLOCK when
    // another holds it), on failure.
    bool Create(const QString& path, int* error = nullptr);
    bool OpenExisting(const QString& path, int* error = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    // The whole file as it is now.
    bool ReadAll(QByteArray* text, int* error = nullptr) const;
    bool Append(const QByteArray& line, int* error = nullptr);
    void Close();

    // Whether another holds the file at path locked.
    static bool IsHeld(const QString& path);
    // The whole file at path, locked or not.
    static bool ReadUnlocked(const QString& path, QByteArray* text, int* error = nullptr);

private:
    bool Open(const QString& path, int flags, int* error);
    static bool ReadFrom(int fd, QByteArray* text, int* error);
    int m_fd = -1;
};

} // namespace tess
