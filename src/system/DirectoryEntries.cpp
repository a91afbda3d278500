/*
 * Lists a single directory level with opendir and readdir, leaving out "." and ".." and keeping
 * the order readdir gives. ReadDirectory gathers subdirectories and regular files into a vector
 * and treats a missing or unreadable directory as an empty one. BrowseDirectory hands entries one
 * by one to a callback, which also sees those that are neither file nor directory, and fails
 * whenever the directory cannot be opened.
 */
#include "system/DirectoryEntries.h"

#include "system/FileNames.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tess {

bool ReadDirectory(const QString& directory, std::vector<TDirEntry>& entries, int* error, int* skipped)
{
    entries.clear();
    DIR* dir = ::opendir(EncodeFileName(directory).constData());
    if (!dir) {
        const int code = errno;
        switch (code) {
        case ENOENT:
        case ENOTDIR:
            return true; // nothing there to find
        case EACCES:
        case EPERM:
        case ELOOP:
        case ENAMETOOLONG:
            // Something is there that cannot be read: the caller says so
            // and goes on with the rest.
            if (skipped)
                *skipped = code;
            return true;
        // Other codes, such as EMFILE when descriptors run out, fail the call. Here error must not
        // be null, while skipped may be.
        default:
            *error = code;
            return false;
        }
    }
    const int fd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        struct stat info;
        // Some file systems leave d_type unknown; the stat settles it without following links, so
        // a link to a directory stays a link and is dropped below.
        if (type == DT_UNKNOWN) {
            if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG
                                                : S_ISLNK(info.st_mode)   ? DT_LNK
                                                                          : DT_UNKNOWN;
        }
        // Links, pipes, sockets and devices are left out: a pipe or a
        // device could block the replacements for ever.
        if (type != DT_DIR && type != DT_REG)
            continue;
        entries.push_back({DecodeFileName(name), type == DT_DIR});
    }
    // Taken before closedir, which may change errno. After a failure the entries read so far stay
    // in the vector.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        *error = readError;
        return false;
    }
    return true;
}

bool BrowseDirectory(const QString& directory, const std::function<bool(const TBrowseEntry&)>& visit, int* error,
                     bool measure)
{
    DIR* dir = ::opendir(EncodeFileName(directory).constData());
    if (!dir) {
        if (error)
            *error = errno;
        return false;
    }
    const int fd = ::dirfd(dir);
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        TBrowseEntry item;
        unsigned char type = entry->d_type;
        // Measuring stats each entry without following links, so a link counts as neither file nor
        // directory and its size is not set. Without measuring, a link takes the type of its
        // target.
        if (measure) {
            struct stat info;
            if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_REG)
                item.size = qint64(info.st_size);
        } else if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat info;
            // A dangling link, or an entry gone meanwhile, is neither.
            type = DT_UNKNOWN;
            if (::fstatat(fd, name, &info, 0) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        item.isDirectory = type == DT_DIR;
        item.isFile = type == DT_REG;
        item.name = DecodeFileName(name);
        // A visitor that returns false ends the walk early; readError is still 0, so the result is
        // true.
        if (!visit(item))
            break;
    }
    ::closedir(dir);
    if (readError != 0) {
        if (error)
            *error = readError;
        return false;
    }
    return true;
}

} // namespace tess
