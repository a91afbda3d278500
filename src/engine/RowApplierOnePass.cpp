// The rows in one pass over the original text: each works on the positions
// its source had from the start, and the result is built once.
#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"
#include "engine/WordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

namespace tess {

namespace {

bool WordByte(char c)
{
    return IsWordByte(static_cast<unsigned char>(c));
}

// In order of start, the order of each row's own; a radix sort where there
// are more than a few, of as many digits as the largest start needs (the
// starts of a large file are below 2^32 here), smaller digits for fewer
// items, whose counts would cost more than they sort.
template <typename Item>
void SortByStart(std::vector<Item>& items, std::vector<Item>& buffer)
{
    if (items.size() < 48) {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
        return;
    }
    const int digitBits = items.size() < 4096 ? 8 : 11;
    const size_t digits = size_t(1) << digitBits;
    uint64_t largest = 0;
    for (const Item& item : items)
        largest = std::max(largest, uint64_t(item.start));
    buffer.resize(items.size());
    size_t counts[(1 << 11) + 1];
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += digitBits) {
        std::fill_n(counts, digits + 1, size_t(0));
        for (const Item& item : items)
            ++counts[((uint64_t(item.start) >> shift) & (digits - 1)) + 1];
        for (size_t digit = 1; digit <= digits; ++digit)
            counts[digit] += counts[digit - 1];
        for (const Item& item : items)
            buffer[counts[(uint64_t(item.start) >> shift) & (digits - 1)]++] = item;
        items.swap(buffer);
    }
}

// Sets the bits from..to-1, a word at a time.
void MarkBits(std::vector<uint64_t>& bits, qsizetype from, qsizetype to)
{
    while (from < to) {
        const qsizetype inWord = qMin<qsizetype>(64 - (from & 63), to - from);
        const uint64_t ones = inWord < 64 ? (uint64_t(1) << inWord) - 1 : ~uint64_t(0);
        bits[size_t(from >> 6)] |= ones << (from & 63);
        from += inWord;
    }
}

// Whether any of the bits from..to-1 is set: a stretch of at most 64 bits
// (any source but a very long one) is read from at most two words at once.
inline bool AnyMarked(const uint64_t* bits, qsizetype from, qsizetype to)
{
    const qsizetype count = to - from;
    if (count <= 0)
        return false;
    if (count <= 64) {
        const size_t word = size_t(from >> 6);
        const int shift = int(from & 63);
        const uint64_t mask = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
        uint64_t window = bits[word] >> shift;
        if (shift + count > 64)
            window |= bits[word + 1] << (64 - shift);
        return (window & mask) != 0;
    }
    for (qsizetype at = from; at < to;) {
        const uint64_t word = bits[size_t(at >> 6)] >> (at & 63);
        const qsizetype inWord = qMin<qsizetype>(64 - (at & 63), to - at);
        if (inWord < 64 ? (word & ((uint64_t(1) << inWord) - 1)) : word)
            return true;
        at += inWord;
    }
    return false;
}

} // namespace

bool TRowApplier::AnyReplaced(qsizetype from, qsizetype to) const
{
    return AnyMarked(m_replacedBits.data(), from, to);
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
    const qsizetype reachFrom = qMax<qsizetype>(0, at - count);
    if (!AnyReplaced(reachFrom, at)) {
        out.append(QByteArrayView(text).sliced(reachFrom, at - reachFrom));
        return;
    }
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
    const qsizetype reachTo = qMin(text.size(), at + count);
    if (!AnyReplaced(at, reachTo)) {
        out.append(QByteArrayView(text).sliced(at, reachTo - at));
        return;
    }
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
    const TPatternScanner::Touch& touch = TargetTouch(rowIndex);
    const qsizetype reach = m_scanner->LongestLength() - 1;
    auto neededBefore = [&](const Replacement& r) {
        const std::optional<char> c = CurrentByteBefore(text, r.start);
        return c && touch.Before(*c);
    };
    auto neededAfter = [&](const Replacement& r) {
        const std::optional<char> c = CurrentByteAt(text, r.end);
        return c && touch.After(*c);
    };
    m_window.resize(0);
    m_windows.clear();
    for (size_t i = first; i < m_replacements.size(); ++i) {
        const Replacement r = m_replacements[i];
        // Most replacements have on neither side a byte that a source
        // reaching out of the target would need there.
        if (!touch.always && !(touch.anyBefore && neededBefore(r)) && !(touch.anyAfter && neededAfter(r)))
            continue;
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
    if (m_windows.empty())
        return true;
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
            && LaterRowMayMatch(rowIndex, o.pattern, m_window, start, start, end))
            return false;
    }
    return true;
}

bool TRowApplier::ApplyRowInOnePass(const QByteArray& text, int rowIndex, int group)
{
    const TCellProps& row = std::as_const(m_table).Row(rowIndex);
    // Where the scan took the source exactly, its starts need no second look.
    const bool checkCase = (m_options.caseSensitive || row.CaseSensitive)
                               && !m_scanner->Exact(m_rowKeys[size_t(rowIndex - 1)].pattern);
    const bool wholeWords = m_options.wholeWords || row.WholeWords;
    const QByteArray& source = row.Source;
    const qsizetype length = source.size();
    const bool firstIsWord = WordByte(source.front());
    const bool lastIsWord = WordByte(source.back());
    const size_t firstReplacement = m_replacements.size();

    // As ApplyRow: from the left, each occurrence taken whole, the next one
    // looked for after it; here the occurrences are those of the original
    // text that no earlier row replaced a byte of.
    // Nothing is asked here: whether an occurrence is replaced is known
    // before the first.
    const bool replaces = Decide(text, 0, 0, 0, row.Target, false) == Decision::Replace;
    qsizetype rest = 0;
    const uint32_t first = m_groupStart[size_t(group)];
    const uint32_t last = m_groupStart[size_t(group) + 1];
    // Counted here, and into the state once: it is not read meanwhile.
    qint64 found = 0;
    const uint64_t* replacedBits = m_replacedBits.data();
    constexpr uint32_t kFetchAhead = 8;
    const bool fetchAhead = text.size() > (qsizetype(1) << 20); // a smaller one stays in the cache
    for (uint32_t i = first; i < last; ++i) {
        // A stop is looked for now and then: a row may meet millions.
        if ((i - first) % 256 == 0 && ShouldStop())
            break;
        // A row's occurrences are far apart in a large text: the bytes of
        // one some way ahead are fetched while this one is looked at.
        if (fetchAhead && i + kFetchAhead < last)
            __builtin_prefetch(text.constData() + m_grouped[i + kFetchAhead] - 1);
        const qsizetype start = m_grouped[i];
        const qsizetype end = start + length;
        if (start < rest
            || (checkCase && !SameBytes(text.constData() + start, source.constData(), length))
            || AnyMarked(replacedBits, start, end))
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
            ++found;
            if (replaces)
                m_replacements.push_back({uint32_t(start), uint32_t(end), rowIndex});
        }
        rest = end;
    }
    m_state.fileFound += found;
    if (replaces)
        m_state.fileReplaced += found;
    // The row saw its input text throughout; its own replacements count
    // from the next row on.
    for (size_t r = firstReplacement; r < m_replacements.size(); ++r)
        MarkBits(m_replacedBits, m_replacements[r].start, m_replacements[r].end);
    if (m_replacements.size() > firstReplacement)
        m_rowReplacements.emplace_back(firstReplacement, m_replacements.size());
    // A target that may make or join an occurrence is looked at where it
    // went: if it did, the rows after it need the text as it stands.
    if (m_replacements.size() > firstReplacement && TargetTouch(rowIndex).Any()
        && !NothingNewAround(text, rowIndex, firstReplacement))
        return false;
    SetWorkingStatus();
    return true;
}

bool TRowApplier::ApplyInOnePass(const QByteArray& text, QByteArray* result, qsizetype& size)
{
    // Without a prompt, every row replaces what it counts, or none does.
    const bool replaces = Decide(text, 0, 0, 0, QByteArray(), false) == Decision::Replace;
    const bool keep = replaces && (result || m_changes);
    const bool isolated = m_countIsolated && CountIsolated(text, replaces, keep);
    const std::span<const TPatternScanner::Occurrence> grouping =
        isolated ? std::span<const TPatternScanner::Occurrence>(m_clustered.begin(), m_clustered.size)
                 : std::span<const TPatternScanner::Occurrence>(m_occurrences);

    // The occurrences by pattern, each group keeping the ascending order;
    // only the patterns that occur get a group.
    m_groupStart.clear();
    m_groupStart.push_back(0);
    for (const TPatternScanner::Occurrence& o : grouping) {
        int& group = m_patternGroups[size_t(o.pattern)];
        if (group < 0) {
            group = int(m_groupStart.size()) - 1;
            m_groupStart.push_back(0);
        }
        ++m_groupStart[size_t(group) + 1];
    }
    for (size_t g = 1; g < m_groupStart.size(); ++g)
        m_groupStart[g] += m_groupStart[g - 1];
    m_grouped.resize(grouping.size());
    m_groupFill.assign(m_groupStart.begin(), m_groupStart.end() - 1);
    for (const TPatternScanner::Occurrence& o : grouping)
        m_grouped[m_groupFill[size_t(m_patternGroups[size_t(o.pattern)])]++] = o.start;

    if (!grouping.empty())
        m_replacedBits.assign(size_t(text.size() / 64 + 1), 0);
    m_replacements.clear();
    m_rowReplacements.clear();

    const qint64 foundBefore = m_state.fileFound;
    const qint64 replacedBefore = m_state.fileReplaced;
    m_rowCounts.clear();
    bool done = true;
    for (size_t active = 0; active < m_activeRows.size(); ++active) {
        const int row = m_activeRows[active];
        const int group = m_patternGroups[size_t(m_activePatterns[active])];
        qint64& alone = m_isolatedFound[size_t(row)];
        // A row whose source is absent would change nothing.
        if (group < 0 && alone == 0)
            continue;
        const qint64 found = m_state.fileFound;
        const qint64 replaced = m_state.fileReplaced;
        m_state.fileFound += alone;
        if (replaces)
            m_state.fileReplaced += alone;
        alone = 0;
        if (group >= 0)
            done = ApplyRowInOnePass(text, row, group);
        if (!done)
            break;
        m_rowCounts.push_back({row, m_state.fileFound - found, m_state.fileReplaced - replaced});
    }
    // The rows whose occurrences were all alone were counted at once.
    if (isolated && done)
        SetWorkingStatus();
    for (const TPatternScanner::Occurrence& o : grouping)
        m_patternGroups[size_t(o.pattern)] = -1;
    if (!done) {
        for (const int row : m_activeRows)
            m_isolatedFound[size_t(row)] = 0;
        // Nothing was asked: all is as if this had not been tried.
        m_state.fileFound = foundBefore;
        m_state.fileReplaced = replacedBefore;
        return false;
    }
    CommitRowCounts();
    // The targets of the rows that replaced, at hand for each replacement.
    // A row's replacements all take its source's length: the size grows by
    // row, not by replacement.
    if (m_targets.size() < size_t(m_table.LastRow()) + 1)
        m_targets.resize(size_t(m_table.LastRow()) + 1);
    qsizetype grown = 0;
    m_replacingRows.clear();
    for (const RowCounts& counts : m_rowCounts) {
        if (counts.replaced == 0)
            continue;
        const TCellProps& row = std::as_const(m_table).Row(counts.row);
        m_targets[size_t(counts.row)] = row.Target;
        m_replacingRows.push_back(counts.row);
        grown += qsizetype(counts.replaced) * (row.Target.size() - row.Source.size());
    }
    size = text.size() + grown;
    if (!result && !m_changes)
        return true;
    if (isolated)
        m_replacements.insert(m_replacements.end(), m_resolved.begin(), m_resolved.end());
    SortByStart(m_replacements, m_sortBuffer);
    if (isolated) {
        // Both in order of start: the one list merged into the other, in
        // room that is not filled first (most replacements are alone).
        m_sortBuffer.clear();
        m_sortBuffer.reserve(m_replacements.size() + m_isolated.size);
        std::merge(m_replacements.begin(), m_replacements.end(), m_isolated.begin(), m_isolated.end(),
                   std::back_inserter(m_sortBuffer),
                   [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
        m_replacements.swap(m_sortBuffer);
    }
    if (m_replacements.empty()) {
        if (result)
            *result = text;
        return true;
    }
    if (m_changesAsReplacements) {
        m_replacementsNoted = true;
    } else if (m_changes) {
        qsizetype shift = 0;
        for (const Replacement& r : m_replacements) {
            const QByteArrayView target = m_targets[size_t(r.row)];
            const qsizetype inserted = target.size();
            m_changes->push_back({r.start, r.end, r.start + shift, r.start + shift + inserted});
            if (m_inserted && !result)
                m_inserted->push_back(target);
            shift += inserted - (r.end - r.start);
        }
    }
    if (!result)
        return true;
    *result = BuildResult(text, size);
    return true;
}

QByteArray TRowApplier::BuildResult(const QByteArray& text, qsizetype size)
{
    // Most pieces (a target, the text between two replacements) are short:
    // copied with slack, from the text or from a target kept with that room
    // after it, into a result with that room after its end.
    if (m_paddedAt.size() < m_targets.size())
        m_paddedAt.resize(m_targets.size());
    m_paddedTargets.clear();
    for (const int row : m_replacingRows) {
        const QByteArrayView target = m_targets[size_t(row)];
        m_paddedAt[size_t(row)] = m_paddedTargets.size();
        m_paddedTargets.insert(m_paddedTargets.end(), target.begin(), target.end());
        m_paddedTargets.resize(m_paddedTargets.size() + kCopySlack);
    }
    QByteArray built(size + kCopySlack, Qt::Uninitialized);
    WriteReplaced(built.data(), text, m_replacements.data(), m_replacements.size(), [this](int row) {
        return std::pair(m_paddedTargets.data() + m_paddedAt[size_t(row)], m_targets[size_t(row)].size());
    });
    built.truncate(size);
    return built;
}

} // namespace tess
