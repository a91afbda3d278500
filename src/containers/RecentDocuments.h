#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// The platform's list of recently used documents: the freedesktop bookmark
// file "recently-used.xbel" under $XDG_DATA_HOME, which the desktop's file
// choosers and menus read.
QString RecentDocumentsFile();

// Records a use of fileName by this program in the bookmark file at
// xbelPath: an existing entry of the file gets the new time and this
// program's use counted, otherwise an entry is added. The other entries stay
// as they are. A file that cannot be read as a bookmark list is left
// untouched (false); the file is replaced whole, never left half written.
bool AddRecentDocument(const QString& xbelPath, const QString& fileName,
                       const QDateTime& when = QDateTime::currentDateTimeUtc());

} // namespace tess
