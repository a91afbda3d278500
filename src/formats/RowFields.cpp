/*
 * Adds to the field reader what row records need: the separator check and texts read by length,
 * with failed reads thrown as TContainerFault.
 */
#include "formats/RowFields.h"

#include "formats/ContainerFormat.h"

#include <QIODevice>

namespace tess {

TRowFields::TRowFields(QIODevice& file) : file(file), fields(file) {}

bool TRowFields::RecordStarts()
{
    if (fields.AtEnd())
        return true;
    char byte = 0;
    // The end was ruled out above, so a failure means a read error, not a damaged record.
    if (!file.getChar(&byte))
        throw TContainerFault("Read error in container.");
    return byte == kFieldSeparator;
}

QByteArray TRowFields::StoredText(qint32 length)
{
    return ReadStoredText(file, fields.Size(), length);
}

QByteArray TRowFields::PlainText(qint32 length)
{
    // The whole stored length is read before the cut: five bytes "ab", zero, "cd" give "ab", and
    // the file stands at the next field.
    QByteArray text = StoredText(length);
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    return text;
}

void TRowFields::ThrowIfReadFailed() const
{
    if (fields.Failed())
        throw TContainerFault("Read error in container.");
}

TFormatError InvalidContainerError(const char* version)
{
    return {TFormatError::Report::Message, mkError, QLatin1String(kInvalidContainerMessage),
            InvalidContainerComment(QLatin1String(version)), QString()};
}

} // namespace tess
