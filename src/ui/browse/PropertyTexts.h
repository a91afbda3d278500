#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// A size as the properties window shows it: bytes below 1024, else Kbytes,
// Mbytes or Gbytes of 1024, 1024000 and 1024000000 bytes with two decimals,
// followed by the bytes in parentheses ("1.50 Kbytes (1536 bytes)").
QString FormatFolderSize(qint64 bytes);

// A time stamp at the two-second precision of the old file dates, as
// "dddd, d MMMM, yyyy (long time)" in the user's locale; empty when the time
// is not valid or outside the years such a date holds (1980 to 2107).
QString FormatFolderTime(const QDateTime& time);

// The line under the size: "in N file(s) and M subdir(s).".
QString FormatFolderCounts(qint64 files, qint64 folders);

} // namespace tess
