#pragma once

#include "engine/Scratch.h"
#include "engine/TextChanges.h"

#include <QByteArray>

namespace tess {

// The unified diff of one file with three lines of context, made from the
// places where its text and its result differ (ascending): the lines around
// each change, without comparing the texts. oldName and newName follow ---
// and +++ as they are; with gitHeader, a line "diff --git" names them first
// (then a result left empty is an empty file, not a deleted one). With
// colour, the terminal's escapes mark the headers and the lines taken out
// and put in. The diff is appended to out (nothing when nothing differs):
// the diffs of many files gather there without copies. changes are worked
// on in place (they are left as the stretches of lines the diff shows), so
// that a file of many changes takes no more room than they do.
void DiffText(const QByteArray& oldName, const QByteArray& newName, bool gitHeader, const QByteArray& original,
              const QByteArray& result, TTextChanges& changes, bool colour, QByteArray& out);

// The same from replacements (ascending and apart) made in original, each
// of its row's target, of the size targetSizes gives by row: their changes
// are made one after another as the diff goes, never all held. blocks is
// room for the stretches of lines the diff shows, kept from file to file.
void DiffReplacements(const QByteArray& oldName, const QByteArray& newName, bool gitHeader,
                      const QByteArray& original, const QByteArray& result, const TReplacement* replacements,
                      size_t count, const qsizetype* targetSizes, TScratch<TTextChange>& blocks, bool colour,
                      QByteArray& out);

} // namespace tess
