#include "engine/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    // Eight bytes at a time: a byte of x is zero where the text has a line
    // feed, and each zero byte of x leaves exactly its high bit in zeros.
    constexpr uint64_t kFeeds = 0x0a0a0a0a0a0a0a0aULL;
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL;
    const char* data = text.constData();
    qsizetype count = 0;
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
