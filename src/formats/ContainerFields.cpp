/*
 * Writes and recognises container signatures and reads the separator-ended fields that follow
 * them. TFieldReader's methods take single bytes through ReadByte, while ReadBytes reads a block
 * directly; both record a device failure in m_failed and m_error. That flag is not reset, so AtEnd
 * stays true after a failure and loops built on it stop.
 */
#include "formats/ContainerFields.h"

#include <QIODevice>

#include <cerrno>
#include <limits>

namespace tess {

QByteArray ContainerSignature(int version)
{
    // Above 9999 the number would take five digits and the signature would outgrow kSignatureSize.
    Q_ASSERT(version >= 0 && version <= 9999);
    return QByteArray(kSignaturePrefix) + QByteArray::number(version).rightJustified(4, '0');
}

std::optional<int> SignatureVersion(const QByteArray& head)
{
    if (head.size() < kSignatureSize || !head.startsWith(kSignaturePrefix))
        return std::nullopt;
    int version = 0;
    // The digits "0172" build up as 0, 1, 17, 172. Bytes that are not digits are not refused here.
    for (qsizetype i = kSignaturePrefixSize; i < kSignatureSize; ++i)
        version = version * 10 + (quint8(head[i]) - '0');
    return version;
}

int ReadContainerVersion(QIODevice& file)
{
    const QByteArray head = file.read(kSignatureSize);
    return SignatureVersion(head).value_or(-1);
}

QString TooOldComment()
{
    return QStringLiteral("Your version of Tessarin is too old for this container. You may find the latest "
                          "release of Tessarin on the world wide web at ")
           + QLatin1String(kProductWebAddress);
}

TFormatError UnknownFormatError(const QString& fileName)
{
    return {TFormatError::Report::Message, mkError, QStringLiteral("Error parsing ") + fileName, TooOldComment(),
            QString()};
}

TFieldReader::TFieldReader(QIODevice& device)
    : m_device(device), m_size(device.size())
{
}

qint64 TFieldReader::Position() const
{
    return m_device.pos();
}

bool TFieldReader::AtEnd() const
{
    return m_failed || m_device.pos() >= m_size;
}

int TFieldReader::Percent() const
{
    if (m_size <= 0)
        return 100;
    return int(qBound(qint64(0), m_device.pos() * 100 / m_size, qint64(100)));
}

bool TFieldReader::ReadByte(char& byte)
{
    if (m_failed)
        return false;
    // Cleared first so that a failure does not report an error code left by an earlier call.
    errno = 0;
    if (m_device.getChar(&byte))
        return true;
    // Only a failure short of the known size is an error; at the size it is the ordinary end of
    // the file.
    if (m_device.pos() < m_size) {
        m_failed = true;
        m_error = errno;
    }
    return false;
}

qint32 TFieldReader::ReadNumberField()
{
    char byte = 0;
    if (!ReadByte(byte))
        return -2;
    bool negative = false;
    if (byte == '-') {
        negative = true;
        if (!ReadByte(byte))
            return -2;
    }
    qint64 value = 0;
    bool digits = false;
    bool overflow = false;
    for (;;) {
        // Tested before the byte is looked at, so a number whose separator is the file's last byte
        // still gives -2. A stored "-2" field gives the same value.
        if (AtEnd())
            return -2;
        if (byte >= '0' && byte <= '9') {
            digits = true;
            if (!overflow) {
                value = value * 10 + (byte - '0');
                // One more than the largest positive value still fits when negative.
                overflow = value > qint64(std::numeric_limits<qint32>::max()) + 1;
            }
            if (!ReadByte(byte))
                return -2;
            continue;
        }
        if (byte == kFieldSeparator) {
            if (!digits || overflow)
                return -2;
            const qint64 signedValue = negative ? -value : value;
            // The loop lets 2147483648 through for the sake of -2147483648; without the minus sign
            // it is refused here.
            if (signedValue > std::numeric_limits<qint32>::max())
                return -2;
            return qint32(signedValue);
        }
        return -1;
    }
}

QByteArray TFieldReader::ReadField()
{
    QByteArray field;
    char byte = 0;
    if (!ReadByte(byte))
        return field;
    while (byte != kFieldSeparator) {
        field.append(byte);
        if (AtEnd() || !ReadByte(byte))
            break;
    }
    return field;
}

std::optional<QByteArray> TFieldReader::ReadBytes(qint64 count)
{
    // The count is compared with what is left before reading, so a damaged length cannot ask for a
    // huge buffer.
    if (m_failed || count < 0 || count > m_size - m_device.pos())
        return std::nullopt;
    errno = 0;
    QByteArray bytes = m_device.read(count);
    if (bytes.size() != count) {
        m_failed = true;
        m_error = errno;
        return std::nullopt;
    }
    return bytes;
}

bool TFieldReader::ReadSeparator()
{
    char byte = 0;
    return !AtEnd() && ReadByte(byte) && byte == kFieldSeparator;
}

} // namespace tess
