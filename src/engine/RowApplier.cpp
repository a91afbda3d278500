#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "engine/WordBytes.h"
#include "system/Host.h"
#include "system/RunFlags.h"

#include <algorithm>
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

QByteArray TRowApplier::ApplyAllRows(const QByteArray& text, TScanResult* scanned)
{
    QByteArray result;
    qsizetype size = 0;
    Apply(text, scanned, &result, size);
    return result;
}

bool TRowApplier::Asks() const
{
    if (m_options.prompt)
        return true;
    const TReplTable& table = m_table;
    for (int row = 1; row <= table.LastRow(); ++row) {
        if (table.Row(row).Prompt && table.IsEnabled(row) && !table.IsRowEmpty(row))
            return true;
    }
    return false;
}

qsizetype TRowApplier::CountAllRows(QByteArray text, TScanResult* scanned)
{
    qsizetype size = 0;
    m_countedResult = QByteArray();
    Apply(std::move(text), scanned, nullptr, size);
    // Only the one pass knows what the changes put in without the result.
    if (m_inserted && !m_replacementsNoted && m_inserted->size() != m_changes->size())
        InsertedBytes(*m_changes, m_countedResult, *m_inserted);
    return size;
}

void TRowApplier::Apply(QByteArray text, TScanResult* scanned, QByteArray* result, qsizetype& size)
{
    if (m_changes)
        m_changes->clear();
    if (m_inserted)
        m_inserted->clear();
    m_replacementsNoted = false;
    m_composer.Clear();
    // Counted, but with the bytes of the changes wanted: a way other than
    // the one pass builds the result for them.
    QByteArray* built = result || !m_inserted ? result : &m_countedResult;
    if (m_options.regex) {
        ApplyRegex(text, scanned, built, size);
        return;
    }
    // Any number of rows goes from the positions of their sources: the scan
    // searches a few sources each on its own, as the rows would.
    const bool planned = m_usePrefilter && m_table.DataRowCount() > 0;
    bool positions = false;
    if (planned) {
        PlanRows();
        positions = FindOccurrences(text, scanned);
        if (positions && m_onePass && ApplyInOnePass(text, result, size))
            return;
    }
    result = built;
    if (positions)
        CountPatterns();
    // The pieces do not tell where they replaced: changes to be noted take
    // the whole text.
    if (!positions && !m_changes && text.size() >= m_streamingFrom && ApplyStreaming(text, result, size))
        return;
    // Given the only copy (a preview's), each row's input is let go as soon
    // as its result is made.
    QByteArray current = std::move(text);
    qsizetype counted = -1;
    m_rowCounts.clear();
    // A preview needs no text after the last row: it is only counted, so
    // that a large file is not held twice.
    int lastRow = 0;
    if (!result) {
        if (planned) {
            lastRow = m_activeRows.empty() ? 0 : m_activeRows.back();
        } else {
            for (int row = m_table.LastRow(); row >= 1 && lastRow == 0; --row) {
                if (m_table.IsEnabled(row) && !m_table.IsRowEmpty(row))
                    lastRow = row;
            }
        }
    }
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
        const qint64 found = m_state.fileFound;
        const qint64 replaced = m_state.fileReplaced;
        if (row == lastRow) {
            ApplyRow(current, row, candidates, &counted);
            if (m_changes)
                m_composer.Add(m_edits);
            m_rowCounts.push_back({row, m_state.fileFound - found, m_state.fileReplaced - replaced});
            return;
        }
        QByteArray next = ApplyRow(current, row, candidates);
        if (m_changes)
            m_composer.Add(m_edits);
        if (positions && !m_edits.empty())
            positions = UpdateOccurrences(row, next);
        current = std::move(next);
        m_rowCounts.push_back({row, m_state.fileFound - found, m_state.fileReplaced - replaced});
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
    CommitRowCounts();
    if (m_changes)
        m_composer.Take(*m_changes);
    size = counted >= 0 ? counted : current.size();
    if (result)
        *result = std::move(current);
}

void TRowApplier::CommitRowCounts()
{
    // A cancelled file is left as it was: it counts nothing either.
    if (m_flags.cancelRequested)
        return;
    for (const RowCounts& counts : m_rowCounts)
        m_table.AddCounts(counts.row, counts.found, counts.replaced);
}

void TRowApplier::SetWorkingStatus()
{
    // Once per row, as long as that is not more often than a screen shows:
    // a table of many rows over many small files would spend its time here.
    if (m_sinceStatus.IsValid() && m_sinceStatus.Elapsed() < StatusInterval)
        return;
    m_sinceStatus.Start();
    m_host.SetStatusText(0, QLatin1String("Still working, (total of ") + QString::number(m_state.fileFound)
                                + QLatin1String(" occurrence(s) found - ") + QString::number(m_state.fileReplaced)
                                + QLatin1String(" replaced)"));
    m_host.RepaintStatus();
}

bool TRowApplier::ShouldStop() const
{
    return m_host.IsShuttingDown() || m_flags.cancelRequested
           || (m_flags.interruptRequested && !m_state.yesToAllFiles);
}

QByteArray TRowApplier::ApplyRow(const QByteArray& text, int rowIndex, const std::vector<qsizetype>* candidates,
                                  qsizetype* resultSize)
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
    const bool counting = resultSize != nullptr;
    qsizetype grown = 0; // what the replacements add to the size, when counting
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
                    && (!caseSensitive || SameBytes(text.constData() + at, needle.constData(), needle.size())))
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
            // Where the replacement goes in the result: a bound row that
            // keeps its middle replaces its two ends only.
            auto noteEdit = [&](qsizetype at) {
                if (row.Split && row.Bound && includeSource) {
                    const qsizetype head = row.Target.size();
                    const qsizetype middle = endStart - sourceStop;
                    m_edits.push_back({start, sourceStop, at, at + head});
                    m_edits.push_back({endStart, matchEnd, at + head + middle, at + inserted->size()});
                } else {
                    m_edits.push_back({start, matchEnd, at, at + inserted->size()});
                }
            };

            if (counting) {
                if (decision == Decision::Replace) {
                    ++m_state.fileReplaced;
                    if (m_changes)
                        noteEdit(start + grown);
                    grown += inserted->size() - (matchEnd - start);
                }
                rest = matchEnd;
                continue;
            }
            if (!out)
                out.emplace(text.size() + text.size() / 16);
            out->Append(text.constData() + rest, start - rest);
            if (decision == Decision::Replace) {
                ++m_state.fileReplaced;
                const qsizetype at = out->Size();
                out->Append(*inserted);
                // Only the positions found ahead need moving: without them a
                // file of many occurrences would hold its edits besides.
                if (candidates || m_changes)
                    noteEdit(at);
            } else {
                out->Append(text.constData() + start, matchEnd - start);
            }
            rest = matchEnd;
        }
    }

    SetWorkingStatus();

    if (counting)
        *resultSize = text.size() + grown;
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
