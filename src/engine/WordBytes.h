#pragma once

#include <array>

namespace tess {

namespace detail {
constexpr std::array<bool, 256> MakeSeparatorTable()
{
    std::array<bool, 256> sep{};
    auto range = [&sep](int from, int to) {
        for (int c = from; c <= to; ++c)
            sep[size_t(c)] = true;
    };
    range(9, 10);
    range(13, 13);
    range(32, 38);
    range(40, 44);
    range(46, 47);
    range(58, 64);
    range(91, 94);
    range(123, 137);
    range(139, 148);
    range(151, 159);
    range(161, 172);
    range(174, 191);
    range(255, 255);
    return sep;
}
inline constexpr std::array<bool, 256> kSeparators = MakeSeparatorTable();
} // namespace detail

// Whole-words matching splits words at a fixed set of separator bytes; every
// other byte, the apostrophe, hyphen and underscore among them, is a word byte.
constexpr bool IsWordByte(unsigned char c)
{
    return !detail::kSeparators[c];
}

} // namespace tess
