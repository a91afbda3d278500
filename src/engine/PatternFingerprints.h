#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

// A filter for a few patterns at once: the patterns are put in up to eight
// groups, and for each of their first (up to) four folded bytes two tables
// of 16 entries tell, by the low and by the high half of a text's byte there,
// which groups have such a byte at that place. A start passes for the groups
// that all its bytes allow. Thirty-two starts are looked at in a few vector
// instructions, far fewer than looking each up on its own costs; the patterns
// of the groups that pass are compared afterwards.
class TPatternFingerprints {
public:
    static constexpr int kGroups = 8;
    static constexpr int kWidest = 4;

    // Whether the processor can run the filter (it needs AVX2).
    static bool Available();

    // Builds the tables; groups[g] lists the folded patterns of group g
    // (none of them empty). Width() is then the bytes compared: four, or
    // fewer when a pattern is shorter.
    struct Pattern {
        const uint8_t* bytes;
        int length;
    };
    void Build(const std::vector<Pattern> (&groups)[kGroups]);
    int Width() const { return m_width; }

    // Of the starts in [0, count) of the folded text, writes to starts and
    // groups (with room for count entries each) those that pass, in
    // ascending order, with the bits of the groups they pass for; returns
    // how many passed. The text must be readable up to count + kReadPast;
    // the bytes past count only decide whether the last few starts pass,
    // which the caller compares in any case. Only where Available().
    size_t Filter(const uint8_t* folded, size_t count, uint32_t* starts, uint8_t* groups) const;

    // How far past count Filter reads: 64 starts at a time, four bytes from each.
    static constexpr size_t kReadPast = 68;

private:
    alignas(16) uint8_t m_low[kWidest][16] = {};  // by a byte's low half: the groups allowing it
    alignas(16) uint8_t m_high[kWidest][16] = {}; // by its high half
    int m_width = 0;
};

} // namespace tess
