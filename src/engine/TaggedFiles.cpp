/*
 * Flattens the tag tree into full file paths, depth first, with siblings in row order and a file
 * ahead of anything below it. A top-level node's Text starts the path as it stands, with no slash
 * added.
 */
#include "engine/TaggedFiles.h"

#include "selection/TagTree.h"
#include "selection/TreeNode.h"

namespace tess {

std::vector<QString> TaggedFilesInWalkOrder(const TTagTree& tree)
{
    std::vector<QString> paths;
    // The lambda receives itself as self in order to recurse, which also requires the explicit
    // return type.
    auto walk = [&paths](auto&& self, const TTreeNode* node, const QString& path) -> void {
        for (int row = 0; row < node->ChildCount(); ++row) {
            const TTreeNode* child = node->Child(row);
            if (child->HasData() && child->Kind() == nkFile) {
                // Built in one allocation: a large tree has many of them.
                const QString& name = child->Name();
                QString& file = paths.emplace_back();
                file.reserve(path.size() + name.size());
                file.append(path).append(name);
            }
            if (child->ChildCount() > 0)
                self(self, child, path + child->Name() + QLatin1Char('/'));
        }
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        walk(walk, tree.TopLevel(row), tree.TopLevel(row)->Text());
    return paths;
}

} // namespace tess
