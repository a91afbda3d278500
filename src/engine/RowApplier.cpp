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

void TRowApplier::RefreshPrefilter()
{
    const int rows = m_table.LastRow();
    bool same = int(m_prefilterSources.size()) == rows;
    for (int row = 1; same && row <= rows; ++row) {
        // Texts are shared, so an unchanged source still has the same bytes.
        const QByteArray& source = m_table.Row(row).Source;
        const QByteArray& known = m_prefilterSources[size_t(row - 1)];
        same = source.constData() == known.constData() && source.size() == known.size();
    }
    if (same)
        return;
    m_prefilter = TRowPrefilter{};
    m_prefilterSources.clear();
    for (int row = 1; row <= rows; ++row) {
        m_prefilterSources.push_back(m_table.Row(row).Source);
        m_prefilter.Add(m_prefilterSources.back());
    }
}

QByteArray TRowApplier::ApplyAllRows(const QByteArray& text)
{
    if (m_usePrefilter)
        RefreshPrefilter();
    QByteArray current = text;
    bool scanned = false; // m_present holds the answer for current
    for (int row = 1; row <= m_table.LastRow(); ++row) {
        if (!m_table.IsEnabled(row) || m_table.IsRowEmpty(row))
            continue;
        if (m_usePrefilter) {
            if (!scanned) {
                m_prefilter.Scan(current, m_present);
                scanned = true;
            }
            if (!m_present[size_t(row - 1)])
                continue; // its source is absent: the row would change nothing
        }
        const qint32 found = m_state.fileFound;
        const qint32 replaced = m_state.fileReplaced;
        QByteArray next = ApplyRow(current, row);
        // A row that found nothing hands back the very same text.
        if (next.constData() != current.constData())
            scanned = false;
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
                out->Append(*inserted);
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
