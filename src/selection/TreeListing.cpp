/*
 * Writes the tree as text, depth first, each parent ahead of its children, starting from the
 * top-level nodes so that the hidden root never shows.
 */
#include "selection/TreeListing.h"

#include "selection/TagTree.h"

namespace tess {

namespace {

const char* KindName(const TTreeNode* node)
{
    // Must come before the switch: Kind() answers nkFile for a node without data, which would then
    // be listed as "file".
    if (!node->HasData())
        return "none";
    switch (node->Kind()) {
    case nkFile: return "file";
    case nkDirectory: return "dir";
    case nkDrive: return "drive";
    }
    return "?";
}

void List(const TTreeNode* node, int depth, bool details, QString& out)
{
    out += QString(depth * 2, QLatin1Char(' ')) + node->Text();
    if (details) {
        // A closed folder without counts reads " [dir 6/7 0:0]" when its glyphs are 6 and 7.
        out += QStringLiteral(" [%1 %2/%3 %4:%5]")
                   .arg(QLatin1String(KindName(node)))
                   .arg(node->ImageIndex())
                   .arg(node->SelectedIndex())
                   .arg(node->FoundCount())
                   .arg(node->ReplacedCount());
    }
    out += QLatin1Char('\n');
    for (int row = 0; row < node->ChildCount(); ++row)
        List(node->Child(row), depth + 1, details, out);
}

} // namespace

QString TreeListing(const TTagTree& tree, bool details)
{
    QString out;
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        List(tree.TopLevel(row), 0, details, out);
    return out;
}

} // namespace tess
