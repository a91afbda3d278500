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

void InsertedBytes(const TTextChanges& changes, QByteArrayView result, std::vector<QByteArrayView>& inserted)
{
    inserted.clear();
    inserted.reserve(changes.size());
    for (const TTextChange& c : changes)
        inserted.push_back(result.sliced(c.newStart, c.newEnd - c.newStart));
}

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
    scratch.reserve(changes.size() + edits.size());
    while (c < changes.size() || e < edits.size()) {
        // The changes before the next edit, which none reaches, only move:
        // a run of them at once (a table of many rows composes often).
        if (c < changes.size() && (e == edits.size() || changes[c].newEnd < edits[e].oldStart)) {
            const auto from = changes.begin() + qsizetype(c);
            const auto to = e == edits.size() ? changes.end()
                                              : std::partition_point(from, changes.end(), [&](const TTextChange& t) {
                                                    return t.newEnd < edits[e].oldStart;
                                                });
            const auto moved = scratch.insert(scratch.end(), from, to);
            if (editsGrow != 0) {
                for (auto t = moved; t != scratch.end(); ++t) {
                    t->newStart += editsGrow;
                    t->newEnd += editsGrow;
                }
            }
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
        scratch.push_back({start - changesGrow, end - changesGrow - changeGrow, start + editsGrow, end + editsGrow + editGrow});
        changesGrow += changeGrow;
        editsGrow += editGrow;
    }
    changes.swap(scratch);
}

void TChangeComposer::Add(const TTextChanges& edits)
{
    if (edits.empty())
        return;
    if (m_used == m_levels.size())
        m_levels.emplace_back();
    Level& added = m_levels[m_used++];
    added.changes.assign(edits.begin(), edits.end());
    added.steps = 1;
    // Like carrying in a binary count: two runs of as many steps become one.
    while (m_used >= 2 && m_levels[m_used - 2].steps == m_levels[m_used - 1].steps) {
        Level& earlier = m_levels[m_used - 2];
        ComposeChanges(earlier.changes, m_levels[m_used - 1].changes, m_scratch);
        earlier.steps *= 2;
        --m_used;
    }
}

void TChangeComposer::Take(TTextChanges& changes)
{
    changes.clear();
    if (m_used == 0)
        return;
    // The latest runs are the shortest: composed from there back.
    for (; m_used >= 2; --m_used)
        ComposeChanges(m_levels[m_used - 2].changes, m_levels[m_used - 1].changes, m_scratch);
    changes.swap(m_levels[0].changes);
    m_used = 0;
}

} // namespace tess
