#pragma once

#include "engine/PatternFingerprints.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tess {

// Finds in one pass over a text every occurrence of many patterns at once,
// overlapping ones included, comparing with the ASCII letters folded (so it
// answers for case-sensitive patterns too, as a superset to be checked).
// Lets the rows of a large table be applied from the positions of their
// sources instead of each row searching the whole text.
class TPatternScanner {
public:
    struct Occurrence {
        uint32_t start;
        int32_t pattern;
        friend bool operator==(const Occurrence&, const Occurrence&) = default;
    };

    // Adds a pattern and returns its number; patterns equal once folded share
    // one number. An empty pattern gets -1 and never occurs. An exact pattern
    // occurs only as its own bytes, checked while the scan has them at hand;
    // a number stays exact only as long as each pattern given for it was
    // exact and the same bytes.
    int Add(QByteArrayView pattern, bool exact = false);
    bool Exact(int pattern) const { return m_exact[size_t(pattern)]; }
    int Count() const { return int(m_lengths.size()); }
    qsizetype Length(int pattern) const { return m_lengths[size_t(pattern)]; }
    qsizetype LongestLength() const { return m_longest; }
    // Whether some pattern holds one of the bytes of text (folded): a text
    // that holds none cannot be part of any occurrence.
    bool SharesBytes(QByteArrayView text) const;
    // How an occurrence of some pattern could share bytes with a text put
    // anywhere: lying inside it (always), or reaching out of it on one side,
    // which needs one of a few bytes next to it there.
    struct Touch {
        bool always = false;
        uint64_t before[4] = {}; // bytes (both cases) a pattern may need just before the text
        uint64_t after[4] = {};  // and just after it
        bool anyBefore = false, anyAfter = false;
        bool Before(char c) const { return (before[uint8_t(c) >> 6] >> (uint8_t(c) & 63)) & 1; }
        bool After(char c) const { return (after[uint8_t(c) >> 6] >> (uint8_t(c) & 63)) & 1; }
        bool Any() const;
    };
    // The comparisons are counted against budget; when it runs out the
    // answer is a cautious `always`. An empty text joins its neighbours.
    // matters, when given, is asked for each way the folded comparison lets
    // a pattern share bytes with the text: the pattern's number, where it
    // would start relative to the text (negative before it), and the part of
    // the text it would cover; a way it declines is passed over.
    using Matters = std::function<bool(int pattern, qsizetype start, qsizetype from, qsizetype to)>;
    Touch Touching(QByteArrayView text, qsizetype& budget, const Matters& matters = {}) const;
    // Whether text, put anywhere, could hold or share bytes with an occurrence
    // of some pattern: a pattern inside it, it inside a pattern, or the end of
    // one the start of the other. An empty text is taken to: true.
    bool MayTouch(QByteArrayView text, qsizetype& budget) const
    {
        return text.isEmpty() || Touching(text, budget).Any();
    }

    // Appends the occurrences lying wholly inside text, in ascending order of
    // start (offset by `base`; those of one start in no particular order), stopping with false once `out` would exceed
    // `limit` entries. Texts must be shorter than 4 GiB together with base.
    // Scans of one prepared scanner may run on several threads at once.
    // zeroByte, when given, tells whether the text held a zero byte (known
    // only for a scan that went to the end).
    bool Scan(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
              bool* zeroByte = nullptr) const;
    // Builds the tables a scan needs (a scan does it when they are missing,
    // which is not safe while other threads scan).
    void Prepare() const;
    // For callers that only ask which patterns a text holds: a scan then
    // keeps the first occurrence of each pattern alone, and a pattern once
    // found is no longer looked for (a text holding them all early costs
    // next to nothing). Only for a few patterns: many go in one pass anyway.
    void SetFirstOccurrencesOnly(bool firstOnly) { m_firstOnly = firstOnly; }
    // Whether a few patterns are looked for through their fingerprints
    // where the processor can (the default), or as many are.
    void AllowFingerprints(bool allowed)
    {
        m_fingerprintsAllowed = allowed;
        m_prepared = false;
    }

    // How many occurrences of a text are worth keeping, at 8 bytes each. A
    // text of common words holds one every 10 to 20 bytes: up to 64 MB such a
    // text keeps them all (at most its own size); a larger one at most half
    // its size. None for a very large text: it is worked on row by row,
    // needing no more memory than its own copies.
    static constexpr qsizetype kLargestScannedText = qsizetype(256) << 20;
    static constexpr qsizetype kLargestDenseText = qsizetype(64) << 20;
    static size_t OccurrenceLimit(qsizetype textSize)
    {
        if (textSize > kLargestScannedText)
            return 0;
        return size_t(textSize / (textSize <= kLargestDenseText ? 8 : 16)) + 4096;
    }

private:
    // Patterns by their first min(length, 4) folded bytes, read as a
    // little-endian word; one set of tables per key length.
    struct KeyTable {
        std::vector<uint64_t> bitmap; // hashed short keys: most positions end here
        // For four-byte keys, a byte per hash of a fixed width: the test of a
        // position is one load, without shifts by a variable amount.
        std::vector<uint8_t> bytemap;
        // For a start that passed it, a byte per shorter hash: the number
        // (from one) in `direct` of the one pattern with that hash, or
        // kCheckSlowly. Apart from the map, whose test reads its bytes as
        // they are, and small: it is read at fewer places.
        std::vector<uint8_t> directMap;
        // The patterns of at most 16 bytes that are alone with their key
        // and their hash: a start is checked against one of them by two
        // masked words, and no branch.
        struct Direct {
            uint64_t words[2]; // its bytes (the original ones if exact)
            uint64_t masks[2]; // which of them count
            int32_t pattern;
            bool exact;
        };
        std::vector<Direct> direct;
        uint32_t bitmapShift = 0;
        // Open addressing on the key: its patterns are members[first..first+count);
        // a slot with count 0 is free. A position that passed the map costs
        // a slot and its members, each read from one place.
        struct Slot {
            uint32_t key = 0;
            uint32_t first = 0;
            uint32_t count = 0;
        };
        struct Member {
            uint32_t offset; // into m_bytes and m_original
            int32_t length;
            int32_t pattern;
            bool exact;
        };
        std::vector<Slot> slots;
        uint32_t slotShift = 0;
        std::vector<Member> members; // grouped by key
        bool empty() const { return members.empty(); }
    };

    // The patterns of key at a start; folded holds the folded text from the
    // start on, `available` bytes of it (and readable padding after them),
    // and original the text itself from the start on.
    bool Check(const KeyTable& table, uint32_t key, const uint8_t* folded, const char* original, qsizetype available,
               qsizetype start, std::vector<Occurrence>& out, size_t limit) const;
    // The starts of a block that passed the map (offsets into the folded
    // block), checked one after another into out: most against the one
    // pattern their hash tells, with no branch, the rest as Check does.
    bool CheckStarts(const uint32_t* starts, size_t count, const uint8_t* folded, QByteArrayView text,
                     qsizetype block, qsizetype base, std::vector<Occurrence>& out, size_t limit) const;
    // Builds the fingerprints and their groups where a scan takes them.
    void PrepareFingerprints() const;
    // The starts of a block that passed the fingerprints, with their groups,
    // checked against the patterns of those groups into out.
    bool CheckGroups(const uint32_t* starts, const uint8_t* groups, size_t count, const uint8_t* folded,
                     QByteArrayView text, qsizetype block, qsizetype base, std::vector<Occurrence>& out,
                     size_t limit) const;
    bool ScanFirst(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
                   bool* zeroByte) const;
    // Every occurrence, each pattern searched on its own: for a few patterns
    // their searches cost less than the pass that looks at every position.
    bool ScanEach(QByteArrayView text, qsizetype base, std::vector<Occurrence>& out, size_t limit,
                  bool* zeroByte) const;
    static constexpr int kMostSearchedAlone = 16;
    static constexpr int kMostSearchedEach = 3;
    // Up to two patterns in each group of the fingerprints: more let too
    // many starts pass.
    static constexpr int kMostFingerprinted = 2 * TPatternFingerprints::kGroups;
    static uint32_t Mix(uint32_t key) { return key * 0x9E3779B1u; }
    // 32 KB: a map twice the size, with fewer false hits, was slower for
    // any number of keys measured (10 to 1,745 of them), its reads leaving
    // the first-level cache more often.
    static constexpr int kBytemapBits = 15;
    static constexpr uint8_t kCheckSlowly = 255;
    static constexpr int kDirectBits = 12;

    // The folded patterns one after another, with padding for word reads.
    std::vector<uint8_t> m_bytes;
    std::vector<char> m_original; // the same, as first given
    std::vector<bool> m_exact;
    std::vector<uint32_t> m_offsets;
    std::vector<int32_t> m_lengths;
    QHash<QByteArray, int> m_numbers; // folded pattern -> its number
    qsizetype m_longest = 0;
    uint64_t m_patternBytes[4] = {}; // the folded bytes of all patterns, as a set
    mutable KeyTable m_tables[4];    // by key length - 1
    mutable TPatternFingerprints m_fingerprints;
    // A pattern of a group of the fingerprints; one of at most 16 bytes also
    // as two masked words, compared without a branch.
    struct GroupMember {
        uint64_t words[2]; // its bytes (the original ones if exact)
        uint64_t masks[2];
        uint32_t offset; // into m_bytes and m_original
        int32_t length;
        int32_t pattern;
        bool exact;
        bool inWords;
    };
    mutable std::vector<GroupMember> m_groups[TPatternFingerprints::kGroups];
    mutable bool m_fingerprinted = false; // a scan goes through the fingerprints
    bool m_fingerprintsAllowed = true;
    mutable bool m_prepared = false;
    mutable bool m_shortKeys = false;
    bool m_firstOnly = false;
};

// What a scanner found in a whole text before the rows were applied to it:
// every occurrence, or (complete false) more than were worth keeping.
struct TScanResult {
    std::shared_ptr<const TPatternScanner> scanner; // kept alive: told apart from any later one
    std::vector<TPatternScanner::Occurrence> occurrences;
    bool complete = false;
};

} // namespace tess
