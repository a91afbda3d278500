#include "formats/ShortCodeTable.h"

#include <algorithm>
#include <cstring>

namespace tess {

TShortCodeTable::TShortCodeTable()
{
    std::memcpy(m_adaptive.data(), StartPart, AdaptiveSize);
    RebuildLookup();
}

QByteArray TShortCodeTable::AdaptivePart() const
{
    return QByteArray(reinterpret_cast<const char*>(m_adaptive.data()), AdaptiveSize);
}

bool TShortCodeTable::SetAdaptivePart(QByteArrayView part)
{
    if (part.size() != AdaptiveSize)
        return false;
    std::memcpy(m_adaptive.data(), part.data(), AdaptiveSize);
    RebuildLookup();
    return true;
}

void TShortCodeTable::RebuildLookup()
{
    m_codeOf.fill(uchar(EscapeCode));
    // From the highest code down, so that the lowest code of a repeated
    // entry is the one that stays.
    m_codeOf[uchar(FixedEntry)] = uchar(FixedCode);
    for (int i = AdaptiveSize - 1; i >= 0; --i)
        m_codeOf[m_adaptive[size_t(i)]] = uchar(FirstCode + i);
}

TShortCodeTable& SharedShortCodeTable()
{
    static TShortCodeTable table;
    return table;
}

void CountBytes(QByteArrayView text, TByteCounts& counts)
{
    for (const char c : text)
        ++counts[uchar(c)];
}

void ChooseAdaptivePart(const TByteCounts& counts, TShortCodeTable& codes)
{
    // Candidates in tie order: the start letters, then every other value
    // upwards. A stable sort by count keeps that order among equals.
    std::array<uchar, 256> candidates{};
    int n = 0;
    for (int i = 0; i < TShortCodeTable::AdaptiveSize; ++i)
        candidates[size_t(n++)] = uchar(TShortCodeTable::StartPart[i]);
    for (int value = 33; value <= 255; ++value) {
        if (!std::memchr(TShortCodeTable::StartPart, value, TShortCodeTable::AdaptiveSize))
            candidates[size_t(n++)] = uchar(value);
    }
    std::stable_sort(candidates.begin(), candidates.begin() + n,
                     [&counts](uchar a, uchar b) { return counts[a] > counts[b]; });

    codes.SetAdaptivePart(QByteArrayView(reinterpret_cast<const char*>(candidates.data()),
                                         TShortCodeTable::AdaptiveSize));
}

} // namespace tess
