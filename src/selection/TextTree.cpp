/*
 * Rebuilds the tagged files tree from lines that each hold a level and an encoded name.
 * LoadTextTree reads the file and passes its lines to LoadTextTreeLines, which empties the tree,
 * has BuildNodes fill it and then checks the top-level texts. One bad text there empties the tree
 * again. The new nodes have no data records, so UpdateGlyphs has to run before kinds and counts
 * mean anything.
 */
#include "selection/TextTree.h"

#include "selection/NodeRecords.h"
#include "selection/TagTree.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/PathUtils.h"

#include <QFile>

#include <vector>

namespace tess {

namespace {

// Ties the busy cursor to a scope, so each way out of the load switches it off. Copying is barred
// because the copy's destructor would switch it off too early.
class BusyCursor {
public:
    explicit BusyCursor(Host& host) : m_host(host) { m_host.SetBusyCursor(true); }
    ~BusyCursor() { m_host.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Host& m_host;
};

// Levels 0, 1, 2, 1 give a root, its child, a grandchild and, once path is cut back to one entry,
// a second child of the root.
void BuildNodes(const QList<TTextTreeLine>& lines, TTagTree& tree)
{
    // The node added last and its ancestors: path[k] stands at level k.
    std::vector<TTreeNode*> path;
    int skipBelow = -1; // lines deeper than this lie below a refused line
    for (const TTextTreeLine& line : lines) {
        const QString text = DecodeFileName(line.text);
        // Holds for the first line alone: from then on each pass that cuts path also appends to
        // it.
        if (path.empty()) {
            path.push_back(tree.AddTextNode(nullptr, text));
            continue;
        }
        const int level = line.level;
        // Has to come before the gap test below. With a line refused at level 2 and path ending at
        // level 1, its child at level 3 would count as a skipped level and end the reading.
        if (skipBelow >= 0) {
            if (level > skipBelow)
                continue;
            skipBelow = -1;
        }
        const int lastLevel = int(path.size()) - 1;
        if (level > lastLevel + 1)
            break; // a level that skips one: the rest is not read
        TTreeNode* parent = level == 0 ? nullptr : path[size_t(level - 1)];
        // Top-level texts are checked whole once the tree is built.
        if (parent && (level > kMaxNodeDepth || !IsSafeNodeName(text, false))) {
            skipBelow = level;
            continue;
        }
        // Keeps the ancestors, levels 0 to level - 1, so that the new node lands at index level.
        path.resize(size_t(level));
        path.push_back(tree.AddTextNode(parent, text));
    }
}

} // namespace

bool LoadTextTree(const QString& fileName, bool fullState, TTreeFileContext& context)
{
    const std::optional<QList<TTextTreeLine>> lines = ReadTextTree(fileName);
    if (!lines)
        return false;
    return LoadTextTreeLines(*lines, fullState, context);
}

bool LoadTextTreeLines(const QList<TTextTreeLine>& lines, bool fullState, TTreeFileContext& context)
{
    TTagTree& tree = context.tree;
    Host& host = context.host;
    host.SetStatusText(0, QStringLiteral("Loading...(cancel is unavailable)"));
    BusyCursor busy(host);
    tree.SetStatus(QStringLiteral("Loading file (cancel is unavailable) ..."), false);

    tree.DeleteAllNodes();
    BuildNodes(lines, tree);

    for (int row = 0; row < tree.TopLevelCount(); ++row) {
        if (IsDriveRoot(tree.TopLevel(row)->Text()))
            continue;
        if (fullState) {
            host.ShowMsg(QStringLiteral("Error! The file container of the full state save is invalid!"),
                         QStringLiteral("The file you have attempted to load is either corrupt or has not "
                                        "been saved with Tessarin-32! The tagged files list will not be "
                                        "restored."),
                         mkError, mbOK, QString());
        } else {
            host.ShowMsg(QStringLiteral("Error! Attemted to load an invalid file container!"),
                         QStringLiteral("The file you have attempted to load is either corrupt or has not "
                                        "been saved with Tessarin-32!"),
                         mkError, mbOK, QString());
        }
        // The good top-level nodes go as well. The result stays true, so a caller cannot learn of
        // the rejection from it.
        tree.DeleteAllNodes();
        break;
    }

    tree.HalfExpand();
    // Only an empty tree gets its placeholder: until UpdateGlyphs the loaded
    // nodes carry no data and would pass for placeholders themselves.
    if (tree.TopLevelCount() == 0)
        tree.EnsurePlaceholder();
    host.SetStatusText(0, QStringLiteral("Done."));
    return true;
}

} // namespace tess
