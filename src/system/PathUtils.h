#pragma once

#include <QString>

namespace tess {

// The path with one trailing '/'; an empty path gives "/"; a path that
// already ends in '/' is returned as it is.
QString AddPathDelimiter(const QString& path);

// The path without its last character when that is '/'; otherwise as it is.
QString RemovePathDelimiter(const QString& path);

// The drive part of a path: "/" for an absolute path (the one root of this
// platform), an empty text otherwise.
QString DrivePart(const QString& path);

// True for the text of the root itself.
inline bool IsDriveRoot(const QString& path)
{
    return path == QLatin1String("/");
}

} // namespace tess
