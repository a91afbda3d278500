#pragma once

#include <QString>

#include <vector>

namespace tess {

// An entry of a directory that a scan can use: a file (a regular file or a
// link to one) or a directory (not a link).
struct TDirEntry {
    QString name;
    bool isDirectory = false;
};

// Replaces entries with those of the directory, in the order the system gives
// them; "." and ".." are left out, hidden ones kept. Links to directories,
// dangling links, pipes, sockets and devices are left out too. A directory
// that does not exist or may not be read gives no entry; any other failure
// returns false with errno in *error.
bool ReadDirectory(const QString& directory, std::vector<TDirEntry>& entries, int* error);

} // namespace tess
