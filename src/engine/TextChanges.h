#pragma once

#include <QtGlobal>

#include <vector>

namespace tess {

// One stretch where a text and what became of it differ: [oldStart, oldEnd)
// of the text became [newStart, newEnd) of the result. A file's changes are
// ascending and apart from each other; the bytes between them are the same
// on both sides.
struct TTextChange {
    qsizetype oldStart, oldEnd, newStart, newEnd;
};
using TTextChanges = std::vector<TTextChange>;

// changes lead from a text to a second one, edits from the second to a
// third: afterwards changes lead from the first to the third. Changes that
// edits reach into (or touch, where one of them is empty) become one, so
// that a row replacing inside an earlier row's target gives one change of
// the original text. scratch is room to work in.
void ComposeChanges(TTextChanges& changes, const TTextChanges& edits, TTextChanges& scratch);

} // namespace tess
