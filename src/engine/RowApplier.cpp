#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "engine/WordBytes.h"
#include "system/Host.h"
#include "system/RunFlags.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tess {

namespace {

constexpr qsizetype kContextBytes = 200;

bool WordAt(const QByteArray& text, qsizetype i)
{
    return IsWordByte(static_cast<unsigned char>(text[i]));
}

bool WordByte(char c)
{
    return IsWordByte(static_cast<unsigned char>(c));
}

} // namespace

TRowApplier::TRowApplier(TReplTable& table, const TMatchOptions& options, TMatchState& state,
                         RunFlags& flags, Host& host)
    : m_table(table), m_options(options), m_state(state), m_flags(flags), m_host(host)
{
}

bool TRowApplier::RowKey::Same(const TCellProps& r) const
{
    // Texts are shared: an unchanged one still points at the same bytes.
    auto same = [](const QByteArray& a, const QByteArray& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    return same(source, r.Source) && same(target, r.Target) && same(sourceEnd, r.SourceEnd)
        && same(targetEnd, r.TargetEnd) && flags == Flags(r);
}

int TRowApplier::RowKey::Flags(const TCellProps& r)
{
    return int(r.Disabled) | int(r.Prompt) << 1 | int(r.Split) << 2 | int(r.Bound) << 3;
}

void TRowApplier::PlanRows()
{
    const int rows = qMax(m_table.LastRow(), 0);
    // The table may be edited between files; most of the time it was not.
    const bool editing = m_table.View() && m_table.View()->TextBeingEdited().has_value();
    if (m_planned && !editing && m_plannedRevision == m_table.Revision() && m_plannedPrompt == m_options.prompt)
        return;
    bool unchanged = m_planned && !editing && int(m_rowKeys.size()) == rows
        && m_plannedPrompt == m_options.prompt;
    const TReplTable& table = m_table;
    for (int row = 1; unchanged && row <= rows; ++row)
        unchanged = m_rowKeys[size_t(row - 1)].Same(table.Row(row));
    m_plannedRevision = m_table.Revision();
    if (unchanged)
        return;

    bool sameSources = int(m_rowKeys.size()) == rows;
    for (int row = 1; sameSources && row <= rows; ++row) {
        const QByteArray& known = m_rowKeys[size_t(row - 1)].source;
        const QByteArray& source = std::as_const(m_table).Row(row).Source;
        sameSources = known.constData() == source.constData() && known.size() == source.size();
    }
    if (!sameSources) {
        m_rowKeys.assign(size_t(rows), RowKey{});
        m_scanner = std::make_shared<TPatternScanner>();
        for (int row = 1; row <= rows; ++row) {
            RowKey& key = m_rowKeys[size_t(row - 1)];
            key.source = std::as_const(m_table).Row(row).Source;
            key.pattern = m_scanner->Add(key.source);
        }
        m_lastRowOfPattern.assign(size_t(m_scanner->Count()), 0);
        m_patternCounts.assign(size_t(m_scanner->Count()), 0);
        m_patternGroups.assign(size_t(m_scanner->Count()), -1);
        m_occurrences.clear();
        for (int row = 1; row <= rows; ++row) {
            if (const int pattern = m_rowKeys[size_t(row - 1)].pattern; pattern >= 0)
                m_lastRowOfPattern[size_t(pattern)] = row;
        }
    }
    // Some comparisons per row are worth it; a huge table of long texts is
    // simply taken the cautious way.
    qsizetype budget = 64 * 1024 * 1024;
    m_activeRows.clear();
    m_onePass = !m_options.prompt;
    for (int row = 1; row <= rows; ++row) {
        RowKey& key = m_rowKeys[size_t(row - 1)];
        const TCellProps& r = std::as_const(m_table).Row(row);
        if (!sameSources || key.target.constData() != r.Target.constData() || key.target.size() != r.Target.size())
            key.targetMayTouch = m_scanner->MayTouch(r.Target, budget);
        key.target = r.Target;
        key.sourceEnd = r.SourceEnd;
        key.targetEnd = r.TargetEnd;
        key.flags = RowKey::Flags(r);
        if (r.Disabled || m_table.IsRowEmpty(row))
            continue;
        m_onePass = m_onePass && !r.Prompt && !r.Split;
        if (key.pattern >= 0)
            m_activeRows.push_back(row);
    }
    m_plannedPrompt = m_options.prompt;
    m_planned = !editing;
}

namespace {

// In order of start; a radix sort where there are many (the starts of a
// large file are below 2^32 here).
template <typename Item>
void SortByStart(std::vector<Item>& items, std::vector<Item>& buffer)
{
    if (items.size() < 512) {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
        return;
    }
    buffer.resize(items.size());
    for (int shift = 0; shift < 32; shift += 11) {
        size_t counts[2049] = {};
        for (const Item& item : items)
            ++counts[((uint64_t(item.start) >> shift) & 2047) + 1];
        for (size_t digit = 1; digit < 2049; ++digit)
            counts[digit] += counts[digit - 1];
        for (const Item& item : items)
            buffer[counts[(uint64_t(item.start) >> shift) & 2047]++] = item;
        items.swap(buffer);
    }
}

// Past this many kept positions the rows search for themselves.
size_t OccurrenceLimit(qsizetype textSize)
{
    return TPatternScanner::OccurrenceLimit(textSize);
}

} // namespace

std::shared_ptr<const TPatternScanner> TRowApplier::ScannerForFiles()
{
    if (!m_usePrefilter || m_table.DataRowCount() < m_prefilterThreshold)
        return nullptr;
    PlanRows();
    m_scanner->Prepare();
    return m_scanner;
}

bool TRowApplier::FindOccurrences(const QByteArray& text, TScanResult* scanned)
{
    // Only the patterns of the last file have counts to clear.
    for (const TPatternScanner::Occurrence& o : m_occurrences)
        m_patternCounts[size_t(o.pattern)] = 0;
    m_occurrences.clear();
    if (scanned && scanned->scanner == m_scanner.get()) {
        if (!scanned->complete)
            return false;
        m_occurrences.swap(scanned->occurrences);
    } else if (text.size() >= qsizetype(UINT32_MAX)
               || !m_scanner->Scan(text, 0, m_occurrences, OccurrenceLimit(text.size()))) {
        m_occurrences.clear();
        return false;
    }
    for (const TPatternScanner::Occurrence& o : m_occurrences)
        ++m_patternCounts[size_t(o.pattern)];
    return true;
}

void TRowApplier::TakeCandidates(int pattern, std::vector<qsizetype>& starts) const
{
    starts.clear();
    for (const TPatternScanner::Occurrence& o : m_occurrences) {
        if (o.pattern == pattern)
            starts.push_back(o.start);
    }
}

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
            shift = m_edits[edit].newEnd - m_edits[edit].oldEnd;
            ++edit;
        }
        const bool broken = edit < m_edits.size()
            && m_edits[edit].oldStart < start + m_scanner->Length(o.pattern);
        if (broken || m_lastRowOfPattern[size_t(o.pattern)] <= row) {
            --m_patternCounts[size_t(o.pattern)];
            continue;
        }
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
    const qsizetype reach = m_scanner->LongestLength() - 1;
    m_found.clear();
    const size_t limit = OccurrenceLimit(after.size());
    for (size_t first = 0; first < edits.size();) {
        qsizetype from = qMax<qsizetype>(0, edits[first].newStart - reach);
        qsizetype to = qMin(after.size(), edits[first].newEnd + reach);
        size_t last = first + 1;
        for (; last < edits.size() && edits[last].newStart - reach <= to; ++last)
            to = qMin(after.size(), edits[last].newEnd + reach);
        const size_t before = m_found.size();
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
    std::inplace_merge(m_occurrences.begin(), m_occurrences.begin() + qsizetype(old), m_occurrences.end(),
                       [](const auto& a, const auto& b) { return a.start < b.start; });
    return true;
}

bool TRowApplier::AnyReplaced(qsizetype from, qsizetype to) const
{
    for (qsizetype at = from; at < to;) {
        const uint64_t word = m_replacedBits[size_t(at >> 6)] >> (at & 63);
        const qsizetype inWord = qMin<qsizetype>(64 - (at & 63), to - at);
        if (inWord < 64 ? (word & ((uint64_t(1) << inWord) - 1)) : word)
            return true;
        at += inWord;
    }
    return false;
}

const TRowApplier::Replacement& TRowApplier::ReplacementAt(qsizetype at, bool byEnd) const
{
    // Each row's replacements are in ascending order; this is asked only
    // beside a replaced stretch, which is rare.
    for (const auto& [first, last] : m_rowReplacements) {
        const auto begin = m_replacements.begin() + qsizetype(first);
        const auto end = m_replacements.begin() + qsizetype(last);
        const auto it = std::lower_bound(begin, end, at, [byEnd](const Replacement& r, qsizetype value) {
            return (byEnd ? r.end : r.start) < value;
        });
        if (it != end && (byEnd ? it->end : it->start) == at)
            return *it;
    }
    Q_UNREACHABLE();
    return m_replacements.front();
}

std::optional<char> TRowApplier::CurrentByteAt(const QByteArray& text, qsizetype at) const
{
    while (at < text.size()) {
        if (!AnyReplaced(at, at + 1))
            return text[at];
        const Replacement& r = ReplacementAt(at, false);
        const QByteArray& target = std::as_const(m_table).Row(r.row).Target;
        if (!target.isEmpty())
            return target.front();
        at = r.end; // deleted: the byte after it
    }
    return std::nullopt;
}

std::optional<char> TRowApplier::CurrentByteBefore(const QByteArray& text, qsizetype at) const
{
    while (at > 0) {
        if (!AnyReplaced(at - 1, at))
            return text[at - 1];
        const Replacement& r = ReplacementAt(at, true);
        const QByteArray& target = std::as_const(m_table).Row(r.row).Target;
        if (!target.isEmpty())
            return target.back();
        at = r.start;
    }
    return std::nullopt;
}

void TRowApplier::AppendCurrentBefore(const QByteArray& text, qsizetype at, qsizetype count, QByteArray& out)
{
    m_pieces.clear();
    while (count > 0 && at > 0) {
        if (AnyReplaced(at - 1, at)) {
            const Replacement& r = ReplacementAt(at, true);
            const QByteArray& target = std::as_const(m_table).Row(r.row).Target;
            const qsizetype take = qMin(count, target.size());
            m_pieces.push_back(QByteArrayView(target).last(take));
            count -= take;
            at = r.start;
            continue;
        }
        qsizetype from = at - 1;
        while (from > 0 && at - from < count && !AnyReplaced(from - 1, from))
            --from;
        m_pieces.push_back(QByteArrayView(text).sliced(from, at - from));
        count -= at - from;
        at = from;
    }
    for (auto piece = m_pieces.rbegin(); piece != m_pieces.rend(); ++piece)
        out.append(*piece);
}

void TRowApplier::AppendCurrentAfter(const QByteArray& text, qsizetype at, qsizetype count, QByteArray& out) const
{
    while (count > 0 && at < text.size()) {
        if (AnyReplaced(at, at + 1)) {
            const Replacement& r = ReplacementAt(at, false);
            const QByteArray& target = std::as_const(m_table).Row(r.row).Target;
            const qsizetype take = qMin(count, target.size());
            out.append(QByteArrayView(target).first(take));
            count -= take;
            at = r.end;
            continue;
        }
        qsizetype to = at + 1;
        while (to < text.size() && to - at < count && !AnyReplaced(to, to + 1))
            ++to;
        out.append(QByteArrayView(text).sliced(at, to - at));
        count -= to - at;
        at = to;
    }
}

bool TRowApplier::NothingNewAround(const QByteArray& text, int rowIndex, size_t first)
{
    // Each replacement in the text as it stands, with what any source
    // touching it could reach on either side; all of them one after another,
    // scanned at once.
    const QByteArray& target = std::as_const(m_table).Row(rowIndex).Target;
    const qsizetype reach = m_scanner->LongestLength() - 1;
    m_window.clear();
    m_windows.clear();
    for (size_t i = first; i < m_replacements.size(); ++i) {
        const Replacement r = m_replacements[i];
        Window window;
        window.start = m_window.size();
        AppendCurrentBefore(text, r.start, reach, m_window);
        window.targetStart = m_window.size();
        m_window.append(target);
        window.targetEnd = m_window.size();
        AppendCurrentAfter(text, r.end, reach, m_window);
        window.end = m_window.size();
        m_windows.push_back(window);
    }
    m_found.clear();
    m_scanner->Scan(m_window, 0, m_found, SIZE_MAX);
    size_t w = 0;
    for (const TPatternScanner::Occurrence& o : m_found) {
        const qsizetype start = o.start;
        const qsizetype end = start + m_scanner->Length(o.pattern);
        while (m_windows[w].end <= start)
            ++w;
        // One that runs into the next window is no occurrence in the text.
        if (end <= m_windows[w].end && start < m_windows[w].targetEnd && end > m_windows[w].targetStart
            && m_lastRowOfPattern[size_t(o.pattern)] > rowIndex)
            return false;
    }
    return true;
}

bool TRowApplier::ApplyRowInOnePass(const QByteArray& text, int rowIndex, int group)
{
    const TCellProps& row = std::as_const(m_table).Row(rowIndex);
    const bool caseSensitive = m_options.caseSensitive || row.CaseSensitive;
    const bool wholeWords = m_options.wholeWords || row.WholeWords;
    const QByteArray& source = row.Source;
    const qsizetype length = source.size();
    const bool firstIsWord = WordByte(source.front());
    const bool lastIsWord = WordByte(source.back());
    const size_t firstReplacement = m_replacements.size();

    // As ApplyRow: from the left, each occurrence taken whole, the next one
    // looked for after it; here the occurrences are those of the original
    // text that no earlier row replaced a byte of.
    qsizetype rest = 0;
    for (uint32_t i = m_groupStart[size_t(group)]; i < m_groupStart[size_t(group) + 1]; ++i) {
        if (ShouldStop())
            break;
        const qsizetype start = m_grouped[i];
        const qsizetype end = start + length;
        if (start < rest
            || (caseSensitive && std::memcmp(text.constData() + start, source.constData(), size_t(length)) != 0)
            || AnyReplaced(start, end))
            continue;
        bool counts = true;
        if (wholeWords) {
            if (firstIsWord) {
                const std::optional<char> before = CurrentByteBefore(text, start);
                counts = !before || !WordByte(*before);
            }
            if (lastIsWord && counts) {
                const std::optional<char> after = CurrentByteAt(text, end);
                counts = !after || !WordByte(*after);
            }
        }
        if (counts) {
            ++m_state.fileFound;
            if (Decide(text, rest, start, end, row.Target, false) == Decision::Replace) {
                ++m_state.fileReplaced;
                m_replacements.push_back({start, end, rowIndex});
            }
        }
        rest = end;
    }
    // The row saw its input text throughout; its own replacements count
    // from the next row on.
    for (size_t r = firstReplacement; r < m_replacements.size(); ++r) {
        for (qsizetype at = m_replacements[r].start; at < m_replacements[r].end; ++at)
            m_replacedBits[size_t(at >> 6)] |= uint64_t(1) << (at & 63);
    }
    if (m_replacements.size() > firstReplacement)
        m_rowReplacements.emplace_back(firstReplacement, m_replacements.size());
    // A target that may make or join an occurrence is looked at where it
    // went: if it did, the rows after it need the text as it stands.
    if (m_rowKeys[size_t(rowIndex - 1)].targetMayTouch && !NothingNewAround(text, rowIndex, firstReplacement))
        return false;
    SetWorkingStatus();
    return true;
}

bool TRowApplier::ApplyInOnePass(const QByteArray& text, QByteArray* result, qsizetype& size)
{
    // The occurrences by pattern, each group keeping the ascending order;
    // only the patterns that occur get a group.
    m_groupStart.clear();
    m_groupStart.push_back(0);
    for (const TPatternScanner::Occurrence& o : m_occurrences) {
        int& group = m_patternGroups[size_t(o.pattern)];
        if (group < 0) {
            group = int(m_groupStart.size()) - 1;
            m_groupStart.push_back(0);
        }
        ++m_groupStart[size_t(group) + 1];
    }
    for (size_t g = 1; g < m_groupStart.size(); ++g)
        m_groupStart[g] += m_groupStart[g - 1];
    m_grouped.resize(m_occurrences.size());
    m_groupFill.assign(m_groupStart.begin(), m_groupStart.end() - 1);
    for (const TPatternScanner::Occurrence& o : m_occurrences)
        m_grouped[m_groupFill[size_t(m_patternGroups[size_t(o.pattern)])]++] = o.start;

    m_replacedBits.assign(size_t(text.size() / 64 + 1), 0);
    m_replacements.clear();
    m_rowReplacements.clear();

    const qint32 foundBefore = m_state.fileFound;
    const qint32 replacedBefore = m_state.fileReplaced;
    m_rowCounts.clear();
    bool done = true;
    for (const int row : m_activeRows) {
        const int group = m_patternGroups[size_t(m_rowKeys[size_t(row - 1)].pattern)];
        // A row whose source is absent would change nothing.
        if (group < 0)
            continue;
        const qint32 found = m_state.fileFound;
        const qint32 replaced = m_state.fileReplaced;
        done = ApplyRowInOnePass(text, row, group);
        if (!done)
            break;
        m_rowCounts.push_back({row, m_state.fileFound - found, m_state.fileReplaced - replaced});
    }
    for (const TPatternScanner::Occurrence& o : m_occurrences)
        m_patternGroups[size_t(o.pattern)] = -1;
    if (!done) {
        // Nothing was asked: all is as if this had not been tried.
        m_state.fileFound = foundBefore;
        m_state.fileReplaced = replacedBefore;
        return false;
    }
    for (const RowCounts& counts : m_rowCounts)
        m_table.AddCounts(counts.row, counts.found, counts.replaced);
    qsizetype grown = 0;
    for (const Replacement& r : m_replacements)
        grown += std::as_const(m_table).Row(r.row).Target.size() - (r.end - r.start);
    size = text.size() + grown;
    if (!result)
        return true;
    if (m_replacements.empty()) {
        *result = text;
        return true;
    }
    SortByStart(m_replacements, m_sortBuffer);
    ByteBuilder out(size);
    qsizetype copied = 0;
    for (const Replacement& r : m_replacements) {
        out.Append(text.constData() + copied, r.start - copied);
        out.Append(std::as_const(m_table).Row(r.row).Target);
        copied = r.end;
    }
    out.Append(text.constData() + copied, text.size() - copied);
    *result = out.Take();
    return true;
}

QByteArray TRowApplier::ApplyAllRows(const QByteArray& text, TScanResult* scanned)
{
    QByteArray result;
    qsizetype size = 0;
    Apply(text, scanned, &result, size);
    return result;
}

qsizetype TRowApplier::CountAllRows(const QByteArray& text, TScanResult* scanned)
{
    qsizetype size = 0;
    Apply(text, scanned, nullptr, size);
    return size;
}

void TRowApplier::Apply(const QByteArray& text, TScanResult* scanned, QByteArray* result, qsizetype& size)
{
    const bool planned = m_usePrefilter && m_table.DataRowCount() >= m_prefilterThreshold;
    bool positions = false;
    if (planned) {
        PlanRows();
        positions = FindOccurrences(text, scanned);
        if (positions && m_onePass && ApplyInOnePass(text, result, size))
            return;
    }
    QByteArray current = text;
    auto apply = [&](int row) {
        const std::vector<qsizetype>* candidates = nullptr;
        if (positions) {
            const int pattern = m_rowKeys[size_t(row - 1)].pattern;
            // A row whose source is absent would change nothing.
            if (m_patternCounts[size_t(pattern)] == 0)
                return;
            TakeCandidates(pattern, m_candidates);
            candidates = &m_candidates;
        }
        const qint32 found = m_state.fileFound;
        const qint32 replaced = m_state.fileReplaced;
        QByteArray next = ApplyRow(current, row, candidates);
        if (positions && !m_edits.empty())
            positions = UpdateOccurrences(row, next);
        current = std::move(next);
        m_table.AddCounts(row, m_state.fileFound - found, m_state.fileReplaced - replaced);
    };
    if (planned) {
        // The rows with a source: the others change nothing.
        for (const int row : m_activeRows)
            apply(row);
    } else {
        for (int row = 1; row <= m_table.LastRow(); ++row) {
            if (m_table.IsEnabled(row) && !m_table.IsRowEmpty(row))
                apply(row);
        }
    }
    size = current.size();
    if (result)
        *result = std::move(current);
}

void TRowApplier::SetWorkingStatus()
{
    // Once per row, as long as that is not more often than a screen shows:
    // a table of many rows over many small files would spend its time here.
    if (m_sinceStatus.isValid() && m_sinceStatus.elapsed() < StatusInterval)
        return;
    m_sinceStatus.start();
    m_host.SetStatusText(0, QLatin1String("Still working, (total of ") + QString::number(m_state.fileFound)
                                + QLatin1String(" occurrence(s) found - ") + QString::number(m_state.fileReplaced)
                                + QLatin1String(" replaced)"));
    m_host.RepaintStatus();
}

bool TRowApplier::ShouldStop() const
{
    return m_host.IsShuttingDown() || (m_flags.interruptRequested && !m_state.yesToAllFiles);
}

QByteArray TRowApplier::ApplyRow(const QByteArray& text, int rowIndex, const std::vector<qsizetype>* candidates)
{
    const TCellProps& row = std::as_const(m_table).Row(rowIndex);
    const bool caseSensitive = m_options.caseSensitive || row.CaseSensitive;
    const bool wholeWords = m_options.wholeWords || row.WholeWords;
    const bool prompt = m_options.prompt || row.Prompt;
    const bool includeSource = m_options.includeSource || row.IncludeSource;

    const QByteArray& source = row.Source;
    const QByteArray& sourceEnd = row.SourceEnd;

    // What replaces a counted occurrence, apart from a bound row's middle part.
    QByteArray replacement;
    if (!row.Split)
        replacement = row.Target;
    else if (!row.Bound)
        replacement = includeSource ? source + row.Target + sourceEnd : row.Target;

    std::optional<ByteBuilder> out; // made at the first occurrence; holds the text up to `rest`
    m_edits.clear();
    qsizetype rest = 0;

    if (!source.isEmpty() && !ShouldStop()) {
        // Case-insensitive search compares folded bytes on the fly, so the
        // text is never copied for it; only the row's texts are folded.
        const QByteArray needle = caseSensitive ? source : FoldAscii(source);
        const QByteArray needleEnd = caseSensitive ? sourceEnd : FoldAscii(sourceEnd);
        const auto find = caseSensitive ? &FindBytes : &FindBytesFolded;
        const bool firstIsWord = WordByte(source.front());
        // From the known starts: the first at or after `from` (exactly so
        // for a case-sensitive row, the starts being found folded).
        size_t next = 0;
        auto nextCandidate = [&](qsizetype from) -> qsizetype {
            for (; next < candidates->size(); ++next) {
                const qsizetype at = (*candidates)[next];
                if (at >= from
                    && (!caseSensitive || std::memcmp(text.constData() + at, needle.constData(), size_t(needle.size())) == 0))
                    return at;
            }
            return -1;
        };

        while (!ShouldStop()) {
            const qsizetype start = candidates ? nextCandidate(rest) : find(text, needle, rest);
            if (start < 0)
                break;
            const qsizetype sourceStop = start + source.size();
            qsizetype endStart = sourceStop; // where the end part begins (split rows)
            qsizetype matchEnd = sourceStop;
            if (row.Split) {
                endStart = find(text, needleEnd, sourceStop);
                if (endStart < 0)
                    break; // no end part follows: the rest stays as it is
                matchEnd = endStart + sourceEnd.size();
            }

            bool counts = true;
            if (wholeWords) {
                // The left edge looks at the byte before the occurrence in the
                // whole text, so that a word glued to a skipped or replaced
                // occurrence is not taken for a whole word.
                if (firstIsWord && start > 0 && WordAt(text, start - 1))
                    counts = false;
                const char last = row.Split ? sourceEnd.back() : source.back();
                if (WordByte(last) && matchEnd < text.size() && WordAt(text, matchEnd))
                    counts = false;
                if (row.Split) {
                    if (WordByte(source.back()) && WordAt(text, sourceStop))
                        counts = false;
                    if (WordByte(sourceEnd.front()) && WordAt(text, endStart - 1))
                        counts = false;
                }
            }

            Decision decision = Decision::Leave;
            QByteArray boundReplacement;
            const QByteArray* inserted = &replacement;
            if (counts) {
                ++m_state.fileFound;
                if (row.Split && row.Bound) {
                    boundReplacement = includeSource
                        ? row.Target + text.mid(sourceStop, endStart - sourceStop) + row.TargetEnd
                        : row.Target + row.TargetEnd;
                    inserted = &boundReplacement;
                }
                decision = Decide(text, rest, start, matchEnd, *inserted, prompt);
            }

            if (!out)
                out.emplace(text.size() + text.size() / 8);
            out->Append(text.constData() + rest, start - rest);
            if (decision == Decision::Replace) {
                ++m_state.fileReplaced;
                const qsizetype at = out->Size();
                out->Append(*inserted);
                m_edits.push_back({start, matchEnd, at, out->Size()});
            } else {
                out->Append(text.constData() + start, matchEnd - start);
            }
            rest = matchEnd;
        }
    }

    SetWorkingStatus();

    if (!out)
        return text;
    out->Append(text.constData() + rest, text.size() - rest);
    return out->Take();
}

TRowApplier::Decision TRowApplier::Decide(const QByteArray& text, qsizetype restStart,
                                          qsizetype matchStart, qsizetype matchEnd,
                                          const QByteArray& replacement, bool prompt)
{
    if (m_state.yesToAllFiles || m_state.yesToAllInFile)
        return Decision::Replace;
    if (m_state.noToAllInFile)
        return Decision::Leave;
    if (!prompt)
        return Decision::Replace;

    const qsizetype beforeStart = qMax(restStart, matchStart - kContextBytes);
    const QByteArray before = text.mid(beforeStart, matchStart - beforeStart);
    const QByteArray occurrence = text.mid(matchStart, matchEnd - matchStart);
    const QByteArray after = text.mid(matchEnd, kContextBytes);
    m_host.SetConfirmationStatus(m_state.currentFilePath);
    switch (m_host.ShowConfirmation(before, occurrence, after, before, replacement, after)) {
    case crYes:
        return Decision::Replace;
    case crYesToAllInFile:
        m_state.yesToAllInFile = true;
        return Decision::Replace;
    case crNoToAllInFile:
        m_state.noToAllInFile = true;
        return Decision::Leave;
    case crYesToAllFiles:
        m_state.yesToAllFiles = true;
        return Decision::Replace;
    case crNoToAllFiles:
        m_state.noToAllInFile = true;
        m_flags.interruptRequested = true;
        return Decision::Leave;
    default:
        return Decision::Leave;
    }
}

} // namespace tess
