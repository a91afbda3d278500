#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tess {

struct TTreeFileContext;

// One line of the text form of a selection tree: its level and its text.
struct TTextTreeLine {
    int level = 0;
    QByteArray text;
};

// Splits a text at CR LF, lone CR and lone LF; a line break at the very end
// makes no empty last line. The level of a line is the number of its leading
// tab and space characters; its text is the rest.
QList<TTextTreeLine> SplitTextTree(const QByteArray& text);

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
