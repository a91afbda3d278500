/*
 * Packs bytes into a stream of 2-bit pairs and unpacks them again. EncodeText passes each byte,
 * then a closing 0, to PutByte, which picks a code of 2, 4 or 12 bits for PairWriter to append.
 * DecodeText reads pairs until it meets a 0 byte or the data runs out. Both directions need equal
 * table contents, because the stream holds codes but not the table.
 */
#include "formats/TextCodec.h"

#include <algorithm>
#include <cstdint>

namespace tess {

namespace {

class PairWriter {
public:
    explicit PairWriter(qsizetype maxBytes)
        : m_out(maxBytes, Qt::Uninitialized), m_next(reinterpret_cast<uchar*>(m_out.data()))
    {
    }

    // Appends the low `bits` bits of value (a whole number of pairs, at most 12 bits).
    void Put(uint32_t value, int bits)
    {
        // Bits already written stay above the low m_bits and fall away in the uchar cast. At most
        // 6 bits wait here, so 12 new ones make 18 and fit.
        m_acc = (m_acc << bits) | value;
        m_bits += bits;
        while (m_bits >= 8) {
            m_bits -= 8;
            *m_next++ = uchar(m_acc >> m_bits);
        }
    }

    QByteArray Finish()
    {
        // A last byte that received no pair is not written at all.
        if (m_bits > 0)
            *m_next++ = uchar(m_acc << (8 - m_bits));
        m_out.truncate(m_next - reinterpret_cast<const uchar*>(m_out.constData()));
        return std::move(m_out);
    }

private:
    QByteArray m_out;
    // Declared after m_out because it is initialised from that buffer. Put does not check for the
    // end, so maxBytes must cover everything written.
    uchar* m_next;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

void PutByte(PairWriter& out, uchar c, const TShortCodeTable& table)
{
    if (c == ' ') {
        out.Put(0, 2);
        return;
    }
    const int code = table.CodeOf(c);
    if (code == TShortCodeTable::EscapeCode)
        out.Put((uint32_t(code) << 8) | c, 12);
    else
        out.Put(uint32_t(code), 4);
}

} // namespace

QByteArray EncodeText(QByteArrayView text, const TShortCodeTable& table)
{
    // Every byte and the end code take at most 12 bits.
    PairWriter out((text.size() + 1) * 3 / 2 + 1);
    for (const char c : text)
        PutByte(out, uchar(c), table);
    // With the start table, "e" gives 0100 and the end code 1111 0000 0000, so the result is the
    // bytes 4F 00.
    PutByte(out, 0, table);
    return out.Finish();
}

QByteArray EncodeText(QByteArrayView text)
{
    return EncodeText(text, SharedShortCodeTable());
}

QByteArray DecodeText(QByteArrayView data, const TShortCodeTable& table)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    const qsizetype pairCount = data.size() * 4;
    qsizetype pos = 0;
    // Pair 5, for example, lies in byte 1 and is shifted down by 4.
    const auto pairAt = [bytes](qsizetype i) {
        return (bytes[i >> 2] >> (6 - 2 * (i & 3))) & 3;
    };

    // Written through a pointer: a per-character append costs more than the
    // decoding itself on large texts.
    QByteArray text(std::min<qsizetype>(pairCount, data.size() * 2 + 16), Qt::Uninitialized);
    char* out = text.data();
    qsizetype length = 0;
    while (pos < pairCount) {
        const int p = pairAt(pos);
        uchar c = ' ';
        if (p != 0) {
            if (pos + 2 > pairCount)
                break;
            const int code = 4 * p + pairAt(pos + 1);
            if (code == TShortCodeTable::EscapeCode) {
                if (pos + 6 > pairCount)
                    break;
                c = uchar(64 * pairAt(pos + 2) + 16 * pairAt(pos + 3) + 4 * pairAt(pos + 4)
                          + pairAt(pos + 5));
                pos += 6;
            } else {
                c = table.Entry(code);
                pos += 2;
            }
            if (c == 0)
                break;
        } else {
            pos += 1;
        }
        if (length == text.size()) {
            // Each character uses at least one pair, so pairCount places are enough: 100 bytes of
            // data start with 216 and grow to 400. Resizing may move the buffer, so out is fetched
            // again.
            text.resize(std::min(pairCount, 2 * length));
            out = text.data();
        }
        out[length++] = char(c);
    }
    text.truncate(length);
    return text;
}

QByteArray DecodeText(QByteArrayView data)
{
    return DecodeText(data, SharedShortCodeTable());
}

} // namespace tess
