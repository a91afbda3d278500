#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>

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

// One replacement of a text worked on in one pass (shorter than 4 GiB):
// [start, end) of the text became the target of the row.
struct TReplacement {
    uint32_t start, end;
    int32_t row;
};

// The bytes each change put into result, in the changes' order (views of
// result, valid as long as it is).
void InsertedBytes(const TTextChanges& changes, QByteArrayView result, std::vector<QByteArrayView>& inserted);

// changes lead from a text to a second one, edits from the second to a
// third: afterwards changes lead from the first to the third. Changes that
// edits reach into (or touch, where one of them is empty) become one, so
// that a row replacing inside an earlier row's target gives one change of
// the original text. scratch is room to work in.
void ComposeChanges(TTextChanges& changes, const TTextChanges& edits, TTextChanges& scratch);

// The changes of a text through many steps (the rows of a table), each
// step's edits in the positions of the text the step before left. Composing
// each step into all before it would take every change once per later step;
// here neighbours compose in pairs, then pairs of pairs, so that a change is
// composed about log2(steps) times. Composing is associative, so the
// changes lead from the first text to the last all the same (where an
// insertion meets two changes, it may join the other one).
class TChangeComposer {
public:
    // Forgets the steps so far, to begin a new text.
    void Clear() { m_used = 0; }
    // The edits of the next step (none: it changed nothing).
    void Add(const TTextChanges& edits);
    // The changes from the first text to the last; empty when no step
    // changed anything. The composer is clear afterwards.
    void Take(TTextChanges& changes);

private:
    struct Level {
        TTextChanges changes;
        size_t steps = 0;
    };
    // The first m_used hold composed runs of steps, earliest first, each of
    // fewer steps than the one before it; the rest are room kept.
    std::vector<Level> m_levels;
    size_t m_used = 0;
    TTextChanges m_scratch;
};

} // namespace tess
