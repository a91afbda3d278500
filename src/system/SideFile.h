#pragma once

#include "system/FileIo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tess {

// A new file written beside the name it is meant for and put there only when
// it is complete: a failure leaves nothing behind (nor does a kill, where the
// file system has anonymous files), and whatever stands at the name (a link
// too) is replaced, never written through.
class TSideFile {
public:
    TSideFile() = default;
    ~TSideFile() { Discard(); }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;
    // A side file may be written on one thread and placed on another.
    TSideFile(TSideFile&& other) noexcept;
    TSideFile& operator=(TSideFile&& other) noexcept;

    // Creates the side file in the folder of path, with the permission bits
    // of like, and its owner and group where the process may set them. Each
    // returns false with errno in *error on failure.
    bool Create(const QString& path, const FileStamp& like, int* error = nullptr);
    bool Write(QByteArrayView data, int* error = nullptr);
    // Gives the file the access and modification times of the stamp (after
    // the last write).
    bool KeepTimes(const FileStamp& stamp, int* error = nullptr);
    // Closes the file; with sync, its data reach the disk first.
    bool Finish(bool sync, int* error = nullptr);
    // Puts the file at path (in the folder it was created in): replacing
    // what stands there, or else failing with EEXIST when the name is taken.
    bool Place(const QString& path, bool replace, int* error = nullptr);
    // Removes the side file, unless it was placed.
    void Discard();
    bool IsOpen() const { return !m_name.isEmpty(); }

private:
    // Of the side file, while it is one; of its folder while it is anonymous.
    QByteArray m_name;
    int m_fd = -1;
    bool m_anonymous = false;
};

} // namespace tess
