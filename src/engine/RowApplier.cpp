#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"
#include "engine/WordBytes.h"
#include "system/Host.h"
#include "system/RunFlags.h"

#include <optional>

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

bool TRowApplier::RowKey::Matches(const TCellProps& r) const
{
    // Texts are shared: unchanged ones still point at the same bytes.
    auto same = [](const QByteArray& a, const QByteArray& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    return same(source, r.Source) && same(sourceEnd, r.SourceEnd) && same(target, r.Target)
        && same(targetEnd, r.TargetEnd) && split == r.Split && bound == r.Bound
        && includeSource == r.IncludeSource;
}

void TRowApplier::RefreshPrefilter()
{
    const int rows = m_table.LastRow();
    bool same = int(m_prefilterRows.size()) == qMax(rows, 0);
    for (int row = 1; same && row <= rows; ++row)
        same = m_prefilterRows[size_t(row - 1)].Matches(m_table.Row(row));
    if (same)
        return;
    m_prefilterRows.clear();
    m_prefilter = TRowPrefilter{};
    m_longestSource = 0;
    for (int row = 1; row <= rows; ++row) {
        const TCellProps& r = m_table.Row(row);
        m_prefilterRows.push_back({r.Source, r.SourceEnd, r.Target, r.TargetEnd, r.Split, r.Bound, r.IncludeSource});
        m_prefilter.Add(r.Source);
        m_longestSource = qMax(m_longestSource, r.Source.size());
    }
}

void TRowApplier::UpdatePresent(int row, const QByteArray& text)
{
    // A new occurrence shares a byte with some inserted part: look around the
    // insertions, or through the whole text when they cover most of it.
    const qsizetype reach = qMax<qsizetype>(m_longestSource - 1, 0);
    std::vector<std::pair<qsizetype, qsizetype>> windows;
    qsizetype covered = 0;
    for (const auto& [start, end] : m_insertions) {
        const qsizetype from = qMax<qsizetype>(0, start - reach);
        const qsizetype to = qMin(text.size(), end + reach);
        if (!windows.empty() && from <= windows.back().second) {
            covered += to - windows.back().second;
            windows.back().second = to;
        } else {
            covered += to - from;
            windows.emplace_back(from, to);
        }
    }
    if (covered * 2 > text.size()) {
        // The rows' own searches run many times faster than this one pass:
        // with few rows left to decide, let them search for themselves.
        size_t absent = 0;
        for (size_t s = size_t(row); s < m_present.size(); ++s)
            absent += m_present[s] ? 0 : 1;
        if (absent < 32) {
            std::fill(m_present.begin() + row, m_present.end(), 1);
            return;
        }
        windows.assign(1, {0, text.size()});
    }
    // Rows already passed may be marked too; they are not looked at again.
    for (const auto& [from, to] : windows)
        m_prefilter.ScanMore(QByteArrayView(text).sliced(from, to - from), m_present);
}

QByteArray TRowApplier::ApplyAllRows(const QByteArray& text)
{
    const bool prefilter = m_usePrefilter && m_table.DataRowCount() >= m_prefilterThreshold;
    if (prefilter) {
        RefreshPrefilter();
        m_prefilter.Scan(text, m_present);
    }
    QByteArray current = text;
    for (int row = 1; row <= m_table.LastRow(); ++row) {
        if (!m_table.IsEnabled(row) || m_table.IsRowEmpty(row))
            continue;
        // A row whose source is absent would change nothing.
        if (prefilter && !m_present[size_t(row - 1)])
            continue;
        const qint32 found = m_state.fileFound;
        const qint32 replaced = m_state.fileReplaced;
        QByteArray next = ApplyRow(current, row);
        // A row that found nothing hands back the very same text; one that
        // changed it may have brought about the sources of later rows.
        if (prefilter && next.constData() != current.constData())
            UpdatePresent(row, next);
        current = std::move(next);
        TCellProps& props = m_table.Row(row);
        props.Found += m_state.fileFound - found;
        props.Replaced += m_state.fileReplaced - replaced;
    }
    return current;
}

bool TRowApplier::ShouldStop() const
{
    return m_host.IsShuttingDown() || (m_flags.interruptRequested && !m_state.yesToAllFiles);
}

QByteArray TRowApplier::ApplyRow(const QByteArray& text, int rowIndex)
{
    const TCellProps& row = m_table.Row(rowIndex);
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
    m_insertions.clear();
    qsizetype rest = 0;

    if (!source.isEmpty() && !ShouldStop()) {
        // Case-insensitive search compares folded bytes on the fly, so the
        // text is never copied for it; only the row's texts are folded.
        const QByteArray needle = caseSensitive ? source : FoldAscii(source);
        const QByteArray needleEnd = caseSensitive ? sourceEnd : FoldAscii(sourceEnd);
        const auto find = caseSensitive ? &FindBytes : &FindBytesFolded;
        const bool firstIsWord = WordByte(source.front());

        while (!ShouldStop()) {
            const qsizetype start = find(text, needle, rest);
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
                m_insertions.emplace_back(at, out->Size());
            } else {
                out->Append(text.constData() + start, matchEnd - start);
            }
            rest = matchEnd;
        }
    }

    m_host.SetStatusText(0, QStringLiteral("Still working, (total of %1 occurrence(s) found - %2 replaced)")
                                .arg(m_state.fileFound)
                                .arg(m_state.fileReplaced));
    m_host.RepaintStatus();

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
