/*
 * Turns file-name bytes into a QString and back without loss, and writes names out for showing.
 * Decoding splits the bytes into valid UTF-8 runs and stray bytes, each stray kept as one lone low
 * surrogate. Encoding, the raw-byte test and the escaping find the strays again through one shared
 * check, so that check and the decoder must agree.
 */
#include "system/FileNames.h"

namespace tess {

namespace {

constexpr char16_t kRawBase = 0xDC00;

bool IsRawByteUnit(char16_t unit)
{
    // A byte below 0x80 is valid UTF-8 by itself, so strays run only from U+DC80 to U+DCFF.
    return unit >= kRawBase + 0x80 && unit <= kRawBase + 0xFF;
}

// The unit at i stands for a raw byte: a low surrogate of that range with no
// high surrogate before it (a pair is a character of a valid name).
bool IsRawByteAt(QStringView name, qsizetype i)
{
    // U+1F480 is stored as D83D DC80; without the look back, its second unit would pass for byte
    // 0x80.
    return IsRawByteUnit(name[i].unicode()) && (i == 0 || !name[i - 1].isHighSurrogate());
}

// Length of the valid UTF-8 sequence starting at data[i], or 0 when the byte
// there does not start one (overlong forms, surrogates and values past
// U+10FFFF are not valid).
qsizetype ValidSequence(const unsigned char* data, qsizetype size, qsizetype i)
{
    const unsigned char lead = data[i];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a lower second byte would be overlong; after 0xED a higher one would decode
        // to a surrogate and clash with the stray bytes' units.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end is invalid: its lead byte becomes a stray and the bytes after
    // it are tried afresh.
    if (i + length > size)
        return 0;
    if (data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k)
        if (data[i + k] < 0x80 || data[i + k] > 0xBF)
            return 0;
    return length;
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    qsizetype run = 0; // start of the pending valid run
    qsizetype i = 0;
    while (i < size) {
        const qsizetype length = ValidSequence(data, size, i);
        if (length > 0) {
            i += length;
            continue;
        }
        if (i > run)
            name += QString::fromUtf8(bytes.sliced(run, i - run));
        // The bytes 61 FF 62 become 'a', U+DCFF, 'b'.
        name += QChar(char16_t(kRawBase + data[i]));
        run = ++i;
    }
    // Each stray moves run to at least 1, so 0 means that none was found.
    if (run == 0)
        return QString::fromUtf8(bytes);
    if (size > run)
        name += QString::fromUtf8(bytes.sliced(run));
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    if (!HasRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit needs at most three bytes, a pair four, so the buffer never has to grow.
    bytes.reserve(name.size() * 3);
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsRawByteAt(name, i))
            continue;
        const char16_t unit = name.at(i).unicode();
        bytes += QStringView(name).sliced(run, i - run).toUtf8();
        bytes += char(unit - kRawBase);
        run = i + 1;
    }
    bytes += QStringView(name).sliced(run).toUtf8();
    return bytes;
}

bool HasRawBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (IsRawByteAt(name, i))
            return true;
    return false;
}

namespace {

QString Escaped(const QString& name, bool controls)
{
    auto needsEscape = [&](qsizetype i) {
        const char16_t unit = name[i].unicode();
        return (controls && (unit < 0x20 || unit == 0x7F)) || IsRawByteAt(name, i);
    };
    qsizetype first = 0;
    while (first < name.size() && !needsEscape(first))
        ++first;
    if (first == name.size())
        return name;
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString shown = name.left(first);
    shown.reserve(name.size() + 8);
    for (qsizetype i = first; i < name.size(); ++i) {
        if (!needsEscape(i)) {
            shown += name[i];
            continue;
        }
        const char16_t unit = name[i].unicode();
        // U+DCFF gives FF and a tab gives 09; both fit the two hex digits.
        const unsigned byte = IsRawByteUnit(unit) ? unsigned(unit - kRawBase) : unsigned(unit);
        shown += QLatin1String("\\x");
        shown += QLatin1Char(kHex[byte >> 4]);
        shown += QLatin1Char(kHex[byte & 0xF]);
    }
    return shown;
}

} // namespace

QString ShownFileName(const QString& name)
{
    return Escaped(name, true);
}

QString ShownText(const QString& text)
{
    return Escaped(text, false);
}

} // namespace tess
