#pragma once

#include <QFile>
#include <QString>

namespace tess {

// Opens path for reading into file, never waiting: a pipe, socket or device
// named in a file's place would otherwise block the open (or the reads) for
// ever. Only a regular file is opened; false with errno set otherwise
// (EISDIR for a folder, EINVAL for the others) and on every failure.
bool OpenRegularFileForReading(QFile& file, const QString& path);

} // namespace tess
