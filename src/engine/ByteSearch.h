#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstring>

namespace tess {

// The position of the first occurrence of needle in hay at or after from, or
// -1. An empty needle never occurs.
qsizetype FindBytes(QByteArrayView hay, QByteArrayView needle, qsizetype from);

// The same, comparing with the ASCII letters folded: the needle must already
// be folded (FoldAscii); hay is searched as it is, without a folded copy.
qsizetype FindBytesFolded(QByteArrayView hay, QByteArrayView foldedNeedle, qsizetype from);

// Whether the n bytes at a and at b are equal. A row's source is mostly a
// short word, compared far more often than a library call is worth: up to
// 16 bytes by two loads that may overlap.
inline bool SameBytes(const char* a, const char* b, qsizetype n)
{
    const auto same = [a, b](qsizetype at, auto word) {
        decltype(word) x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (n > 16)
        return std::memcmp(a, b, size_t(n)) == 0;
    if (n >= 8)
        return same(0, uint64_t()) && same(n - 8, uint64_t());
    if (n >= 4)
        return same(0, uint32_t()) && same(n - 4, uint32_t());
    if (n >= 2)
        return same(0, uint16_t()) && same(n - 2, uint16_t());
    return n == 0 || *a == *b;
}

// The text with the ASCII letters a..z mapped to A..Z; every other byte as is.
QByteArray FoldAscii(QByteArrayView text);

} // namespace tess
