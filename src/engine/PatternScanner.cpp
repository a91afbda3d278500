/*
 * Finds the occurrences of many byte patterns in a text, with ASCII letters compared in either
 * case unless a pattern is exact. Add collects the patterns, and Scan picks a way by their number:
 * a few are searched for one by one, while more are looked for block by block in a folded copy.
 * There a cheap filter (fingerprints, byte map or bitmaps) proposes starts, and the Check methods
 * compare the patterns themselves. The tables for this are built by Prepare on the first scan
 * after a change. A completed scan appends its occurrences by ascending start; the order at equal
 * starts depends on the way taken.
 */
#include "engine/PatternScanner.h"

#include "engine/ByteSearch.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <emmintrin.h>
#include <string_view>

namespace tess {

namespace {

// Only the 26 ASCII letters change, 'a' (97) to 'A' (65) for instance. Bytes from 128 up stay as
// they are, so folding never alters the length of a text or its multi-byte characters.
constexpr std::array<uint8_t, 256> MakeFold()
{
    std::array<uint8_t, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[size_t(c)] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    return fold;
}
constexpr std::array<uint8_t, 256> kFold = MakeFold();

// Positions are looked at a block at a time, from a folded copy of the block
// (and the three bytes after it) that stays in the first-level cache.
constexpr qsizetype kBlock = 16384;
// Bytes readable after the folded text and after the patterns, so that
// comparisons can read whole words.
constexpr size_t kPadding = 8;
// Bytes readable after the folded text: two words from its last start.
constexpr qsizetype kWordsRead = 16;

// Whether the first count bytes of a and b are equal, reading eight at a time.
bool EqualBytes(const uint8_t* a, const uint8_t* b, qsizetype count)
{
    for (; count >= 8; a += 8, b += 8, count -= 8) {
        if (qFromLittleEndian<uint64_t>(a) != qFromLittleEndian<uint64_t>(b))
            return false;
    }
    if (count == 0)
        return true;
    // One to seven bytes are left, yet eight are read, so both sides need readable bytes after
    // their end. The shift drops the surplus: with count 3 it is 40 bits, which leaves just the
    // three lowest bytes. A count of 0 has returned above, as it would shift by 64.
    const uint64_t differing = qFromLittleEndian<uint64_t>(a) ^ qFromLittleEndian<uint64_t>(b);
    return (differing << (64 - 8 * count)) == 0;
}

// Whether the sixteen bytes from bytes equal words where masks has ones,
// without a branch.
bool MaskedEqual(const uint8_t* bytes, const uint64_t (&words)[2], const uint64_t (&masks)[2])
{
    return (((qFromLittleEndian<uint64_t>(bytes) ^ words[0]) & masks[0])
            | ((qFromLittleEndian<uint64_t>(bytes + 8) ^ words[1]) & masks[1]))
           == 0;
}

// Returns whether a zero byte was among them.
bool FoldInto(const uint8_t* in, uint8_t* out, qsizetype count)
{
    // 'a'..'z' moved to the bottom of the signed range: one compare finds them.
    const __m128i shift = _mm_set1_epi8(char(0x80 - 'a'));
    // Adding 0x1F takes 'a' to -128 and 'z' to -103, both below the limit of -102, while '{' lands
    // on -102 and is left alone.
    const __m128i limit = _mm_set1_epi8(char(-128 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    __m128i zeros = _mm_setzero_si128();
    qsizetype i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, shift), limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(v, _mm_and_si128(lower, caseBit)));
        zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    }
    bool zero = _mm_movemask_epi8(zeros) != 0;
    for (; i < count; ++i) {
        out[i] = kFold[in[i]];
        zero = zero || in[i] == 0;
    }
    return zero;
}

// The first byte ends up lowest, as in a little-endian read of the same bytes: "AB" gives 0x4241.
// Scan relies on this when it compares keys read from the text with keys made here. The length
// must be 1 to 4.
uint32_t KeyOf(const uint8_t* folded, int length)
{
    uint32_t key = 0;
    for (int i = length - 1; i >= 0; --i)
        key = (key << 8) | folded[i];
    return key;
}

bool Has(const std::vector<uint64_t>& bitmap, uint32_t bit)
{
    return (bitmap[bit >> 6] >> (bit & 63)) & 1;
}

} // namespace

// Returns the pattern's number, or -1 for an empty one. Patterns that are equal once folded share
// a number, and the first spelling is the one kept in m_original.
int TPatternScanner::Add(QByteArrayView pattern, bool exact)
{
    if (pattern.isEmpty())
        return -1;
    QByteArray folded(pattern.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < pattern.size(); ++i)
        folded[i] = char(kFold[uint8_t(pattern[i])]);
    const auto known = m_numbers.constFind(folded);
    if (known != m_numbers.cend()) {
        const size_t number = size_t(*known);
        // A shared number stays exact only while all its additions are exact and spelled alike.
        // "Foo" followed by "foo", both exact, makes it match in any case. The tables hold copies
        // of this flag, so they must be rebuilt.
        if (m_exact[number] && !(exact && QByteArrayView(m_original.data() + m_offsets[number], pattern.size()) == pattern)) {
            m_exact[number] = false;
            m_prepared = false;
        }
        return *known;
    }
    // The padding belongs after the last pattern only. It is taken off before the new pattern is
    // appended and put back behind it, which keeps the patterns adjacent.
    if (!m_bytes.empty()) {
        m_bytes.resize(m_bytes.size() - kPadding);
        m_original.resize(m_original.size() - kPadding);
    }
    m_offsets.push_back(uint32_t(m_bytes.size()));
    m_lengths.push_back(int32_t(folded.size()));
    m_exact.push_back(exact);
    m_bytes.insert(m_bytes.end(), folded.begin(), folded.end());
    m_bytes.resize(m_bytes.size() + kPadding, 0);
    m_original.insert(m_original.end(), pattern.begin(), pattern.end());
    m_original.resize(m_original.size() + kPadding, 0);
    for (const char c : folded)
        m_patternBytes[uint8_t(c) >> 6] |= uint64_t(1) << (uint8_t(c) & 63);
    m_numbers.insert(folded, Count() - 1);
    m_longest = qMax(m_longest, folded.size());
    m_prepared = false;
    return Count() - 1;
}

// A false answer proves that no pattern can overlap the text, since an overlap needs at least one
// common byte.
bool TPatternScanner::SharesBytes(QByteArrayView text) const
{
    for (const char c : text) {
        const uint8_t folded = kFold[uint8_t(c)];
        if ((m_patternBytes[folded >> 6] >> (folded & 63)) & 1)
            return true;
    }
    return false;
}

bool TPatternScanner::Touch::Any() const
{
    return always || anyBefore || anyAfter;
}

// Tells which neighbouring bytes would let a pattern overlap the text when it is placed between
// others. It slides each pattern over the text and compares the overlapping part. "XAB" against
// "AB" agrees when it starts one byte early, so 'X' and 'x' go into the set of bytes before. The
// sets are necessary conditions on one neighbour each, not proof of an occurrence.
TPatternScanner::Touch TPatternScanner::Touching(QByteArrayView text, qsizetype& budget, const Matters& matters) const
{
    Touch touch;
    if (!text.isEmpty() && !SharesBytes(text))
        return touch;
    QByteArray foldedText(text.size(), Qt::Uninitialized);
    FoldInto(reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<uint8_t*>(foldedText.data()), text.size());
    const auto* t = reinterpret_cast<const uint8_t*>(foldedText.constData());
    const qsizetype n = text.size();
    auto add = [](uint64_t* set, uint8_t c) {
        // The patterns are folded but the neighbours to be tested may not be, so a letter enters
        // the set in both cases.
        set[c >> 6] |= uint64_t(1) << (c & 63);
        const uint8_t lower = uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
        set[lower >> 6] |= uint64_t(1) << (lower & 63);
    };
    for (size_t index = 0; index < m_lengths.size(); ++index) {
        const uint8_t* p = m_bytes.data() + m_offsets[index];
        const qsizetype m = m_lengths[index];
        // Each way the pattern, starting at s from the text's start, can
        // share bytes with it (or, for an empty text, span the place).
        for (qsizetype s = 1 - m; s < n; ++s) {
            const qsizetype from = qMax<qsizetype>(0, s);
            const qsizetype to = qMin(n, s + m);
            qsizetype i = from;
            while (i < to && p[i - s] == t[i])
                ++i;
            // Each alignment costs at least one, even when its first byte differs. The caller's
            // budget is reduced in place, so several calls can share it; when it runs out, the
            // answer is the cautious one.
            budget -= i - from + 1;
            if (budget < 0) {
                touch.always = true;
                return touch;
            }
            if (i < to || (matters && !matters(int(index), s, from, to)))
                continue;
            // The pattern lies wholly inside the text, so it occurs there whatever the neighbours
            // are.
            if (s >= 0 && s + m <= n) {
                touch.always = true;
                return touch;
            }
            if (s < 0) {
                // The byte just before the text is at -1, which is place -1 - s in the pattern.
                // Likewise the byte just after is at n, place n - s. A pattern that sticks out on
                // both sides adds to both sets.
                add(touch.before, p[-1 - s]);
                touch.anyBefore = true;
            }
            if (s + m > n) {
                add(touch.after, p[n - s]);
                touch.anyAfter = true;
            }
        }
    }
    return touch;
}

// Rebuilds all lookup tables from the collected patterns, one table for each key length from 1 to
// 4. Each goes from coarse to fine: a map that rejects most starts, then hash slots that lead from
// a key to its run of patterns in members.
void TPatternScanner::Prepare() const
{
    std::vector<std::pair<uint32_t, int32_t>> keys[4];
    for (size_t index = 0; index < m_lengths.size(); ++index) {
        // A pattern of four or more bytes is filed under its first four, a shorter one under all
        // its bytes.
        const int length = std::min(m_lengths[index], 4);
        keys[length - 1].emplace_back(KeyOf(m_bytes.data() + m_offsets[index], length), int32_t(index));
    }
    m_shortKeys = false;
    for (int k = 0; k < 4; ++k) {
        KeyTable& table = m_tables[k];
        table = KeyTable{};
        std::sort(keys[k].begin(), keys[k].end());
        if (keys[k].empty())
            continue;
        m_shortKeys = m_shortKeys || k < 3;
        // Short keys: some 256 bits per key keep false hits below 0.5%.
        if (k < 3) {
            // A single key asks for 8 bits and is raised to 12, a bitmap of 4096. A hundred keys
            // give bit_width(25599) = 15, so 32768 bits in 512 words, and the hash is shifted
            // right by 17.
            const int bitmapBits = std::clamp(int(std::bit_width(keys[k].size() * 256 - 1)), 12, 22);
            table.bitmap.assign(size_t(1) << (bitmapBits - 6), 0);
            table.bitmapShift = uint32_t(32 - bitmapBits);
        } else {
            table.bytemap.assign(size_t(1) << kBytemapBits, 0);
            table.directMap.assign(size_t(1) << kDirectBits, 0);
        }
        std::vector<KeyTable::Slot> groups;
        for (const auto& [key, pattern] : keys[k]) {
            // Sorting has put equal keys side by side, so the patterns of one key form an unbroken
            // run in members, described by its first index and count.
            if (groups.empty() || groups.back().key != key)
                groups.push_back({key, uint32_t(table.members.size()), 0});
            ++groups.back().count;
            table.members.push_back({m_offsets[size_t(pattern)], m_lengths[size_t(pattern)], pattern,
                                     bool(m_exact[size_t(pattern)])});
            if (k < 3) {
                const uint32_t bit = Mix(key) >> table.bitmapShift;
                table.bitmap[bit >> 6] |= uint64_t(1) << (bit & 63);
            } else {
                table.bytemap[Mix(key) >> (32 - kBytemapBits)] = 1;
            }
        }
        // Four-byte keys: which starts are compared with one pattern alone.
        for (size_t g = 0; k == 3 && g < groups.size(); ++g) {
            const KeyTable::Slot& group = groups[g];
            uint8_t& cell = table.directMap[Mix(group.key) >> (32 - kDirectBits)];
            const KeyTable::Member& member = table.members[group.first];
            // Shared with another key, or more than one pattern to compare:
            // that start takes the slow way.
            if (cell != 0 || group.count != 1 || member.length > 16 || table.direct.size() >= kCheckSlowly - 1) {
                cell = kCheckSlowly;
                continue;
            }
            // The pattern is laid out as two little-endian words with masks over its bytes. For
            // six bytes the first mask is 0x0000FFFFFFFFFFFF and the second 0, so what follows the
            // pattern in the text has no influence.
            KeyTable::Direct direct{{0, 0}, {0, 0}, member.pattern, member.exact};
            const char* bytes = member.exact ? m_original.data() + member.offset
                                             : reinterpret_cast<const char*>(m_bytes.data()) + member.offset;
            for (int i = 0; i < member.length; ++i) {
                direct.words[i / 8] |= uint64_t(uint8_t(bytes[i])) << (8 * (i % 8));
                direct.masks[i / 8] |= uint64_t(0xFF) << (8 * (i % 8));
            }
            table.direct.push_back(direct);
            // Numbers start at one because 0 marks an unused cell. The size test above keeps them
            // below kCheckSlowly.
            cell = uint8_t(table.direct.size());
        }
        // At most half of the slots are filled, so a probe for an unknown key reaches an empty one
        // and ends. Twenty keys ask for 40 and get 64 slots, indexed by the top 6 bits of the
        // hash.
        const size_t slots = std::bit_ceil(std::max<size_t>(16, groups.size() * 2));
        table.slots.assign(slots, KeyTable::Slot{});
        table.slotShift = uint32_t(32 - std::countr_zero(slots));
        for (const KeyTable::Slot& group : groups) {
            size_t slot = Mix(group.key) >> table.slotShift;
            while (table.slots[slot].count)
                slot = (slot + 1) & (slots - 1);
            table.slots[slot] = group;
        }
    }
    PrepareFingerprints();
    m_prepared = true;
}

// Decides whether the fingerprints replace the key tables in Scan, and fills them if so. m_groups
// must be divided just as the filter's groups are, since CheckGroups goes from a filter bit g to
// m_groups[g].
void TPatternScanner::PrepareFingerprints() const
{
    for (std::vector<GroupMember>& group : m_groups)
        group.clear();
    m_fingerprinted = m_fingerprintsAllowed && Count() > kMostSearchedEach && Count() <= kMostFingerprinted
                   && TPatternFingerprints::Available();
    if (!m_fingerprinted)
        return;
    // Patterns alike in their first bytes share a group: its tables then
    // let fewer other bytes pass.
    std::vector<int> order(static_cast<size_t>(Count()));
    for (int pattern = 0; pattern < Count(); ++pattern)
        order[size_t(pattern)] = pattern;
    auto bytesOf = [this](int pattern) {
        const uint8_t* bytes = m_bytes.data() + m_offsets[size_t(pattern)];
        return std::basic_string_view<uint8_t>(bytes, size_t(m_lengths[size_t(pattern)]));
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return bytesOf(a) < bytesOf(b); });
    std::vector<TPatternFingerprints::Pattern> groups[TPatternFingerprints::kGroups];
    for (size_t i = 0; i < order.size(); ++i) {
        const auto pattern = size_t(order[i]);
        // Spreads the sorted patterns evenly: of 20, the first three (0 to 2) go to group 0 and
        // the next two to group 1, as 3 * 8 / 20 is 1.
        const size_t group = i * TPatternFingerprints::kGroups / order.size();
        groups[group].push_back({m_bytes.data() + m_offsets[pattern], m_lengths[pattern]});
        GroupMember member{{0, 0}, {0, 0}, m_offsets[pattern], m_lengths[pattern], int32_t(pattern),
                           bool(m_exact[pattern]), m_lengths[pattern] <= 16};
        const char* bytes = member.exact ? m_original.data() + member.offset
                                         : reinterpret_cast<const char*>(m_bytes.data()) + member.offset;
        for (int b = 0; member.inWords && b < member.length; ++b) {
            member.words[b / 8] |= uint64_t(uint8_t(bytes[b])) << (8 * (b % 8));
            member.masks[b / 8] |= uint64_t(0xFF) << (8 * (b % 8));
        }
        m_groups[group].push_back(member);
    }
    m_fingerprints.Build(groups);
}

// Compares the patterns filed under key with the text at one start and appends those that match.
// It returns false only when a further match would exceed limit; finding nothing is true.
bool TPatternScanner::Check(const KeyTable& table, uint32_t key, const uint8_t* folded, const char* original,
                            qsizetype available, qsizetype start, std::vector<Occurrence>& out, size_t limit) const
{
    const size_t mask = table.slots.size() - 1;
    for (size_t slot = Mix(key) >> table.slotShift;; slot = (slot + 1) & mask) {
        const KeyTable::Slot& entry = table.slots[slot];
        if (!entry.count)
            return true; // a false hit of the map
        if (entry.key != key)
            continue;
        const KeyTable::Member* member = table.members.data() + entry.first;
        for (const KeyTable::Member* end = member + entry.count; member != end; ++member) {
            // The length comes first: past the text's end the folded block holds zeros, which a
            // pattern containing zero bytes could otherwise match. Exact patterns must then also
            // agree with the unfolded text.
            if (member->length > available || !EqualBytes(folded, m_bytes.data() + member->offset, member->length)
                || (member->exact && !SameBytes(original, m_original.data() + member->offset, member->length)))
                continue;
            if (out.size() >= limit)
                return false;
            out.push_back({uint32_t(start), member->pattern});
        }
        return true;
    }
}

// Appends to out and keeps what it already holds, which counts towards limit. False means that
// there are more occurrences than limit allows; out is then incomplete and may be out of order.
// *zeroByte covers the whole text only after a true return. Starts are stored with base added, in
// 32 bits.
bool TPatternScanner::Scan(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
                           bool* zeroByte) const
{
    if (zeroByte)
        *zeroByte = false;
    if (m_lengths.empty()) {
        if (zeroByte)
            *zeroByte = text.contains('\0');
        return true;
    }
    // m_firstOnly permits leaving out later occurrences but does not promise it: with more
    // patterns, the ways below still report all of them.
    if (m_firstOnly && Count() <= kMostSearchedAlone)
        return ScanFirst(text, base, out, limit, zeroByte);
    if (Count() <= kMostSearchedEach)
        return ScanEach(text, base, out, limit, zeroByte);
    if (!m_prepared)
        Prepare();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const qsizetype size = text.size();
    // Each block is folded with the bytes a pattern starting in it may reach.
    const qsizetype reach = m_longest - 1;
    thread_local std::vector<uint8_t> block;
    // Two words may be read from any start of the block, and the
    // fingerprints read a little further.
    constexpr qsizetype kZeroed = std::max<qsizetype>(kWordsRead, TPatternFingerprints::kReadPast);
    block.resize(size_t(kBlock + reach + kZeroed));
    thread_local std::vector<uint32_t> starts;
    starts.resize(size_t(kBlock + 4));
    thread_local std::vector<uint8_t> groups;
    if (m_fingerprinted)
        groups.resize(size_t(kBlock));
    uint8_t* folded = block.data();
    const KeyTable& words = m_tables[3];
    const uint8_t* bytemap = words.bytemap.data();
    auto hit = [bytemap](uint32_t key) { return unsigned(bytemap[Mix(key) >> (32 - kBytemapBits)]); };

    for (qsizetype block = 0; block < size; block += kBlock) {
        const qsizetype end = std::min(size, block + kBlock);
        // FoldInto must stand first in the condition, or a null zeroByte would skip the folding.
        // With a longest pattern of 10 bytes, 9 bytes beyond the block are folded too, so one that
        // crosses the border is found whole, and once, in the block where it starts.
        if (FoldInto(bytes + block, folded, std::min(size, end + reach) - block) && zeroByte)
            *zeroByte = true;
        const qsizetype foldedEnd = std::min(size, end + reach) - block;
        // The buffer is reused, so bytes of an earlier block or text could follow the folded ones.
        // Zeros make the reads past the end independent of them.
        std::fill(folded + foldedEnd, folded + foldedEnd + kZeroed, 0);
        auto check = [&](const KeyTable& table, uint32_t key, qsizetype s) {
            return Check(table, key, folded + (s - block), text.data() + s, size - s, base + s, out, limit);
        };
        if (m_fingerprinted) {
            const size_t passed = m_fingerprints.Filter(folded, size_t(end - block), starts.data(), groups.data());
            if (!CheckGroups(starts.data(), groups.data(), passed, folded, text, block, base, out, limit))
                return false;
            continue;
        }
        // Starts from which four bytes can be read.
        const qsizetype wordEnd = std::min(end, size - 3);
        if (!m_shortKeys) {
            if (words.empty())
                continue;
            // The starts that pass the map are gathered first, four from
            // one read and without a branch: in a text of common words one
            // start in ten or so passes, which a branch would mostly guess
            // wrong.
            uint32_t* passed = starts.data();
            size_t count = 0;
            qsizetype s = block;
            // One read of eight bytes holds the four-byte keys of four starts. Each start is
            // stored at once, but count only moves on if it passed, so the next one overwrites a
            // failure: passes of 0, 1, 0, 1 leave at + 1 and at + 3.
            for (; s + 4 <= wordEnd; s += 4) {
                const uint64_t w = qFromLittleEndian<uint64_t>(folded + (s - block));
                const auto at = uint32_t(s - block);
                passed[count] = at;
                count += hit(uint32_t(w));
                passed[count] = at + 1;
                count += hit(uint32_t(w >> 8));
                passed[count] = at + 2;
                count += hit(uint32_t(w >> 16));
                passed[count] = at + 3;
                count += hit(uint32_t(w >> 24));
            }
            for (; s < wordEnd; ++s) {
                passed[count] = uint32_t(s - block);
                count += hit(qFromLittleEndian<uint32_t>(folded + (s - block)));
            }
            if (!CheckStarts(passed, count, folded, text, block, base, out, limit))
                return false;
            continue;
        }
        for (qsizetype s = block; s < end; ++s) {
            const int available = int(std::min<qsizetype>(4, size - s));
            // In the last three bytes of the text no full word is left, so the key is made of the
            // available ones and longer keys are not tried.
            const uint32_t word = s < wordEnd ? qFromLittleEndian<uint32_t>(folded + (s - block))
                                              : KeyOf(folded + (s - block), available);
            for (int length = 1; length <= available; ++length) {
                const KeyTable& table = m_tables[length - 1];
                // A length without keys has no map, so it must be skipped before the lookups
                // below.
                if (table.empty())
                    continue;
                // Keeps the low bytes: of "ABCD", 0x44434241, length 2 leaves 0x4241. Length 4 is
                // apart because a 32-bit value cannot be shifted by 32.
                const uint32_t key = length == 4 ? word : word & ((uint32_t(1) << (8 * length)) - 1);
                const bool passes = length == 4 ? hit(key) != 0 : Has(table.bitmap, Mix(key) >> table.bitmapShift);
                if (passes && !check(table, key, s))
                    return false;
            }
        }
    }
    return true;
}

// Settles the starts that passed the byte map. Most cells lead straight to one pattern, compared
// without a branch; kCheckSlowly leads to the hash slots instead. Matches gather in found, and
// limit is applied once at the end.
bool TPatternScanner::CheckStarts(const uint32_t* starts, size_t count, const uint8_t* folded, QByteArrayView text,
                                  qsizetype block, qsizetype base, std::vector<Occurrence>& out, size_t limit) const
{
    const KeyTable& table = m_tables[3];
    const size_t mask = table.slots.size() - 1;
    const qsizetype size = text.size();
    const auto* original = reinterpret_cast<const uint8_t*>(text.data());
    // Room for one occurrence per start, and more as keys of several
    // patterns need it.
    thread_local std::vector<Occurrence> found;
    if (found.size() < count)
        found.resize(count);
    // A start that passed the map has the hash of some key, and so the
    // shorter hash (its first bits) of that key: its cell is never 0.
    static_assert(kDirectBits <= kBytemapBits);
    const uint8_t* directMap = table.directMap.data();
    const KeyTable::Direct* direct = table.direct.data() - 1; // by the cells' numbers, from one
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t at = starts[i];
        const qsizetype s = block + at;
        const uint32_t key = qFromLittleEndian<uint32_t>(folded + at);
        const uint8_t cell = directMap[Mix(key) >> (32 - kDirectBits)];
        // An exact pattern is compared in the text itself, where sixteen bytes must be readable.
        // The same test ensures that a pattern of up to sixteen bytes fits before the end, so no
        // length check is needed.
        if (cell != kCheckSlowly && s + kWordsRead <= size) {
            const KeyTable::Direct& d = direct[cell];
            const uint8_t* bytes = d.exact ? original + s : folded + at;
            found[n] = {uint32_t(base + s), d.pattern};
            n += MaskedEqual(bytes, d.words, d.masks);
            continue;
        }
        size_t slot = Mix(key) >> table.slotShift;
        while (table.slots[slot].count && table.slots[slot].key != key)
            slot = (slot + 1) & mask;
        const KeyTable::Slot& entry = table.slots[slot];
        if (!entry.count)
            continue; // a false hit of the map
        const KeyTable::Member* member = table.members.data() + entry.first;
        // Several patterns, a long one, or the end of the text near.
        if (found.size() < n + entry.count + (count - i))
            found.resize(2 * (n + entry.count + (count - i)));
        for (const KeyTable::Member* end = member + entry.count; member != end; ++member) {
            if (member->length > size - s
                || !EqualBytes(folded + at, m_bytes.data() + member->offset, member->length)
                || (member->exact
                    && !SameBytes(text.data() + s, m_original.data() + member->offset, member->length)))
                continue;
            found[n++] = {uint32_t(base + s), member->pattern};
        }
    }
    // With limit 100, 90 already in out and 15 found, ten are appended and the scan stops. Exactly
    // reaching the limit is still a success. The inner minimum keeps the subtraction from wrapping
    // if out was already beyond it.
    if (out.size() + n > limit) {
        out.insert(out.end(), found.begin(), found.begin() + qsizetype(limit - std::min(limit, out.size())));
        return false;
    }
    out.insert(out.end(), found.begin(), found.begin() + qsizetype(n));
    return true;
}

// Does for the fingerprints what CheckStarts does for the byte map: it compares all patterns of
// the groups whose bits are set. Matches at one start therefore come in group order, not by
// pattern number.
bool TPatternScanner::CheckGroups(const uint32_t* starts, const uint8_t* groups, size_t count, const uint8_t* folded,
                                  QByteArrayView text, qsizetype block, qsizetype base, std::vector<Occurrence>& out,
                                  size_t limit) const
{
    const qsizetype size = text.size();
    const auto* original = reinterpret_cast<const uint8_t*>(text.data());
    thread_local std::vector<Occurrence> found;
    Occurrence* into = found.data();
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        // Room for every pattern at this start.
        if (found.size() < n + kMostFingerprinted) {
            found.resize(2 * (n + kMostFingerprinted));
            into = found.data();
        }
        const uint32_t at = starts[i];
        const qsizetype s = block + at;
        // Two words of the text can be read from here (the folded block has
        // them, zeros at its end, in any case).
        const bool inText = s + kWordsRead <= size;
        // Takes the set bits from the lowest up: 0b101 visits groups 0 and 2.
        for (unsigned passed = groups[i]; passed != 0; passed &= passed - 1) {
            for (const GroupMember& member : m_groups[std::countr_zero(passed)]) {
                if (member.inWords && inText) {
                    const uint8_t* bytes = member.exact ? original + s : folded + at;
                    into[n] = {uint32_t(base + s), member.pattern};
                    n += MaskedEqual(bytes, member.words, member.masks);
                    continue;
                }
                if (member.length > size - s || !EqualBytes(folded + at, m_bytes.data() + member.offset, member.length)
                    || (member.exact && !SameBytes(text.data() + s, m_original.data() + member.offset, member.length)))
                    continue;
                into[n++] = {uint32_t(base + s), member.pattern};
            }
        }
    }
    if (out.size() + n > limit) {
        out.insert(out.end(), found.begin(), found.begin() + qsizetype(limit - std::min(limit, out.size())));
        return false;
    }
    out.insert(out.end(), found.begin(), found.begin() + qsizetype(n));
    return true;
}

// Runs one search per pattern over the whole text, without the prepared tables. The limit is met
// in pattern order, so after a false return later patterns may not have been looked for at all.
bool TPatternScanner::ScanEach(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
                               bool* zeroByte) const
{
    const size_t first = out.size();
    for (int pattern = 0; pattern < Count(); ++pattern) {
        const size_t offset = m_offsets[size_t(pattern)];
        const QByteArrayView exact(m_original.data() + offset, m_lengths[size_t(pattern)]);
        const QByteArrayView folded(reinterpret_cast<const char*>(m_bytes.data() + offset), exact.size());
        const size_t from = out.size();
        for (qsizetype at = 0;; ++at) {
            // The search resumes one byte after the last start, not after its end, so overlapping
            // occurrences count: "AA" is found in "AAA" at 0 and 1.
            at = Exact(pattern) ? FindBytes(text, exact, at) : FindBytesFolded(text, folded, at);
            if (at < 0)
                break;
            if (out.size() >= limit)
                return false;
            out.push_back({uint32_t(base + at), int32_t(pattern)});
        }
        // Each pattern's starts ascend: the patterns before it are merged in.
        std::inplace_merge(out.begin() + qsizetype(first), out.begin() + qsizetype(from), out.end(),
                           [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    }
    if (zeroByte)
        *zeroByte = text.contains('\0');
    return true;
}

// Reports at most one occurrence per pattern, its first. They are found in pattern order, so only
// the part of out added here is sorted by start at the end; earlier entries keep their places.
bool TPatternScanner::ScanFirst(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
                                bool* zeroByte) const
{
    const size_t first = out.size();
    for (int pattern = 0; pattern < Count(); ++pattern) {
        const size_t offset = m_offsets[size_t(pattern)];
        const qsizetype length = m_lengths[size_t(pattern)];
        const qsizetype at =
            Exact(pattern)
                ? FindBytes(text, QByteArrayView(m_original.data() + offset, length), 0)
                : FindBytesFolded(text, QByteArrayView(reinterpret_cast<const char*>(m_bytes.data() + offset), length), 0);
        if (at < 0)
            continue;
        if (out.size() >= limit)
            return false;
        out.push_back({uint32_t(base + at), int32_t(pattern)});
    }
    std::sort(out.begin() + qsizetype(first), out.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    if (zeroByte)
        *zeroByte = text.contains('\0');
    return true;
}

} // namespace tess
