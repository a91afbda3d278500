#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace tess {

// Where the matches of a regular expression can begin, as far as a look at
// the expression tells: the places to try it at, so that it is not tried at
// every byte of a text. Each way is a superset of the real starts.
struct TRegexStarts {
    // Every match begins with one of these (the ASCII letters compared
    // folded): the literal bytes that open each top-level alternative.
    QList<QByteArray> literals;
    // Else, when above 0: every match is this many bytes long and ends at a
    // line end (before an LF, or at the end of the text).
    qsizetype lineEndWidth = 0;

    bool Known() const { return !literals.isEmpty() || lineEndWidth > 0; }
};

// Nothing is known for an expression whose matches may begin elsewhere than
// its attempts do (\G, \K, backtracking verbs, callouts), in extended mode,
// or when an alternative opens with fewer than minimumLiteral literal bytes.
TRegexStarts MatchStarts(QByteArrayView pattern, qsizetype minimumLiteral = 3);

} // namespace tess
