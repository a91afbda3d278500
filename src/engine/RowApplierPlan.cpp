// The row plan and the kept positions of the rows' sources: which rows to
// apply, the scan that finds their sources, and how the positions follow
// each row's replacements when the rows go one after another.
#include "engine/RowApplier.h"

#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "engine/WordBytes.h"

#include <algorithm>
#include <utility>

namespace tess {

// Keeps a plan of the table's rows from file to file and rebuilds just the parts a table change
// makes stale. PlanRows stores each row's texts by row number less one, gives each source a
// pattern number from the scanner, and hands the active rows to PlanPatterns. A file's positions
// come from ScanFile or from FindOccurrences, which takes over a ScanFile result made with the
// present scanner; CountPatterns then tallies them, and UpdateOccurrences corrects both after a
// row has replaced. Pattern numbers hold for one scanner alone, so every array indexed by them is
// reset with it.
bool TRowApplier::RowKey::Same(const TCellProps& r) const
{
    // Texts are shared: an unchanged one still points at the same bytes.
    auto same = [](const QByteArray& a, const QByteArray& b) {
        // Equal bytes in two different buffers count as a change, which costs no more than a new
        // plan. The key shares the buffer it knows, so a later write to the table's text detaches
        // to another address.
        return a.constData() == b.constData() && a.size() == b.size();
    };
    return same(source, r.Source) && same(target, r.Target) && same(sourceEnd, r.SourceEnd)
           && same(targetEnd, r.TargetEnd) && flags == Flags(r);
}

// Packs the switches into one number, so Disabled with CaseSensitive gives 1 + 16 = 17. PlanRows
// reads CaseSensitive back from bit 4, so that bit has to keep its place when a switch is added.
int TRowApplier::RowKey::Flags(const TCellProps& r)
{
    return int(r.Disabled) | int(r.Prompt) << 1 | int(r.Split) << 2 | int(r.Bound) << 3 | int(r.CaseSensitive) << 4
           | int(r.WholeWords) << 5;
}

// Works in three steps of rising cost: the same revision returns at once, the same rows just
// record the new revision, and otherwise the row lists are rebuilt. The scanner is replaced only
// if a source or a case rule changed.
void TRowApplier::PlanRows()
{
    const int rows = qMax(m_table.LastRow(), 0);
    // The table may be edited between files; most of the time it was not.
    const bool editing = m_table.View() && m_table.View()->TextBeingEdited().has_value();
    // Of the options, the plan takes in just these two. PatternPlan::wholeWords holds the row's
    // own switch, so a change of the global whole-words option leaves the plan valid.
    const bool sameOptions = m_plannedPrompt == m_options.prompt && m_plannedCaseSensitive == m_options.caseSensitive;
    if (m_planned && !editing && m_plannedRevision == m_table.Revision() && sameOptions)
        return;
    // The equal row count is tested first because the loop below indexes the stored keys by row.
    bool unchanged = m_planned && !editing && int(m_rowKeys.size()) == rows && sameOptions;
    const TReplTable& table = m_table;
    for (int row = 1; unchanged && row <= rows; ++row)
        unchanged = m_rowKeys[size_t(row - 1)].Same(table.Row(row));
    // Recorded even when nothing differs, so the next call at this revision returns without
    // comparing the rows again.
    m_plannedRevision = m_table.Revision();
    if (unchanged)
        return;

    bool sameSources = int(m_rowKeys.size()) == rows;
    for (int row = 1; sameSources && row <= rows; ++row) {
        const QByteArray& known = m_rowKeys[size_t(row - 1)].source;
        const QByteArray& source = std::as_const(m_table).Row(row).Source;
        sameSources = known.constData() == source.constData() && known.size() == source.size();
    }
    // What a target may do depends on the case rules of the rows after it,
    // and the scan takes a case-sensitive row's source exactly.
    bool caseChanged = m_plannedCaseSensitive != m_options.caseSensitive;
    for (int row = 1; sameSources && !caseChanged && row <= rows; ++row)
        caseChanged = ((m_rowKeys[size_t(row - 1)].flags >> 4) & 1) != int(std::as_const(m_table).Row(row).CaseSensitive);
    if (!sameSources || caseChanged) {
        m_rowKeys.assign(size_t(rows), RowKey{});
        // A new scanner rather than a refilled one: a TScanResult may still hold the old one, and
        // FindOccurrences tells by the pointer that its pattern numbers are not of this plan.
        m_scanner = std::make_shared<TPatternScanner>();
        for (int row = 1; row <= rows; ++row) {
            RowKey& key = m_rowKeys[size_t(row - 1)];
            const TCellProps& r = std::as_const(m_table).Row(row);
            key.source = r.Source;
            // Rows may get the same pattern number, and a negative one leaves the row out of the
            // active rows. Disabled rows are added too, so switching a row on or off keeps the
            // scanner.
            key.pattern = m_scanner->Add(key.source, m_options.caseSensitive || r.CaseSensitive);
        }
        m_lastRowOfPattern.assign(size_t(m_scanner->Count()), 0);
        m_patternCounts.assign(size_t(m_scanner->Count()), 0);
        // -1 means no group. ApplyInOnePass counts on finding it for each pattern and puts it back
        // when it ends.
        m_patternGroups.assign(size_t(m_scanner->Count()), -1);
        m_occurrences.clear();
        m_patternsCounted = false;
        // The rows of pattern p end up in m_rowsOfPattern from m_patternRowStart[p] up to
        // m_patternRowStart[p + 1]. If rows 1 to 4 have patterns 0, 1, 0, 1, the starts are 0, 2,
        // 4 and the rows 1, 3, 2, 4. Each stretch ascends because rows are entered in order;
        // LaterRowMayMatch searches it on that ground.
        m_patternRowStart.assign(size_t(m_scanner->Count()) + 1, 0);
        for (int row = 1; row <= rows; ++row) {
            if (const int pattern = m_rowKeys[size_t(row - 1)].pattern; pattern >= 0) {
                // Rows ascend, so the last write leaves the highest row. UpdateOccurrences drops a
                // pattern's positions once that row is done.
                m_lastRowOfPattern[size_t(pattern)] = row;
                ++m_patternRowStart[size_t(pattern) + 1];
            }
        }
        for (size_t p = 1; p < m_patternRowStart.size(); ++p)
            m_patternRowStart[p] += m_patternRowStart[p - 1];
        m_rowsOfPattern.resize(m_patternRowStart.back());
        // A copy, since filling moves each start forward and the originals are still needed as
        // bounds.
        std::vector<uint32_t> fill(m_patternRowStart.begin(), m_patternRowStart.end() - 1);
        for (int row = 1; row <= rows; ++row) {
            if (const int pattern = m_rowKeys[size_t(row - 1)].pattern; pattern >= 0)
                m_rowsOfPattern[fill[size_t(pattern)]++] = row;
        }
    }
    m_touchBudget = kTouchBudget;
    m_activeRows.clear();
    m_activePatterns.clear();
    m_onePass = !m_options.prompt;
    for (int row = 1; row <= rows; ++row) {
        RowKey& key = m_rowKeys[size_t(row - 1)];
        const TCellProps& r = std::as_const(m_table).Row(row);
        // Another row being switched on or off does not matter here: LaterRowMayMatch looks at
        // disabled rows as well, so the known answer still holds.
        if (!sameSources || caseChanged || key.target.constData() != r.Target.constData() || key.target.size() != r.Target.size())
            key.touchKnown = false; // worked out when the row first replaces something
        key.target = r.Target;
        key.sourceEnd = r.SourceEnd;
        key.targetEnd = r.TargetEnd;
        key.flags = RowKey::Flags(r);
        // Skipped only after the key is stored, or a disabled row would look changed at each later
        // comparison.
        if (r.Disabled || m_table.IsRowEmpty(row))
            continue;
        // One active row that prompts or splits rules out the single pass for the whole table;
        // skipped rows have no say.
        m_onePass = m_onePass && !r.Prompt && !r.Split;
        if (key.pattern >= 0) {
            m_activeRows.push_back(row);
            m_activePatterns.push_back(key.pattern);
        }
    }
    PlanPatterns();
    m_plannedPrompt = m_options.prompt;
    m_plannedCaseSensitive = m_options.caseSensitive;
    // A plan made while a cell is being edited is not reused: the first call after the edit
    // compares and plans again.
    m_planned = !editing;
}

// Sums up for each pattern the one active row that uses it. In plan.row, 0 means no active row, a
// positive number the only one, and -1 that several share the pattern.
void TRowApplier::PlanPatterns()
{
    m_patternPlans.assign(size_t(m_scanner->Count()), PatternPlan{});
    m_countIsolated = true;
    for (const int row : m_activeRows) {
        const RowKey& key = m_rowKeys[size_t(row - 1)];
        PatternPlan& plan = m_patternPlans[size_t(key.pattern)];
        if (plan.row != 0) {
            // Rows of one pattern take its occurrences in turn.
            plan = PatternPlan{};
            plan.row = -1;
            plan.length = int(m_scanner->Length(key.pattern));
            continue;
        }
        const TCellProps& r = std::as_const(m_table).Row(row);
        // This and plan.target point into buffers the row key holds. They stay valid because
        // PlanRows, whenever it changes the keys, ends by building these plans again.
        plan.source = key.source.constData();
        plan.row = row;
        plan.length = int(key.source.size());
        // The bytes need comparing only where case matters and the scanner matched without regard
        // to it.
        plan.checkCase = (m_options.caseSensitive || r.CaseSensitive) && !m_scanner->Exact(key.pattern);
        plan.wholeWords = r.WholeWords;
        plan.firstIsWord = IsWordByte(uint8_t(key.source.front()));
        plan.lastIsWord = IsWordByte(uint8_t(key.source.back()));
        plan.target = key.target.constData();
        plan.targetSize = int(key.target.size());
    }
    // Indexed by row number itself, hence the extra entry. It only grows, and new entries start at
    // zero.
    if (m_isolatedFound.size() < size_t(m_table.LastRow()) + 1)
        m_isolatedFound.resize(size_t(m_table.LastRow()) + 1, 0);
}

// Tells whether the target of any enabled row with this pattern could make or join an occurrence.
// The answer is worked out on first use and kept until the next plan; plan.slow is set along with
// it, so it means nothing before this call.
bool TRowApplier::PatternTouches(int pattern)
{
    PatternPlan& plan = m_patternPlans[size_t(pattern)];
    if (plan.touch == PatternPlan::Touch::Unknown) {
        bool touches = false;
        const auto begin = m_rowsOfPattern.begin() + m_patternRowStart[size_t(pattern)];
        const auto end = m_rowsOfPattern.begin() + m_patternRowStart[size_t(pattern) + 1];
        for (auto row = begin; row != end && !touches; ++row) {
            const TCellProps& r = std::as_const(m_table).Row(*row);
            touches = !r.Disabled && !m_table.IsRowEmpty(*row) && TargetTouch(*row).Any();
        }
        plan.touch = touches ? PatternPlan::Touch::Yes : PatternPlan::Touch::No;
        plan.slow = plan.row == 0 || plan.checkCase || touches;
    }
    return plan.touch == PatternPlan::Touch::Yes;
}


std::shared_ptr<const TPatternScanner> TRowApplier::ScannerForFiles()
{
    if (m_options.regex) {
        // The rows whose literals a file lacks are passed over, whether or
        // not every row has one.
        const TRegexRows& rows = RegexRows();
        return rows.Scanner().Count() > 0 ? rows.SharedScanner() : nullptr;
    }
    if (!m_usePrefilter || m_table.DataRowCount() == 0)
        return nullptr;
    PlanRows();
    // Done before the scanner is handed out, since the caller gets it as const.
    m_scanner->Prepare();
    return m_scanner;
}

// Returns a reference into m_rowKeys, good until PlanRows next changes the keys. Rows count from
// 1.
const TPatternScanner::Touch& TRowApplier::TargetTouch(int row)
{
    RowKey& key = m_rowKeys[size_t(row - 1)];
    if (!key.touchKnown) {
        // A source folded into the target matters only to a later row that
        // would match it by its own rule.
        key.targetTouch = m_scanner->Touching(
            key.target, m_touchBudget, [&](int pattern, qsizetype start, qsizetype from, qsizetype to) {
                return LaterRowMayMatch(row, pattern, key.target, start, from, to);
            });
        key.touchKnown = true;
    }
    return key.targetTouch;
}

// The source would begin at start, which may lie outside the text; only from..to is compared.
// Source "abc" at start -1 in "bcx" has from 0 and to 2, so its bytes 1 and 2, "bc", are held
// against the text's first two.
bool TRowApplier::LaterRowMayMatch(int row, int pattern, QByteArrayView text, qsizetype start, qsizetype from,
                                   qsizetype to) const
{
    const auto begin = m_rowsOfPattern.begin() + m_patternRowStart[size_t(pattern)];
    const auto end = m_rowsOfPattern.begin() + m_patternRowStart[size_t(pattern) + 1];
    // Begins after the row itself, which never sees its own replacements. With rows 1, 3, 5 and
    // row 3, only 5 is tried.
    for (auto later = std::upper_bound(begin, end, row); later != end; ++later) {
        const TCellProps& r = std::as_const(m_table).Row(*later);
        // Without a case rule on the later row, the scanner's match is enough.
        if (!m_options.caseSensitive && !r.CaseSensitive)
            return true;
        if (QByteArrayView(r.Source).sliced(from - start, to - from) == text.sliced(from, to - from))
            return true;
    }
    return false;
}

// The return value says whether a scan was made; whether it got to the end is in
// scanned->complete. After false, the scanner stays null, so FindOccurrences scans for itself.
bool TRowApplier::ScanFile(const QByteArray& text, TScanResult* scanned, bool* zeroByte)
{
    // The vector is kept: its room serves the next file.
    scanned->scanner.reset();
    scanned->occurrences.clear();
    scanned->complete = false;
    if (m_options.regex) {
        const TRegexRows& rows = RegexRows();
        // A row without a literal could match where the scan finds nothing, so all must have one.
        // The size bound is there because starts are kept in 32 bits.
        if (!rows.AllHaveLiterals() || rows.Scanner().Count() == 0 || text.size() >= qsizetype(UINT32_MAX))
            return false;
        scanned->scanner = rows.SharedScanner();
        scanned->complete = rows.Scanner().Scan(text, 0, scanned->occurrences,
                                                TPatternScanner::OccurrenceLimit(text.size()), zeroByte);
        return true;
    }
    if (!m_usePrefilter || m_table.DataRowCount() == 0 || text.size() >= qsizetype(UINT32_MAX))
        return false;
    PlanRows();
    scanned->scanner = m_scanner;
    scanned->complete = m_scanner->Scan(text, 0, scanned->occurrences, TPatternScanner::OccurrenceLimit(text.size()),
                                        zeroByte);
    return true;
}

// On false, m_occurrences is empty and the kept positions cannot be used for this text.
bool TRowApplier::FindOccurrences(const QByteArray& text, TScanResult* scanned)
{
    // Only the patterns of the last file have counts to clear.
    if (m_patternsCounted) {
        // Has to come before the clear below, as the old positions tell which counts are not zero.
        for (const TPatternScanner::Occurrence& o : m_occurrences)
            m_patternCounts[size_t(o.pattern)] = 0;
        m_patternsCounted = false;
    }
    m_occurrences.clear();
    if (scanned && scanned->scanner == m_scanner) {
        if (!scanned->complete)
            return false;
        // The swap also gives the old vector's room back to the caller's result.
        m_occurrences.swap(scanned->occurrences);
    } else if (text.size() >= qsizetype(UINT32_MAX)
               || !m_scanner->Scan(text, 0, m_occurrences, TPatternScanner::OccurrenceLimit(text.size()))) {
        m_occurrences.clear();
        return false;
    }
    return true;
}

// Adds to counts that FindOccurrences left at zero, so it runs once for each file's positions; a
// second run would double them.
void TRowApplier::CountPatterns()
{
    for (const TPatternScanner::Occurrence& o : m_occurrences)
        ++m_patternCounts[size_t(o.pattern)];
    m_patternsCounted = true;
}

void TRowApplier::TakeCandidates(int pattern, std::vector<qsizetype>& starts) const
{
    starts.clear();
    for (const TPatternScanner::Occurrence& o : m_occurrences) {
        if (o.pattern == pattern)
            starts.push_back(o.start);
    }
}

// Expects m_edits in ascending order without overlap, old positions in the text before the row and
// new ones in after, and counts already made by CountPatterns. On false the new occurrences are
// missing from the list, so it must not be used further.
bool TRowApplier::UpdateOccurrences(int row, const QByteArray& after)
{
    // The ones left alone move by what the replacements before them added;
    // one that shares a byte with a replaced stretch is gone. Patterns no
    // later row needs are dropped on the way.
    size_t kept = 0;
    size_t edit = 0;
    qsizetype shift = 0;
    for (const TPatternScanner::Occurrence& o : m_occurrences) {
        const qsizetype start = o.start;
        while (edit < m_edits.size() && m_edits[edit].oldEnd <= start) {
            // The difference already includes all earlier edits, so it is set, not added. If
            // 10..12 becomes 10..15, the shift is 3 and a start at 20 moves to 23; if 30..32 then
            // becomes 33..38, it is 6.
            shift = m_edits[edit].newEnd - m_edits[edit].oldEnd;
            ++edit;
        }
        const bool broken = edit < m_edits.size()
                            && m_edits[edit].oldStart < start + m_scanner->Length(o.pattern);
        if (broken || m_lastRowOfPattern[size_t(o.pattern)] <= row) {
            --m_patternCounts[size_t(o.pattern)];
            continue;
        }
        // kept never passes the entry being read, so the list can be packed in place.
        m_occurrences[kept++] = {uint32_t(start + shift), o.pattern};
    }
    m_occurrences.resize(kept);

    // New ones share a byte with a replacement (or straddle a deletion), so
    // none come from a replacement made of bytes no pattern holds. The others
    // lie within the longest source's reach around it.
    m_activeEdits.clear();
    for (const Edit& edit : m_edits) {
        if (edit.newStart == edit.newEnd
            || m_scanner->SharesBytes(QByteArrayView(after).sliced(edit.newStart, edit.newEnd - edit.newStart)))
            m_activeEdits.push_back(edit);
    }
    const std::vector<Edit>& edits = m_activeEdits;
    // An occurrence sharing one byte can stick out by its length less one. With a longest source
    // of 5, a replacement at 10..13 is scanned from 6 to 17.
    const qsizetype reach = m_scanner->LongestLength() - 1;
    m_found.clear();
    const size_t limit = TPatternScanner::OccurrenceLimit(after.size());
    for (size_t first = 0; first < edits.size();) {
        qsizetype from = qMax<qsizetype>(0, edits[first].newStart - reach);
        qsizetype to = qMin(after.size(), edits[first].newEnd + reach);
        size_t last = first + 1;
        // Stretches that meet are scanned as one, so no occurrence is found twice. With a reach of
        // 4, 10..13 and 20..22 give 6..17 and 16..26, joined to 6..26.
        for (; last < edits.size() && edits[last].newStart - reach <= to; ++last)
            to = qMin(after.size(), edits[last].newEnd + reach);
        const size_t before = m_found.size();
        // Passing from makes the positions found count from the start of after, not of the slice.
        if (!m_scanner->Scan(QByteArrayView(after).sliced(from, to - from), from, m_found, limit))
            return false;
        // Keep those that touch one of the replacements in this stretch; the
        // others were there before and are kept above.
        size_t touching = first;
        size_t write = before;
        for (size_t i = before; i < m_found.size(); ++i) {
            const TPatternScanner::Occurrence o = m_found[i];
            const qsizetype start = o.start;
            const qsizetype end = start + m_scanner->Length(o.pattern);
            // (An empty replacement at x is touched by one with start < x < end.)
            while (touching < last && edits[touching].newEnd <= start)
                ++touching;
            // For a deletion at 10, an occurrence 8..12 touches, while one ending or starting at
            // 10 does not.
            const bool touches = touching < last && edits[touching].newStart < end;
            if (touches && m_lastRowOfPattern[size_t(o.pattern)] > row)
                m_found[write++] = o;
        }
        m_found.resize(write);
        first = last;
    }
    if (m_occurrences.size() + m_found.size() > limit)
        return false;
    for (const TPatternScanner::Occurrence& o : m_found)
        ++m_patternCounts[size_t(o.pattern)];
    const size_t old = m_occurrences.size();
    m_occurrences.insert(m_occurrences.end(), m_found.begin(), m_found.end());
    // Restores the ascending order that the next call's single walk along the edits needs. No
    // entry appears twice: the kept ones touch no replacement, the new ones all do.
    std::inplace_merge(m_occurrences.begin(), m_occurrences.begin() + qsizetype(old), m_occurrences.end(),
                       [](const auto& a, const auto& b) { return a.start < b.start; });
    return true;
}

} // namespace tess
