/*
 * Tells which of a set of byte patterns occur in a text, ignoring the case of ASCII letters. Add
 * stores a folded pattern and returns its index; Prepare sorts the patterns into tables by the
 * length of their leading key. The scans roll a window over the text, look its last bytes up in
 * these tables and mark hits in a vector indexed like the patterns.
 */
#include "engine/RowPrefilter.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tess {

namespace {

// Only a to z are folded, to upper case; bytes from 128 up stay as they are, so accented letters
// match exactly.
constexpr std::array<uint8_t, 256> MakeFold()
{
    std::array<uint8_t, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[size_t(c)] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    return fold;
}
constexpr std::array<uint8_t, 256> kFold = MakeFold();

} // namespace

int TRowPrefilter::Add(QByteArrayView pattern)
{
    QByteArray folded(pattern.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < pattern.size(); ++i)
        folded[i] = char(kFold[uint8_t(pattern[i])]);
    m_patterns.push_back({folded});
    // The tables lack the new pattern until the next scan rebuilds them.
    m_prepared = false;
    return int(m_patterns.size()) - 1;
}

void TRowPrefilter::Prepare() const
{
    for (KeyTable& table : m_tables) {
        table.bitmap.clear();
        table.keys.clear();
    }
    for (size_t index = 0; index < m_patterns.size(); ++index) {
        const QByteArray& folded = m_patterns[index].folded;
        // An empty pattern gets no key, so its mark is never set by a scan.
        if (folded.isEmpty())
            continue;
        const int length = int(std::min<qsizetype>(folded.size(), kWindow));
        // The key holds the first bytes in the order a rolling window sees
        // them: the earliest byte highest.
        uint32_t key = 0;
        // For "ab", folded to 0x41 0x42, the key is 0x4142 in the table for length 2.
        for (int i = 0; i < length; ++i)
            key = (key << 8) | uint8_t(folded[i]);
        KeyTable& table = m_tables[length - 1];
        if (table.bitmap.empty())
            table.bitmap.assign(kBitmapBits / 64, 0);
        const uint32_t bit = Hash(key);
        table.bitmap[bit >> 6] |= uint64_t(1) << (bit & 63);
        table.keys.emplace_back(key, int(index));
    }
    for (KeyTable& table : m_tables)
        std::sort(table.keys.begin(), table.keys.end());
    m_prepared = true;
}

void TRowPrefilter::Scan(QByteArrayView text, std::vector<char>& present) const
{
    if (!m_prepared)
        Prepare();
    present.assign(m_patterns.size(), 0);
    size_t keys = 0;
    // One key per non-empty pattern, duplicates included, so the scan can end once this many marks
    // are set.
    for (const KeyTable& table : m_tables)
        keys += table.keys.size();
    ScanFrom(text, present, keys);
}

// Adds to the marks of an earlier scan, so the vector must already have one entry per pattern.
void TRowPrefilter::ScanMore(QByteArrayView text, std::vector<char>& present) const
{
    if (!m_prepared)
        Prepare();
    Q_ASSERT(present.size() == m_patterns.size());
    ScanFrom(text, present, SIZE_MAX); // no early end: counting would cost more
}

void TRowPrefilter::ScanFrom(QByteArrayView text, std::vector<char>& present, size_t remaining) const
{
    if (remaining == 0)
        return;

    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const qsizetype size = text.size();
    uint32_t window = 0;
    for (qsizetype end = 0; end < size; ++end) {
        window = (window << 8) | kFold[bytes[end]];
        for (int length = 1; length <= kWindow; ++length) {
            const KeyTable& table = m_tables[length - 1];
            // Before enough bytes are read, the window's high bytes are only its initial zeros.
            if (table.empty() || end + 1 < length)
                continue;
            // A shift by 32 bits would be undefined, so the full window is taken as it is.
            const uint32_t key = length == 4 ? window : window & ((uint32_t(1) << (8 * length)) - 1);
            const uint32_t bit = Hash(key);
            // A clear bit rules the key out; a set one may be a hash collision, so the sorted keys
            // decide.
            if (!(table.bitmap[bit >> 6] & (uint64_t(1) << (bit & 63))))
                continue;
            const qsizetype start = end + 1 - length;
            // Indexes start at 0, so -1 lands on the first entry of this key.
            auto it = std::lower_bound(table.keys.begin(), table.keys.end(), std::make_pair(key, -1));
            for (; it != table.keys.end() && it->first == key; ++it) {
                if (present[size_t(it->second)])
                    continue;
                const QByteArray& folded = m_patterns[size_t(it->second)].folded;
                if (start + folded.size() > size)
                    continue;
                bool equal = true;
                // The equal key has already proved the first bytes.
                for (qsizetype i = length; i < folded.size() && equal; ++i)
                    equal = kFold[bytes[start + i]] == uint8_t(folded[i]);
                if (equal) {
                    present[size_t(it->second)] = 1;
                    if (--remaining == 0)
                        return;
                }
            }
        }
    }
}

} // namespace tess
