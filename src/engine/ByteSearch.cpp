/*
 * Searches bytes for a needle, exactly or with ASCII letters folded to upper case. Apart from
 * one-byte exact needles, which go to memchr, both searches pass through FindFrom, which checks
 * the range, into Find, which takes its comparison from Exact or Folded. The folded search folds
 * hay on the fly but not the needle, so a lower-case letter left in the needle can never match.
 */
#include "engine/ByteSearch.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tess {

namespace {

constexpr unsigned char FoldByte(unsigned char c)
{
    // The subtraction wraps for bytes below 'a', so one unsigned comparison tests both ends: 'k'
    // gives 10 and becomes 'K', '[' gives 250 and stays.
    return (unsigned char)(c - ((unsigned char)(c - 'a') < 26u ? 32 : 0));
}

constexpr std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = FoldByte((unsigned char)c);
    return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

struct Exact {
    static bool Equal(const char* a, const char* b, qsizetype n)
    {
        return SameBytes(a, b, n);
    }
    static char Byte(char c) { return c; }
#if defined(__SSE2__)
    static __m128i Block(__m128i v)
    {
        return v;
    }
#endif
};

struct Folded {
    // b is already folded.
    static bool Equal(const char* a, const char* b, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (kFold[(unsigned char)a[i]] != (unsigned char)b[i])
                return false;
        }
        return true;
    }
    static char Byte(char c) { return char(kFold[(unsigned char)c]); }
#if defined(__SSE2__)
    // a..z become A..Z, sixteen bytes at once.
    static __m128i Block(__m128i v)
    {
        // SSE2 compares bytes as signed only, so a..z is moved to the bottom of the signed range:
        // 'a' becomes -128, 'z' -103, and all other bytes land at -102 or above.
        const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(char(128 - 'a')));
        const __m128i isLower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(char(-128 + 26)));
        return _mm_sub_epi8(v, _mm_and_si128(isLower, _mm_set1_epi8(32)));
    }
#endif
};

// Candidates are the positions where both the first and the last byte of the
// needle stand; sixteen positions are tested at once and only candidates are
// compared in full. This keeps the scan fast whatever the needle's bytes are.
template <typename Cmp>
qsizetype Find(const char* hay, qsizetype hayLen, const char* needle, qsizetype len)
{
    const qsizetype lastStart = hayLen - len; // the last position a match can start at
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[len - 1]);
    // The bound keeps both loads inside hay: the second ends at i + len + 14, at most hayLen - 1.
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i blockFirst =
            Cmp::Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i)));
        const __m128i blockLast =
            Cmp::Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + len - 1)));
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(blockFirst, first), _mm_cmpeq_epi8(blockLast, last))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            // The mask has already matched both end bytes, so only the middle is compared; up to
            // two bytes there is none, and len - 2 could be negative.
            if (len <= 2 || Cmp::Equal(hay + i + bit + 1, needle + 1, len - 2))
                return i + bit;
            // Clears the lowest set bit, so candidates are tried in ascending order and the first
            // hit is the leftmost.
            mask &= mask - 1;
        }
    }
#endif
    // Takes the fewer than 16 starts left over, or all of them without SSE2.
    for (; i <= lastStart; ++i) {
        if (Cmp::Byte(hay[i]) == needle[0] && Cmp::Equal(hay + i, needle, len))
            return i;
    }
    return -1;
}

template <typename Cmp>
qsizetype FindFrom(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    const qsizetype len = needle.size();
    // Find reads needle[len - 1] and needs a non-empty needle. One longer than hay makes the
    // difference negative, so it is refused here too.
    if (len == 0 || from < 0 || from > hay.size() - len)
        return -1;
    const qsizetype at = Find<Cmp>(hay.data() + from, hay.size() - from, needle.data(), len);
    return at < 0 ? -1 : from + at;
}

} // namespace

qsizetype FindBytes(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    // A from outside hay falls through to FindFrom, which returns -1.
    if (needle.size() == 1 && from >= 0 && from < hay.size()) {
        const void* hit = std::memchr(hay.data() + from, needle[0], size_t(hay.size() - from));
        return hit ? static_cast<const char*>(hit) - hay.data() : -1;
    }
    return FindFrom<Exact>(hay, needle, from);
}

qsizetype FindBytesFolded(QByteArrayView hay, QByteArrayView foldedNeedle, qsizetype from)
{
    return FindFrom<Folded>(hay, foldedNeedle, from);
}

QByteArray FoldAscii(QByteArrayView text)
{
    QByteArray folded(text.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = FoldByte(in[i]);
    return folded;
}

} // namespace tess
