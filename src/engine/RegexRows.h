#pragma once

#include "engine/MatchState.h"
#include "engine/PatternScanner.h"
#include "engine/RegexPattern.h"
#include "engine/RegexTarget.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tess {

class TReplTable;

// Why a table's rows cannot be used as regular expressions: the first row
// that fails, which part, and the library's message with its offset.
struct TRegexRowError {
    int row = 0;
    bool endPart = false;   // the split row's end part
    bool inTarget = false;  // its target names a group the expression lacks
    QString message;
    qsizetype offset = -1;  // in the expression; -1 for a target
    // "row 3: missing closing parenthesis at offset 4" and the like.
    QString Text() const;
};

// The enabled, non-empty rows of a table compiled as regular expressions,
// with the literal each needs in a text, or the literals one of which it
// needs (where they are known), all of them in one scanner, so that a file
// holding none of a row's literals skips the row.
class TRegexRows {
public:
    struct Row {
        int row = 0;
        std::unique_ptr<TRegexPattern> start, end; // end: split rows only
        TRegexTarget target, targetEnd;
        // A text holding none of these (their patterns in the scanner, and
        // the same folded) has no match; none: the row is always tried.
        std::vector<int> literals;
        QList<QByteArray> foldedLiterals;
    };

    // Compiles every enabled, non-empty row; the first failure, if any.
    std::optional<TRegexRowError> Compile(const TReplTable& table, const TMatchOptions& options);

    std::vector<Row>& Rows() { return m_rows; }
    const TPatternScanner& Scanner() const { return *m_scanner; }
    std::shared_ptr<const TPatternScanner> SharedScanner() const { return m_scanner; }
    // Every row has a literal: a text without any of them stays as it is.
    bool AllHaveLiterals() const { return m_allHaveLiterals; }

private:
    std::vector<Row> m_rows;
    std::shared_ptr<TPatternScanner> m_scanner;
    bool m_allHaveLiterals = false;
};

} // namespace tess
