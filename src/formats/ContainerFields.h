#pragma once

#include "formats/FormatError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

namespace tess {

// Byte conventions shared by the containers and the selection tree files:
// the separator, the 11-byte signature and the readers of number and text
// fields.

// Ends every number field and separates the fields of a node record.
inline constexpr char kFieldSeparator = char(0xBF);
inline constexpr char kSignaturePrefix[] = "Tess32v";
inline constexpr qsizetype kSignaturePrefixSize = 7;
inline constexpr qsizetype kSignatureSize = 11;

// Where a newer release of the program can be found; ends the "too old" comment.
inline constexpr char kProductWebAddress[] = "https://www.orbelin.example/tessarin32/";

// "Tess32v" followed by the version as four decimal digits: "Tess32v0172".
QByteArray ContainerSignature(int version);

// The version named by the first 11 bytes of a file, or none when they do
// not begin with "Tess32v" (or are fewer than 11). Each of the four bytes
// after the prefix counts as its code less the code of "0", so a damaged
// signature names some unknown version rather than none.
std::optional<int> SignatureVersion(const QByteArray& head);

// Reads the first 11 bytes of a freshly opened file (from its current
// position) and returns the version they name, -1 when there is none or
// the read fails.
int ReadContainerVersion(QIODevice& file);

// The comment of the refusal of a format this program does not know.
QString TooOldComment();
// That refusal, for the file of the given name.
TFormatError UnknownFormatError(const QString& fileName);

// Reads the number and text fields of an open file from its current
// position, one byte at a time (the device buffers). The size is taken once,
// when the reader is made: the file does not change while it is read.
// A failed read ends the reading for good: AtEnd() turns true and Failed()
// tells it apart from the real end, so no loop can spin on a broken device.
class TFieldReader {
public:
    explicit TFieldReader(QIODevice& device);

    // One number field: an optional "-", decimal digits, the separator.
    // -2 when the end of the file is reached on the way (even when the byte
    // that reached it was the separator), when there are no digits or when
    // the value does not fit 32 bits; -1 at any other byte, which stays
    // consumed.
    qint32 ReadNumberField();

    // The bytes up to the next separator, which is consumed and not part of
    // the field; at the end of the file, what was read so far.
    QByteArray ReadField();

    // Exactly count bytes; none when count is negative or more than the
    // file has left (nothing is read then), or when the read fails.
    std::optional<QByteArray> ReadBytes(qint64 count);
    // One byte, which must be the separator; false (the byte stays
    // consumed) otherwise or at the end of the file.
    bool ReadSeparator();

    bool AtEnd() const;
    qint64 Position() const;
    qint64 Size() const { return m_size; }
    // The position as a percentage of the size, 0..100.
    int Percent() const;

    bool Failed() const { return m_failed; }
    // The system error code of the failed read (0 when it gave none).
    int ErrorCode() const { return m_error; }

private:
    bool ReadByte(char& byte);

    QIODevice& m_device;
    qint64 m_size = 0;
    bool m_failed = false;
    int m_error = 0;
};

} // namespace tess
