/*
 * Turns the enabled rows of a table into compiled expressions with parsed targets, and gathers in
 * one scanner the literals by which a text can be ruled out for a row. Compile goes through the
 * table in order, and each row passes through the same steps: start expression, end expression for
 * a split row, choice of literals, then targets, which need the compiled expressions to check
 * their group references. A row enters the list only after all its steps succeed, and the first
 * failure ends the run.
 */
#include "engine/RegexRows.h"

#include "engine/ByteSearch.h"
#include "engine/RegexLiteral.h"
#include "engine/RegexStarts.h"
#include "engine/ReplTable.h"

#include <algorithm>
#include <utility>

namespace tess {

namespace {

constexpr qsizetype kShortestLiteral = 3;

} // namespace

QString TRegexRowError::Text() const
{
    QString text = QStringLiteral("row %1").arg(row);
    if (endPart)
        text += QStringLiteral(", end part");
    text += QStringLiteral(": ") + message;
    // A target's error carries -1, so its text ends with the message.
    if (offset >= 0)
        text += QStringLiteral(" at offset %1").arg(offset);
    return text;
}

std::optional<TRegexRowError> TRegexRows::Compile(const TReplTable& table, const TMatchOptions& options)
{
    m_rows.clear();
    // A new scanner rather than an emptied one: a holder of the last one, got through
    // SharedScanner, keeps it unchanged.
    m_scanner = std::make_shared<TPatternScanner>();
    // Only which literals a text holds matters, not where.
    m_scanner->SetFirstOccurrencesOnly(true);
    m_allHaveLiterals = true;
    for (int r = 1; r <= table.LastRow(); ++r) {
        if (!table.IsEnabled(r) || table.IsRowEmpty(r) || table.GetSource(r).isEmpty())
            continue;
        const TCellProps& props = table.Row(r);
        // Either side can make a row stricter but not looser: case is ignored only when neither
        // the options nor the row ask for it.
        const TRegexPattern::Options patternOptions{!(options.caseSensitive || props.CaseSensitive),
                                                    options.wholeWords || props.WholeWords};
        Row row;
        row.row = r;
        TRegexPattern::Error error;
        row.start = std::make_unique<TRegexPattern>();
        if (!row.start->Compile(props.Source, patternOptions, &error))
            return TRegexRowError{r, false, false, error.message, error.offset};
        QByteArray literal = RequiredLiteral(props.Source);
        if (props.Split) {
            row.end = std::make_unique<TRegexPattern>();
            if (!row.end->Compile(props.SourceEnd, patternOptions, &error))
                return TRegexRowError{r, true, false, error.message, error.offset};
            const QByteArray endLiteral = RequiredLiteral(props.SourceEnd);
            // One literal is enough to rule a text out, so the longer is kept; on a tie the
            // start's stays.
            if (endLiteral.size() > literal.size())
                literal = endLiteral;
        }
        // A byte or two is in nearly every text: looking for it costs more
        // than it saves (the library looks for its own first and last
        // bytes while it matches).
        QList<QByteArray> literals;
        if (literal.size() >= kShortestLiteral)
            literals.append(literal);
        else
            literals = row.start->Starts().literals; // each match opens with one of them
        // One short literal spoils the whole list, since a text may be skipped only when it holds
        // none of them: "trisu" with "ab" leaves the row without literals.
        if (std::any_of(literals.cbegin(), literals.cend(),
                        [](const QByteArray& needed) { return needed.size() < kShortestLiteral; }))
            literals.clear();
        QString message;
        if (!row.target.Parse(props.Target, *row.start, &message))
            return TRegexRowError{r, false, true, message, -1};
        if (props.Split && props.Bound && !row.targetEnd.Parse(props.TargetEnd, *row.end, &message))
            return TRegexRowError{r, true, true, message, -1};
        for (const QByteArray& needed : std::as_const(literals)) {
            // Both lists grow together, so the same index means the same literal in each.
            row.literals.push_back(m_scanner->Add(needed));
            row.foldedLiterals.append(FoldAscii(needed));
        }
        m_allHaveLiterals = m_allHaveLiterals && !row.literals.empty();
        m_rows.push_back(std::move(row));
    }
    return std::nullopt;
}

} // namespace tess
