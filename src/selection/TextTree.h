#pragma once

#include "formats/TextTreeLines.h"

#include <QList>
#include <QString>

namespace tess {

struct TTreeFileContext;

// Loads the text form from a file into the tree. Nothing happens when the
// file does not exist (the result is false). fullState chooses the wording of
// the invalid-file message.
bool LoadTextTree(const QString& fileName, bool fullState, TTreeFileContext& context);

// Builds the tree from lines of the text form (the work of LoadTextTree once
// the file is read): every node goes, the placeholder included; the first
// line becomes a top-level node whatever its level; a line one level deeper
// than the node added last becomes its child, a line of its level its
// sibling, a line of a lower level a sibling of its ancestor at that level;
// a line deeper still ends the reading. Below the top level, a refused name
// (IsSafeNodeName) or a node deeper than kMaxNodeDepth is not added, nor are
// the lines below it. Every top-level node must be the root "/": at the first
// that is not, the user is told and the tree is emptied. Then half expands
// and shows the placeholder when empty. Nodes carry no data until
// UpdateGlyphs. Returns true.
bool LoadTextTreeLines(const QList<TTextTreeLine>& lines, bool fullState, TTreeFileContext& context);

} // namespace tess
