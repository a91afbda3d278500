#pragma once

#include <QFile>
#include <QString>

namespace tess {

// Opens a QFile on the exact bytes of a path (see FileNames.h): Qt's own
// opening would replace the bytes of a name that is not UTF-8. The file must
// not be open yet. Returns 0 on success, else the system error. Files are
// opened for reading by OpenRegularFileForReading.

// For writing, created or emptied first; unbuffered, so that a failing write
// is seen where it happens.
int CreateForWriting(QFile& file, const QString& path);

} // namespace tess
