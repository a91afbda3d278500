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
    m_clustered.clear();
    m_isolated.clear();
    const char* bytes = text.constData();
    const qsizetype size = text.size();
    const bool allWholeWords = m_options.wholeWords;
    const PatternPlan* plans = m_patternPlans.data();
    qint64* found = m_isolatedFound.data();
    // An occurrence is alone when it starts after the farthest end of those
    // before it, leaving a byte between, and the next one starts after its
    // end, leaving a byte between: neither an earlier row's replacement nor
    // its own row's occurrence before it takes a byte of it, and the bytes
    // beside it, which whole words look at, stay as they are.
    int64_t reach = -1;
    bool held = false;    // an occurrence waits for the next one
    bool heldAlone = false; // and nothing before it comes near
    TPatternScanner::Occurrence last{};
    uint32_t lastEnd = 0;
    auto settle = [&](bool alone) {
        const PatternPlan& plan = plans[last.pattern];
        if (!alone || plan.row < 0) {
            m_clustered.push_back(last);
            return;
        }
        if (allWholeWords || plan.wholeWords) {
            if ((plan.firstIsWord && last.start > 0 && IsWordByte(uint8_t(bytes[last.start - 1])))
                || (plan.lastIsWord && lastEnd < size && IsWordByte(uint8_t(bytes[lastEnd]))))
                return;
        }
        ++found[plan.row];
        if (keep)
            m_isolated.push_back({last.start, lastEnd, plan.row});
    };
    size_t index = 0;
    for (const TPatternScanner::Occurrence& o : m_occurrences) {
        // A stop is looked for now and then: a text may hold millions.
        if ((index++ & 0xFFFF) == 0 && ShouldStop())
            break;
        const PatternPlan& plan = plans[o.pattern];
        if (plan.row == 0)
            continue; // no row takes it
        if (plan.touch != PatternPlan::Touch::No && PatternTouches(o.pattern)) {
            // Counted nothing: what was counted is taken back.
            for (auto taken = m_occurrences.begin(); &*taken != &o; ++taken) {
                if (const int row = plans[taken->pattern].row; row > 0)
                    found[row] = 0;
            }
            m_clustered.clear();
            m_isolated.clear();
            m_countIsolated = false;
            return false;
        }
        // One its row would not take at all changes nothing for the others.
        if (plan.checkCase && !SameBytes(bytes + o.start, plan.source, plan.length))
            continue;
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
    return true;
}

} // namespace tess
