#pragma once

#include "system/FileIo.h"

#include <QByteArrayView>
#include <QString>

namespace tess {

enum class RewriteOutcome {
    Written,     // the file holds the new content
    Changed,     // another program changed or replaced the file since it was read: untouched
    Failed,      // nothing written, or the original bytes put back
    NotRestored, // the write failed and so did putting the original back
};

// Writes content over the file at path in place, so that its inode, links,
// owner and mode stay, if it is still the file read as original with stamp
// read. A read-only file is made writable only for the open. On a failed
// write the original bytes are written back and the file is cut to their
// size. *error receives errno of the failure (of the write, not of the
// restoring).
RewriteOutcome RewriteFile(const QString& path, QByteArrayView content, QByteArrayView original,
                           const FileStamp& read, int* error = nullptr);

} // namespace tess
