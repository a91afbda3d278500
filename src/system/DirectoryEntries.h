#pragma once

#include <QString>

#include <vector>

namespace tess {

// An entry of a directory that a scan can use: a regular file or a
// directory, neither of them a link.
struct TDirEntry {
    QString name;
    bool isDirectory = false;
};

// Replaces entries with those of the directory, in the order the system gives
// them; "." and ".." are left out, hidden ones kept. Links are left out, to
// files as to directories: what a folder holds is what is worked on, and a
// link could lead out of it (or back to an ancestor). Pipes, sockets and
// devices are left out too. A directory that is gone gives no entry; one that
// may not be read (no permission, a path too long) gives none either, with
// errno in *skipped (when given). Any other failure returns false with errno
// in *error.
bool ReadDirectory(const QString& directory, std::vector<TDirEntry>& entries, int* error, int* skipped = nullptr);

} // namespace tess
