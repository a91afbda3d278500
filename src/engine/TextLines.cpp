#include "engine/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tess {

qsizetype LineStart(const QByteArray& text, qsizetype at)
{
    if (at == 0)
        return 0;
    const auto* feed = static_cast<const char*>(::memrchr(text.constData(), '\n', size_t(at)));
    return feed ? feed - text.constData() + 1 : 0;
}

qsizetype LineEnd(const QByteArray& text, qsizetype at)
{
    const auto* feed = static_cast<const char*>(std::memchr(text.constData() + at, '\n', size_t(text.size() - at)));
    return feed ? feed - text.constData() + 1 : text.size();
}

qsizetype LinesBack(const QByteArray& text, qsizetype at, int count)
{
    for (; count > 0 && at > 0; --count)
        at = LineStart(text, at - 1);
    return at;
}

qsizetype LinesForward(const QByteArray& text, qsizetype at, int count)
{
    for (; count > 0 && at < text.size(); --count)
        at = LineEnd(text, at);
    return at;
}

qsizetype CountLineFeeds(const QByteArray& text, qsizetype from, qsizetype to)
{
    const char* data = text.constData();
    qsizetype count = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each byte of sums counting the feeds in its
    // column; a column of at most 255 blocks cannot overflow its byte.
    const __m128i feeds = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        const qsizetype blocks = qMin<qsizetype>((to - from) / 16, 255);
        __m128i sums = _mm_setzero_si128();
        for (qsizetype b = 0; b < blocks; ++b, from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, feeds));
        }
        // The columns added up in two halves of at most 8 * 255 each.
        const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4);
    }
#endif
    // Eight bytes at a time: a byte of x is zero where the text has a line
    // feed, and each zero byte of x leaves exactly its high bit in zeros.
    constexpr uint64_t kFeeds = 0x0a0a0a0a0a0a0a0aULL;
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL;
    for (; from + 8 <= to; from += 8) {
        uint64_t word;
        std::memcpy(&word, data + from, sizeof word);
        const uint64_t x = word ^ kFeeds;
        const uint64_t zeros = ~(((x & kLow) + kLow) | x) & ~kLow;
        // One bit per byte, summed by a multiplication (no popcount
        // instruction is assumed).
        count += qsizetype(((zeros >> 7) * 0x0101010101010101ULL) >> 56);
    }
    return count + std::count(data + from, data + to, '\n');
}

} // namespace tess
