/*
 * Turns names and bytes into journal fields and back. Escaping happens before fields are joined
 * and unescaping after JournalLines has split, so a raw tab or LF in the text is a separator.
 */
#include "system/JournalFields.h"

#include "system/FileNames.h"

namespace tess {

QByteArray JournalField(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // '%' is escaped too, or a name holding "%41" would come back as "A"; it is written
        // "%2541".
        if (c == '%' || c == '\t' || c == '\n' || c == '\r')
            out += '%' + QByteArray(1, c).toHex().toUpper();
        else
            out += c;
    }
    return out;
}

QByteArray JournalField(const QString& fileName)
{
    return JournalField(EncodeFileName(fileName));
}

QByteArray FieldBytes(const QByteArray& field)
{
    return QByteArray::fromPercentEncoding(field);
}

QString FieldFileName(const QByteArray& field)
{
    return DecodeFileName(FieldBytes(field));
}

QList<QByteArrayList> JournalLines(const QByteArray& text)
{
    QList<QByteArrayList> lines;
    qsizetype start = 0;
    // "a\tb\nc" gives one line with the fields a and b; c has no LF and is dropped.
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
        lines.append(text.mid(start, end - start).split('\t'));
        start = end + 1;
    }
    return lines;
}

} // namespace tess
