// The occurrences of the one pass that meet no other: most of them, in a
// text of words. Their rows take them whatever the order of the rows.
#include "engine/RowApplier.h"

#include "engine/ByteSearch.h"
#include "engine/WordBytes.h"

#include <algorithm>
#include <cstdint>

namespace tess {

bool TRowApplier::CountIsolated(const QByteArray& text, bool keep)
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
    return true;
}

} // namespace tess
