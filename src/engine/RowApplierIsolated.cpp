// The occurrences of the one pass that meet no other: most of them, in a
// text of words. Their rows take them whatever the order of the rows; those
// that meet a few others are taken group by group.
#include "engine/RowApplier.h"

#include "engine/ByteSearch.h"
#include "engine/WordBytes.h"

#include <algorithm>
#include <cstdint>

namespace tess {

bool TRowApplier::CountIsolated(const QByteArray& text, bool replaces, bool keep)
{
    const size_t total = m_occurrences.size();
    const TPatternScanner::Occurrence* occurrences = m_occurrences.data();
    // Each occurrence is written to both lists, and kept in one of them
    // (or neither): a branch here would mostly be guessed right, and the
    // rest would cost more than the writes.
    TPatternScanner::Occurrence* clustered = m_clustered.Room(total);
    Replacement* isolated = m_isolated.Room(keep ? total : 0);
    size_t clusteredCount = 0;
    size_t isolatedCount = 0;
    const char* bytes = text.constData();
    const uint32_t size = uint32_t(text.size());
    const bool allWholeWords = m_options.wholeWords;
    const PatternPlan* plans = m_patternPlans.data();
    qint64* found = m_isolatedFound.data(); // [0] takes what counts for no row: nothing
    // An occurrence is alone when it starts after the farthest end of those
    // before it, leaving a byte between, and the next one starts after its
    // end, leaving a byte between: neither an earlier row's replacement nor
    // its own row's occurrence before it takes a byte of it, and the bytes
    // beside it, which whole words look at, stay as they are.
    int64_t reach = -1;
    bool held = false;      // an occurrence waits for the next one
    bool heldAlone = false; // and nothing before it comes near
    TPatternScanner::Occurrence last{};
    uint32_t lastEnd = 0;
    auto settle = [&](bool alone) __attribute__((always_inline)) {
        const PatternPlan& plan = plans[last.pattern];
        alone = alone && plan.row > 0; // rows of one pattern take it in turn
        clustered[clusteredCount] = last;
        clusteredCount += !alone;
        if (alone && (allWholeWords || plan.wholeWords)) {
            alone = !(plan.firstIsWord && last.start > 0 && IsWordByte(uint8_t(bytes[last.start - 1])))
                    && !(plan.lastIsWord && lastEnd < size && IsWordByte(uint8_t(bytes[lastEnd])));
        }
        found[std::max(plan.row, 0)] += alone;
        if (keep) {
            isolated[isolatedCount] = {last.start, lastEnd, plan.row};
            isolatedCount += alone;
        }
    };
    for (size_t i = 0; i < total; ++i) {
        // A stop is looked for now and then: a text may hold millions.
        if ((i & 0xFFFF) == 0 && ShouldStop())
            break;
        const TPatternScanner::Occurrence o = occurrences[i];
        const PatternPlan& plan = plans[o.pattern];
        if (plan.slow) {
            if (plan.row == 0)
                continue; // no row takes it
            if (plan.touch != PatternPlan::Touch::No && PatternTouches(o.pattern)) {
                // Counted nothing: what was counted is taken back.
                for (size_t taken = 0; taken < i; ++taken)
                    found[std::max(plans[occurrences[taken].pattern].row, 0)] = 0;
                m_clustered.size = 0;
                m_isolated.size = 0;
                m_countIsolated = false;
                return false;
            }
            // One its row would not take at all changes nothing for the others.
            if (plan.checkCase && !SameBytes(bytes + o.start, plan.source, plan.length))
                continue;
        }
        if (held)
            settle(heldAlone && o.start > lastEnd);
        heldAlone = int64_t(o.start) > reach;
        last = o;
        lastEnd = o.start + uint32_t(plan.length);
        reach = std::max(reach, int64_t(lastEnd));
        held = true;
    }
    if (held)
        settle(heldAlone);
    m_clustered.size = clusteredCount;
    m_isolated.size = isolatedCount;
    ResolveClusters(text, replaces, keep);
    return true;
}

void TRowApplier::ResolveClusters(const QByteArray& text, bool replaces, bool keep)
{
    m_resolved.clear();
    TPatternScanner::Occurrence* clustered = m_clustered.begin();
    const size_t count = m_clustered.size;
    const char* bytes = text.constData();
    const qsizetype size = text.size();
    const bool allWholeWords = m_options.wholeWords;
    const PatternPlan* plans = m_patternPlans.data();
    qint64* found = m_isolatedFound.data();
    // Replacements of the rows before the one at hand, in the group.
    struct Taken {
        uint32_t start, end;
        int row;
        const PatternPlan* plan;
    };
    Taken taken[kMostResolved];
    size_t takenCount = 0;
    // Where a replacement of a row before `row` ends at `at` (or starts
    // there): the rows of this group see its target there.
    auto takenAt = [&](qsizetype at, int row, bool byEnd) -> const Taken* {
        for (size_t t = 0; t < takenCount; ++t) {
            if (taken[t].row < row && qsizetype(byEnd ? taken[t].end : taken[t].start) == at)
                return &taken[t];
        }
        return nullptr;
    };
    // The byte before `at` and the byte at `at` as the text stands for
    // `row` (as CurrentByteBefore and CurrentByteAt see it): a deleted
    // stretch is looked through.
    auto before = [&](qsizetype at, int row) -> int {
        while (at > 0) {
            const Taken* t = takenAt(at, row, true);
            if (!t)
                return uint8_t(bytes[at - 1]);
            if (t->plan->targetSize > 0)
                return uint8_t(t->plan->target[t->plan->targetSize - 1]);
            at = t->start;
        }
        return -1;
    };
    auto after = [&](qsizetype at, int row) -> int {
        while (at < size) {
            const Taken* t = takenAt(at, row, false);
            if (!t)
                return uint8_t(bytes[at]);
            if (t->plan->targetSize > 0)
                return uint8_t(t->plan->target[0]);
            at = t->end;
        }
        return -1;
    };
    size_t left = 0; // the groups left to the rows in turn, moved to the front
    for (size_t first = 0; first < count;) {
        // A group: the occurrences that reach the next one, up to the first
        // that starts after all before it end, leaving a byte between.
        int64_t reach = int64_t(clustered[first].start) + plans[clustered[first].pattern].length;
        bool resolvable = plans[clustered[first].pattern].row > 0;
        size_t last = first + 1;
        for (; last < count && int64_t(clustered[last].start) <= reach; ++last) {
            const PatternPlan& plan = plans[clustered[last].pattern];
            reach = std::max(reach, int64_t(clustered[last].start) + plan.length);
            resolvable = resolvable && plan.row > 0;
        }
        const size_t members = last - first;
        if (!resolvable || members > kMostResolved) {
            std::copy(clustered + first, clustered + last, clustered + left);
            left += members;
            first = last;
            continue;
        }
        // Row by row, each from the left: as the rows take them.
        size_t order[kMostResolved];
        for (size_t i = 0; i < members; ++i) {
            size_t at = i;
            const TPatternScanner::Occurrence o = clustered[first + i];
            while (at > 0 && plans[clustered[first + order[at - 1]].pattern].row > plans[o.pattern].row) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = i;
        }
        takenCount = 0;
        int row = 0;
        uint32_t rest = 0;
        for (size_t i = 0; i < members; ++i) {
            const TPatternScanner::Occurrence o = clustered[first + order[i]];
            const PatternPlan& plan = plans[o.pattern];
            const uint32_t end = o.start + uint32_t(plan.length);
            if (plan.row != row) {
                row = plan.row;
                rest = 0;
            }
            if (o.start < rest)
                continue;
            bool overlaps = false;
            for (size_t t = 0; t < takenCount && !overlaps; ++t)
                overlaps = taken[t].row < row && taken[t].start < end && o.start < taken[t].end;
            if (overlaps)
                continue;
            bool counts = true;
            if (allWholeWords || plan.wholeWords) {
                if (plan.firstIsWord) {
                    const int c = before(o.start, row);
                    counts = c < 0 || !IsWordByte(uint8_t(c));
                }
                if (counts && plan.lastIsWord) {
                    const int c = after(end, row);
                    counts = c < 0 || !IsWordByte(uint8_t(c));
                }
            }
            if (counts) {
                ++found[row];
                if (replaces)
                    taken[takenCount++] = {o.start, end, row, &plan};
            }
            rest = end;
        }
        for (size_t t = 0; keep && t < takenCount; ++t)
            m_resolved.push_back({taken[t].start, taken[t].end, taken[t].row});
        first = last;
    }
    m_clustered.size = left;
}

} // namespace tess
