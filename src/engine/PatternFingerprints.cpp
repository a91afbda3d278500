/*
 * Sifts a folded text for the places where one of several patterns may start, testing many places
 * at once. Build sets one bit per group in the half-byte tables, FilterWith spreads those tables
 * over vector registers and walks the text, and Allowed intersects the bits of consecutive bytes.
 * Build has to come first, because Filter takes the number of bytes to compare from it. A place
 * that passes is only a candidate.
 */
#include "engine/PatternFingerprints.h"

#include <algorithm>
#include <bit>
#include <immintrin.h>

namespace tess {

namespace {

// Byte j of the result holds the groups that fit the start folded + j: round k loads the text from
// k bytes further on, so position j then holds that start's byte k. A group survives only if both
// halves of all Width bytes allow it.
template <int Width>
__attribute__((target("avx2"))) inline __m256i Allowed(const __m256i (&lowTables)[Width],
                                                      const __m256i (&highTables)[Width], const uint8_t* folded)
{
    const __m256i halfMask = _mm256_set1_epi8(0x0F);
    __m256i allowed = _mm256_set1_epi8(char(0xFF));
#pragma GCC unroll 4
    for (int k = 0; k < Width; ++k) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(folded + k));
        const __m256i lowHalves = _mm256_and_si256(bytes, halfMask);
        // The 16-bit shift drags in bits of the neighbouring byte, which the mask removes. Indexes
        // below 16 also keep the shuffle from answering zero.
        const __m256i highHalves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), halfMask);
        allowed = _mm256_and_si256(allowed, _mm256_and_si256(_mm256_shuffle_epi8(lowTables[k], lowHalves),
                                                             _mm256_shuffle_epi8(highTables[k], highHalves)));
    }
    return allowed;
}

template <int Width>
__attribute__((target("avx2"))) size_t FilterWith(const uint8_t (&low)[TPatternFingerprints::kWidest][16],
                                                  const uint8_t (&high)[TPatternFingerprints::kWidest][16],
                                                  const uint8_t* folded, size_t count, uint32_t* starts,
                                                  uint8_t* groups)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i lowTables[Width];
    __m256i highTables[Width];
#pragma GCC unroll 4
    for (int k = 0; k < Width; ++k) {
        // The shuffle looks up within each 16-byte lane: both lanes get the table.
        lowTables[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low[k])));
        highTables[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high[k])));
    }
    alignas(32) uint8_t passing[64];
    size_t n = 0;
    // 64 starts at a time: the test whether any passed, which a branch
    // mostly cannot guess, is made half as often.
    for (size_t at = 0; at < count; at += 64) {
        const __m256i first = Allowed<Width>(lowTables, highTables, folded + at);
        const __m256i second = Allowed<Width>(lowTables, highTables, folded + at + 32);
        uint64_t passed = ~(uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(first, zero))))
                            | uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(second, zero)))) << 32);
        // The last round may look past count: with 70 starts, the second round keeps only its low
        // 6 bits. A full round skips this, since a shift by 64 is undefined.
        if (count - at < 64)
            passed &= (uint64_t(1) << (count - at)) - 1;
        if (passed == 0)
            continue;
        _mm256_store_si256(reinterpret_cast<__m256i*>(passing), first);
        _mm256_store_si256(reinterpret_cast<__m256i*>(passing + 32), second);
        do {
            const int j = std::countr_zero(passed);
            starts[n] = uint32_t(at) + uint32_t(j);
            groups[n] = passing[j];
            ++n;
            passed &= passed - 1;
        } while (passed != 0);
    }
    return n;
}

} // namespace

bool TPatternFingerprints::Available()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void TPatternFingerprints::Build(const std::vector<Pattern> (&groups)[kGroups])
{
    // The shortest pattern sets the width for all groups, so that pattern.bytes is not read past
    // its end below.
    m_width = kWidest;
    for (const std::vector<Pattern>& group : groups) {
        for (const Pattern& pattern : group)
            m_width = std::min(m_width, pattern.length);
    }
    std::fill(&m_low[0][0], &m_low[0][0] + sizeof m_low, uint8_t(0));
    std::fill(&m_high[0][0], &m_high[0][0] + sizeof m_high, uint8_t(0));
    for (int g = 0; g < kGroups; ++g) {
        for (const Pattern& pattern : groups[g]) {
            for (int k = 0; k < m_width; ++k) {
                const uint8_t c = pattern.bytes[k];
                // The halves are noted apart, so a group lets mixtures through: 'A' (0x41) and 'R'
                // (0x52) at one place also allow 'B' (0x42) and 'Q' (0x51). Comparing the patterns
                // afterwards sorts these out.
                m_low[k][c & 15] |= uint8_t(1 << g);
                m_high[k][c >> 4] |= uint8_t(1 << g);
            }
        }
    }
}

size_t TPatternFingerprints::Filter(const uint8_t* folded, size_t count, uint32_t* starts, uint8_t* groups) const
{
    switch (m_width) {
    case 1:
        return FilterWith<1>(m_low, m_high, folded, count, starts, groups);
    case 2:
        return FilterWith<2>(m_low, m_high, folded, count, starts, groups);
    case 3:
        return FilterWith<3>(m_low, m_high, folded, count, starts, groups);
    default:
        return FilterWith<4>(m_low, m_high, folded, count, starts, groups);
    }
}

} // namespace tess
