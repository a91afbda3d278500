#pragma once

#include "selection/TreeNode.h"

#include <QString>

namespace tess {
class TTagTree;
}

namespace tess::test {

// Tags an absolute path the way a drop would: the drive "/", a directory node
// per component, and a leaf of the given kind. Existing nodes are reused.
TTreeNode* TagPath(TTagTree& tree, const QString& path, TNodeKind leafKind = nkFile);

// Writes a file (creating its folders) with the given bytes.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

} // namespace tess::test
