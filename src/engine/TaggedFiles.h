#pragma once

#include <QString>

#include <vector>

namespace tess {

class TTagTree;

// The paths of the tree's tagged files, in the order an operation walks them.
std::vector<QString> TaggedFilesInWalkOrder(const TTagTree& tree);

} // namespace tess
