#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

// What one look at a path tells, links followed.
struct TPathStatus {
    bool isDirectory = false;
    bool isFile = false; // a regular file
    int mode = -1; // the permission bits (st_mode & 07777)
    // Which file it is: the same for every name of one file.
    quint64 device = 0;
    quint64 inode = 0;
};

// Looks at what the path names. Returns false, with errno in *error (when
// given), when there is nothing there or it may not be looked at; *status is
// then left alone.
bool LookUpPath(const QString& path, TPathStatus* status, int* error = nullptr);

// True when the path names a directory (links followed).
bool IsDirectory(const QString& path);
// True when the path names a regular file (links followed).
bool IsRegularFile(const QString& path);

} // namespace tess
