#include "engine/TextChanges.h"

#include <algorithm>
#include <utility>

namespace tess {

namespace {

// Whether two stretches of one text share a byte, or one is empty and lies
// within or at an edge of the other (their order would be ambiguous).
bool Meet(qsizetype start1, qsizetype end1, qsizetype start2, qsizetype end2)
{
    if (start1 < end2 && start2 < end1)
        return true;
    return (start1 == end1 || start2 == end2) && start1 <= end2 && start2 <= end1;
}

} // namespace

void ComposeChanges(TTextChanges& changes, const TTextChanges& edits, TTextChanges& scratch)
{
    if (edits.empty())
        return;
    // One sweep over both in the middle text's positions: a change lies
    // there at [newStart, newEnd), an edit at [oldStart, oldEnd).
    scratch.clear();
    size_t c = 0;
    size_t e = 0;
    qsizetype changesGrow = 0; // middle - first, before the place reached
    qsizetype editsGrow = 0;   // third - middle, before the place reached
    // Each change and each edit makes at most one of the composed.
    scratch.resize(changes.size() + edits.size());
    TTextChange* out = scratch.data();
    while (c < changes.size() || e < edits.size()) {
        // The changes before the next edit, which none reaches, only move:
        // a run of them at once (a table of many rows composes often).
        if (c < changes.size() && (e == edits.size() || changes[c].newEnd < edits[e].oldStart)) {
            const auto from = changes.begin() + qsizetype(c);
            const auto to = e == edits.size() ? changes.end()
                                              : std::partition_point(from, changes.end(), [&](const TTextChange& t) {
                                                    return t.newEnd < edits[e].oldStart;
                                                });
            for (auto t = from; t != to; ++t)
                *out++ = {t->oldStart, t->oldEnd, t->newStart + editsGrow, t->newEnd + editsGrow};
            changesGrow = (to - 1)->newEnd - (to - 1)->oldEnd;
            c = size_t(to - changes.begin());
            continue;
        }
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype changeGrow = 0;
        qsizetype editGrow = 0;
        auto takeChange = [&] {
            const TTextChange& t = changes[c++];
            end = qMax(end, t.newEnd);
            changeGrow += (t.newEnd - t.newStart) - (t.oldEnd - t.oldStart);
        };
        auto takeEdit = [&] {
            const TTextChange& t = edits[e++];
            end = qMax(end, t.oldEnd);
            editGrow += (t.newEnd - t.newStart) - (t.oldEnd - t.oldStart);
        };
        if (e == edits.size() || (c < changes.size() && changes[c].newStart <= edits[e].oldStart)) {
            start = end = changes[c].newStart;
            takeChange();
        } else {
            start = end = edits[e].oldStart;
            takeEdit();
        }
        for (;;) {
            if (c < changes.size() && Meet(start, end, changes[c].newStart, changes[c].newEnd))
                takeChange();
            else if (e < edits.size() && Meet(start, end, edits[e].oldStart, edits[e].oldEnd))
                takeEdit();
            else
                break;
        }
        *out++ = {start - changesGrow, end - changesGrow - changeGrow, start + editsGrow, end + editsGrow + editGrow};
        changesGrow += changeGrow;
        editsGrow += editGrow;
    }
    scratch.resize(size_t(out - scratch.data()));
    changes.swap(scratch);
}

} // namespace tess
