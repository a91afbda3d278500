#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace tess {

// The eleven byte entries that the container text codec stores in 4 bits,
// addressed by the codes 4 to 14. Codes 4..13 are the adaptive part, chosen
// from the table texts before a save and carried in every container; code 14
// is always the letter 'l'.
class TShortCodeTable {
public:
    static constexpr int FirstCode = 4;
    static constexpr int FixedCode = 14;
    static constexpr int EscapeCode = 15;
    static constexpr int AdaptiveSize = FixedCode - FirstCode; // 10
    static constexpr char FixedEntry = 'l';
    // The adaptive part a fresh program starts with.
    static constexpr char StartPart[AdaptiveSize + 1] = "etaonirshd";

    TShortCodeTable();

    // The entry of a code from 4 to 14.
    uchar Entry(int code) const
    {
        Q_ASSERT(code >= FirstCode && code <= FixedCode);
        return code == FixedCode ? uchar(FixedEntry) : m_adaptive[size_t(code - FirstCode)];
    }

    // The code a byte is written with: 4..14 for the first (lowest) entry
    // equal to it, 15 when it needs the escape. The blank is handled by the
    // encoder before this lookup.
    int CodeOf(uchar byte) const { return m_codeOf[byte]; }

    // The 10 bytes of the adaptive part, in code order, as containers store them.
    QByteArray AdaptivePart() const;
    // Replaces the adaptive part; any byte value is allowed. A part that is not
    // exactly 10 bytes long changes nothing and gives false.
    bool SetAdaptivePart(QByteArrayView part);

    bool operator==(const TShortCodeTable& other) const { return m_adaptive == other.m_adaptive; }

private:
    void RebuildLookup();

    std::array<uchar, AdaptiveSize> m_adaptive{};
    std::array<uchar, 256> m_codeOf{};
};

// The one table of the program: the last container save or load leaves its
// adaptive part in force. Used on the user interface thread only.
TShortCodeTable& SharedShortCodeTable();

// How often each byte value occurs in the texts a table is chosen for.
using TByteCounts = std::array<qint64, 256>;
void CountBytes(QByteArrayView text, TByteCounts& counts);

// Makes the ten most frequent values from 33 to 255 the adaptive part. Equal
// counts keep the start letters first, then the lower value, so that no
// counts at all give the start contents.
void ChooseAdaptivePart(const TByteCounts& counts, TShortCodeTable& codes);

} // namespace tess
