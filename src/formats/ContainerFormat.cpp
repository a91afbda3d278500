/*
 * Maps a container's signature to the layout of its contents and reads the raw texts inside.
 * ReadContainerLayout comes first, on a freshly opened file, and returns either a table entry or a
 * format error. The two text readers then work from the file's current position: ReadTextLine
 * reports the end through atEnd, while ReadStoredText throws TContainerFault on damage.
 */
#include "formats/ContainerFormat.h"

#include <QIODevice>

namespace tess {

namespace {

// Every format id the Load command reads.
constexpr TContainerLayout kLayouts[] = {
    {kNoSignature, TRowFormat::VersionLess, false, TListLayout::Layout152},
    {100, TRowFormat::Rows100, false, TListLayout::Layout152},
    {150, TRowFormat::Rows150, false, TListLayout::Layout152},
    {151, TRowFormat::Rows151, false, TListLayout::Layout152},
    {152, TRowFormat::Rows152, false, TListLayout::Layout152},
    {153, TRowFormat::Rows153, false, TListLayout::Layout152},
    {154, TRowFormat::Rows154, false, TListLayout::Layout152},
    {155, TRowFormat::Rows155, false, TListLayout::Layout152},
    {157, TRowFormat::Rows151, true, TListLayout::Layout152},
    {170, TRowFormat::Rows152, true, TListLayout::Layout152},
    {172, TRowFormat::Rows152, true, TListLayout::Layout172},
    {173, TRowFormat::Rows153, true, TListLayout::Layout172},
    {174, TRowFormat::Rows154, true, TListLayout::Layout172},
    {175, TRowFormat::Rows155, true, TListLayout::Layout172},
    {kCountedFullStateVersion, TRowFormat::Rows155, true, TListLayout::Layout182},
};

} // namespace

TReadResult<TContainerLayout> ReadContainerLayout(QIODevice& file, const QString& fileName)
{
    const int version = ReadContainerVersion(file);
    for (const TContainerLayout& layout : kLayouts) {
        // A file without signature yields -1, which equals kNoSignature and so matches the first
        // entry; an id not in the table falls through to the error.
        if (layout.id == version) {
            file.seek(kSignatureSize);
            return layout;
        }
    }
    return UnknownFormatError(fileName);
}

TTextLine ReadTextLine(QIODevice& file)
{
    TTextLine line;
    // Never past the size the file had when opened: a device without end
    // (a character device, a file still growing) cannot make a line endless.
    const qint64 left = file.size() - file.pos();
    if (left <= 0) {
        line.atEnd = true;
        return line;
    }
    const QByteArray raw = file.readLine(left + 1); // the size counts a terminator
    // Taken from the raw bytes, because the loop below drops the line feed along with the other
    // control bytes.
    line.atEnd = !raw.endsWith('\n');
    line.text.reserve(raw.size());
    for (const char byte : raw) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would be
        // dropped too.
        if (quint8(byte) >= 32)
            line.text.append(byte);
    }
    return line;
}

QByteArray ReadStoredText(QIODevice& file, qint64 fileSize, qint32 length)
{
    // Must come before the negative check, which would otherwise throw for -2 as well.
    if (length == -2)
        return {};
    if (length < 0)
        throw TContainerFault("Invalid text length " + std::to_string(length) + " in container.");
    // Checked before the buffer is allocated, and against the whole file rather than the bytes
    // left.
    if (length > fileSize)
        throw TContainerFault("Text length " + std::to_string(length) + " exceeds the container size.");
    // Filled with zeros beforehand, so a short read leaves zeros at the end: 6 bytes read of 10
    // leave 4. Only a negative result counts as a read error.
    QByteArray bytes(length, '\0');
    if (length > 0 && file.read(bytes.data(), length) < 0)
        throw TContainerFault("Read error in container.");
    return bytes;
}

QString InvalidContainerComment(const QString& version)
{
    return QStringLiteral("The container was identified as being created by version ") + version
           + QStringLiteral(" of Tessarin. Neithertheless it contains an error and cannot be loaded entirely.");
}

} // namespace tess
