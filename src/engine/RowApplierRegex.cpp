// The rows as regular expressions.
#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace tess {

TRegexRows& TRowApplier::RegexRows()
{
    const bool sameOptions = m_regexOptions.caseSensitive == m_options.caseSensitive
                             && m_regexOptions.wholeWords == m_options.wholeWords;
    if (m_regex && m_regexRevision == m_table.Revision() && sameOptions)
        return *m_regex;
    auto rows = std::make_unique<TRegexRows>();
    if (const std::optional<TRegexRowError> error = rows->Compile(m_table, m_options))
        throw std::runtime_error("regular expression of " + error->Text().toStdString());
    rows->Scanner().Prepare();
    m_regex = std::move(rows);
    m_regexRevision = m_table.Revision();
    m_regexOptions = m_options;
    return *m_regex;
}

void TRowApplier::ApplyRegex(const QByteArray& text, TScanResult* scanned, QByteArray* result, qsizetype& size)
{
    TRegexRows& rows = RegexRows();
    const TPatternScanner& scanner = rows.Scanner();
    // Which rows' literals the text holds: from the scan made ahead when it
    // was made with these rows, else found here, and found again once a row
    // changed the text.
    bool known = false;
    auto findLiterals = [&](const QByteArray& current, TScanResult* ahead) {
        m_literalFound.assign(size_t(scanner.Count()), false);
        m_found.clear();
        if (ahead && ahead->scanner.get() == &scanner && ahead->complete) {
            m_found.swap(ahead->occurrences);
        } else if (current.size() >= qsizetype(UINT32_MAX)
                   || !scanner.Scan(current, 0, m_found, TPatternScanner::OccurrenceLimit(current.size()))) {
            return false;
        }
        for (const TPatternScanner::Occurrence& o : m_found)
            m_literalFound[size_t(o.pattern)] = true;
        return true;
    };
    if (scanner.Count() > 0 && m_usePrefilter)
        known = findLiterals(text, scanned);

    QByteArray current = text;
    m_rowCounts.clear();
    bool changed = false;
    for (TRegexRows::Row& row : rows.Rows()) {
        if (!row.literals.empty() && m_usePrefilter) {
            // Once a row changed the text, each later row looks for its own
            // literals, up to the first one found.
            bool absent = changed || known;
            for (qsizetype k = 0; absent && k < row.foldedLiterals.size(); ++k) {
                absent = changed ? FindBytesFolded(current, row.foldedLiterals[k], 0) < 0
                                 : !m_literalFound[size_t(row.literals[size_t(k)])];
            }
            if (absent)
                continue;
        }
        const qint64 found = m_state.fileFound;
        const qint64 replaced = m_state.fileReplaced;
        current = ApplyRegexRow(current, row);
        if (m_changes)
            m_composer.Add(m_edits);
        changed = changed || m_state.fileReplaced != replaced;
        m_rowCounts.push_back({row.row, m_state.fileFound - found, m_state.fileReplaced - replaced});
    }
    CommitRowCounts();
    if (m_changes)
        m_composer.Take(*m_changes);
    size = current.size();
    if (result)
        *result = std::move(current);
}

QByteArray TRowApplier::ApplyRegexRow(const QByteArray& text, TRegexRows::Row& compiled)
{
    const TCellProps& row = std::as_const(m_table).Row(compiled.row);
    const bool prompt = m_options.prompt || row.Prompt;
    const bool includeSource = m_options.includeSource || row.IncludeSource;
    TRegexPattern& start = *compiled.start;
    const bool split = compiled.end != nullptr;

    auto fail = [&](const QString& message) {
        throw std::runtime_error(QStringLiteral("regular expression of row %1: %2")
                                     .arg(compiled.row)
                                     .arg(message)
                                     .toStdString());
    };

    std::optional<ByteBuilder> out; // made at the first match; holds the text up to `rest`
    m_edits.clear();
    qsizetype rest = 0;
    qsizetype from = 0;
    // After an empty match, the next one may not be empty where it was:
    // Perl's rule, which lets the search move on.
    bool afterEmpty = false;
    QString failure;
    while (!ShouldStop() && from <= text.size()) {
        const TRegexPattern::Result result = start.Match(text, from, afterEmpty, &failure);
        if (result == TRegexPattern::Result::Failed)
            fail(failure);
        if (result == TRegexPattern::Result::NoMatch) {
            if (!afterEmpty)
                break;
            afterEmpty = false;
            ++from;
            continue;
        }
        const qsizetype matchStart = start.GroupStart(0);
        const qsizetype startEnd = start.GroupEnd(0);
        qsizetype endStart = startEnd;
        qsizetype matchEnd = startEnd;
        if (split) {
            const TRegexPattern::Result endResult = compiled.end->Match(text, startEnd, false, &failure);
            if (endResult == TRegexPattern::Result::Failed)
                fail(failure);
            if (endResult == TRegexPattern::Result::NoMatch)
                break; // no end part follows: the rest stays as it is
            endStart = compiled.end->GroupStart(0);
            matchEnd = compiled.end->GroupEnd(0);
        }

        // What replaces it: the targets with their groups, the start part's
        // in the target and the end part's in the end target.
        compiled.target.Expand(text, start, m_expanded);
        // A bound row that keeps its middle replaces its two ends only.
        const qsizetype head = split && row.Bound && includeSource ? m_expanded.size() : -1;
        if (split && row.Bound) {
            compiled.targetEnd.Expand(text, *compiled.end, m_expandedEnd);
            if (includeSource)
                m_expanded += QByteArrayView(text).sliced(startEnd, endStart - startEnd);
            m_expanded += m_expandedEnd;
        } else if (split && includeSource) {
            m_expanded = text.mid(matchStart, startEnd - matchStart) + m_expanded
                         + text.mid(endStart, matchEnd - endStart);
        }

        ++m_state.fileFound;
        const Decision decision = Decide(text, rest, matchStart, matchEnd, m_expanded, prompt);
        if (!out)
            out.emplace(text.size() + text.size() / 16);
        out->Append(text.constData() + rest, matchStart - rest);
        if (decision == Decision::Replace) {
            ++m_state.fileReplaced;
            if (m_changes) {
                const qsizetype at = out->Size();
                if (head >= 0) {
                    const qsizetype middle = endStart - startEnd;
                    m_edits.push_back({matchStart, startEnd, at, at + head});
                    m_edits.push_back({endStart, matchEnd, at + head + middle, at + m_expanded.size()});
                } else {
                    m_edits.push_back({matchStart, matchEnd, at, at + m_expanded.size()});
                }
            }
            out->Append(m_expanded);
        } else {
            out->Append(text.constData() + matchStart, matchEnd - matchStart);
        }
        rest = matchEnd;
        afterEmpty = matchEnd == matchStart;
        from = matchEnd;
    }

    SetWorkingStatus();

    if (!out)
        return text;
    out->Append(text.constData() + rest, text.size() - rest);
    return out->Take();
}

} // namespace tess
