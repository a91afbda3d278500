#pragma once

#include <QString>

#include <functional>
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

// An entry as a browser shows it: a link counts as what it leads to.
struct TBrowseEntry {
    QString name;
    bool isDirectory = false;
    bool isFile = false; // a regular file
    qint64 size = -1;    // a file's size, when measured
};

// Calls visit for each entry of the directory ("." and ".." left out, hidden
// ones kept), with names that keep their exact bytes, until visit returns
// false. False, with errno in *error, when the directory cannot be read.
// With measure, links are not followed (a link is then neither directory nor
// file) and each file's size is read.
bool BrowseDirectory(const QString& directory, const std::function<bool(const TBrowseEntry&)>& visit,
                     int* error = nullptr, bool measure = false);

} // namespace tess
