#pragma once

#include <QString>

namespace tess {

class TTagTree;

// The tree as indented text, one node a line (two blanks a level); with
// details, each line carries the kind, the glyph and the counts.
QString TreeListing(const TTagTree& tree, bool details = false);

} // namespace tess
