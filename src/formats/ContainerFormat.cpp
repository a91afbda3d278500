#include "formats/ContainerFormat.h"

#include <QIODevice>

namespace tess {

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
    line.atEnd = !raw.endsWith('\n');
    line.text.reserve(raw.size());
    for (const char byte : raw) {
        if (quint8(byte) >= 32)
            line.text.append(byte);
    }
    return line;
}

QByteArray ReadStoredText(QIODevice& file, qint64 fileSize, qint32 length)
{
    if (length == -2)
        return {};
    if (length < 0)
        throw TContainerFault("Invalid text length " + std::to_string(length) + " in container.");
    if (length > fileSize)
        throw TContainerFault("Text length " + std::to_string(length) + " exceeds the container size.");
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
