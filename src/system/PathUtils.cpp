/*
 * Plain text operations on '/' that never look at the disk.
 */
#include "system/PathUtils.h"

namespace tess {

QString AddPathDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString RemovePathDelimiter(const QString& path)
{
    // Only one '/' goes: "a//" gives "a/", and "/" gives an empty text.
    return path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

QString DrivePart(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
}

} // namespace tess
