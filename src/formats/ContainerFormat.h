#pragma once

#include "formats/ContainerFields.h"
#include "formats/FormatError.h"
#include "formats/RowRecords.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

class QIODevice;

namespace tess {

// Format ids of the containers this program writes.
inline constexpr int kReplacementContainerVersion = 155;
inline constexpr int kFullStateVersion = 175;
// A full state container whose list is of layout 182 (names that hold the
// separator byte); its readers skip the list's signature unread, so the
// layout needs an id of its own.
inline constexpr int kCountedFullStateVersion = 185;
// The id ReadContainerVersion gives a file without signature.
inline constexpr int kNoSignature = -1;
// The number field that ends the rows of a full state container.
inline constexpr char kFullStateMarker[] = "-2";

// The list part of a full state container: the layout of its node records.
// clang-format off
enum class TListLayout { Layout152, Layout172, Layout182 };
// clang-format on

// What a container's signature tells of its contents: the format id, the
// format of its rows and, for a full state container, the layout of the
// list that follows them.
struct TContainerLayout {
    int id = kNoSignature;
    TRowFormat rows = TRowFormat::VersionLess;
    bool fullState = false;
    TListLayout list = TListLayout::Layout152;
};

// Reads the signature of a freshly opened container (none makes it a
// version-less one) and leaves the file at offset 11, where the rows of the
// formats with a signature start. The error is a format this program does
// not know, told as an error parsing fileName.
TReadResult<TContainerLayout> ReadContainerLayout(QIODevice& file, const QString& fileName);

// One line of a version-less container: the bytes up to and including the
// next line feed, without the bytes below 32 (carriage returns, tabs and the
// other control bytes). atEnd is set when the file ended before a line feed;
// the file ends at the size it has now.
struct TTextLine {
    QByteArray text;
    bool atEnd = false;
};
TTextLine ReadTextLine(QIODevice& file);

// A damaged container that a reader cannot go on with (a negative length, a
// length larger than the file, a failed read). ReadRowRecords turns it into
// a fault, which the load command gives to the exception reporter.
class TContainerFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of one stored text: length bytes from the file's position. A
// length of -2 (the end of the file came first) gives no bytes; bytes missing
// at the end of the file read as zero bytes. A negative length, or one larger
// than the whole file (which could never have been written, and would ask for
// a huge allocation), throws TContainerFault.
QByteArray ReadStoredText(QIODevice& file, qint64 fileSize, qint32 length);

// The texts of the reader messages.
QString InvalidContainerComment(const QString& version);
inline constexpr char kInvalidContainerMessage[] = "Invalid Tessarin-32 container file.";
inline constexpr char kReadyStatus[] = "Ready.";

} // namespace tess
