#pragma once

#include "system/FileIo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tess {

// A new file written beside the name it is meant for and put there only when
// it is complete: a failure leaves nothing behind, and whatever stands at the
// name (a link too) is replaced, never written through. It stays private
// (0600) until it is given the permissions it is to have.
class TSideFile {
public:
    TSideFile() = default;
    ~TSideFile() { Discard(); }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;

    // Creates the side file in the folder of path. Each returns false with
    // errno in *error on failure.
    bool Create(const QString& path, int* error = nullptr);
    bool Write(QByteArrayView data, int* error = nullptr);
    // The permission bits of like, and its owner and group where the
    // process may set them; with sync, its data reach the disk first.
    bool Finish(const FileStamp& like, bool sync, int* error = nullptr);
    // Puts the file at path (in the folder it was created in): replacing
    // what stands there, or else failing with EEXIST when the name is taken.
    bool Place(const QString& path, bool replace, int* error = nullptr);
    // Removes the side file, unless it was placed.
    void Discard();
    bool IsOpen() const { return !m_name.isEmpty(); }

private:
    QByteArray m_name; // of the side file, while it is one
    int m_fd = -1;
};

} // namespace tess
