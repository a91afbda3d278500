#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace tess {

// Finds in one pass over a text which of many patterns occur in it, with the
// ASCII letters folded (so it answers for case-sensitive patterns too: a
// pattern that does not occur folded cannot occur exactly). Lets the row
// matching skip the rows whose source is absent, so that a table of many rows
// costs about what its occurring rows cost.
class TRowPrefilter {
public:
    // Adds a pattern (its bytes as the row holds them); returns its index.
    int Add(QByteArrayView pattern);
    int Count() const { return int(m_patterns.size()); }

    // present[i] becomes true for every pattern i that occurs in text, false
    // for the others (an empty pattern never occurs).
    void Scan(QByteArrayView text, std::vector<char>& present) const;
    // The same, adding what text holds to an earlier answer (sized by Scan).
    void ScanMore(QByteArrayView text, std::vector<char>& present) const;

private:
    static constexpr int kWindow = 4; // bytes of a pattern's key
    static constexpr int kBitmapBits = 1 << 20;

    struct Pattern {
        QByteArray folded;
    };
    // Patterns keyed by their first min(length, 4) folded bytes, one table per
    // key length; a bitmap rejects most positions before the table is asked.
    struct KeyTable {
        std::vector<uint64_t> bitmap;               // kBitmapBits bits
        std::vector<std::pair<uint32_t, int>> keys; // sorted by key: key, pattern
        bool empty() const { return keys.empty(); }
    };

    void Prepare() const;
    // Stops once `remaining` patterns more were found.
    void ScanFrom(QByteArrayView text, std::vector<char>& present, size_t remaining) const;
    static uint32_t Hash(uint32_t key) { return (key * 0x9E3779B1u) >> 12; }

    std::vector<Pattern> m_patterns;
    mutable KeyTable m_tables[kWindow]; // by key length - 1
    mutable bool m_prepared = false;
};

} // namespace tess
