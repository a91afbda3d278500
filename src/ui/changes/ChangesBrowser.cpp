/*
 * Ties the tagged files tree, the store of kept changes and the changes window together. Open
 * shows a node's file; when the window runs out of changes it emits SteppedOut, and Step searches
 * the tree in display order for the next file with a record. The file shown is remembered by its
 * path, and its node is looked up anew for each step, so no node pointer has to outlive a change
 * of the tree.
 */
#include "ui/changes/ChangesBrowser.h"

#include "selection/TagTree.h"
#include "ui/changes/ChangeStore.h"
#include "ui/changes/ChangesWindow.h"

#include <QWidget>

namespace tess {

namespace {

// The node after node in the tree's order: depth first, as the tree shows
// its nodes and as a run goes through them.
TTreeNode* NextInTree(const TTagTree& tree, const TTreeNode* node)
{
    if (node->HasChildren())
        return node->FirstChild();
    // The last file of a folder climbs to that folder and goes on with the folder's next sibling.
    for (; node; node = node->Parent()) {
        if (TTreeNode* sibling = tree.NextSibling(node))
            return sibling;
    }
    return nullptr;
}

TTreeNode* PreviousInTree(const TTagTree& tree, const TTreeNode* node)
{
    TTreeNode* before = tree.PrevSibling(node);
    if (!before)
        return node->Parent();
    // The node shown just above is the deepest last descendant of the previous sibling, not the
    // sibling itself.
    while (before->HasChildren())
        before = before->LastChild();
    return before;
}

} // namespace

TChangesBrowser::TChangesBrowser(TTagTree& tree, TChangeStore& store, QWidget* owner)
    : QObject(owner), m_tree(tree), m_store(store), m_owner(owner)
{
}

bool TChangesBrowser::Open(TTreeNode* node)
{
    if (!node || m_tree.IsPlaceholder(node) || !m_store.Find(m_tree.GetCompletePath(node)))
        return false;
    if (!m_window) {
        m_window = new TChangesWindow(m_owner);
        // First over the main window; then where the user puts it.
        if (m_owner)
            m_window->move(m_owner->geometry().center() - m_window->rect().center());
        // The window asks this to enable its buttons. It makes the same search as Step, so the two
        // must stay alike.
        m_window->SetNeighbours([this](int direction) {
            const TTreeNode* shown = ShownNode();
            return shown && ChangedNeighbour(shown, direction);
        });
        connect(m_window, &TChangesWindow::SteppedOut, this, &TChangesBrowser::Step);
    }
    Show(node, false);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

void TChangesBrowser::Show(TTreeNode* node, bool atLast)
{
    // Set before ShowRecord, whose rendering asks for the neighbours of m_shown. ShowRecord
    // dereferences the record, so callers pass only nodes the store has one for.
    m_shown = m_tree.GetCompletePath(node);
    m_tree.Select(node);
    m_window->ShowRecord(m_store.Find(m_shown), atLast);
}

void TChangesBrowser::Step(int direction)
{
    const TTreeNode* shown = ShownNode();
    if (TTreeNode* next = shown ? ChangedNeighbour(shown, direction) : nullptr)
        Show(next, direction < 0);
}

TTreeNode* TChangesBrowser::ShownNode() const
{
    // Mostly the tree's current node, which follows the window.
    TTreeNode* selected = m_tree.Selected();
    if (selected && m_tree.GetCompletePath(selected) == m_shown)
        return selected;
    // The user may have selected another node meanwhile, so the whole tree is searched for the
    // path.
    for (TTreeNode* node = m_tree.FirstNode(); node; node = NextInTree(m_tree, node)) {
        if (!m_tree.IsPlaceholder(node) && node->Kind() == nkFile && m_tree.GetCompletePath(node) == m_shown)
            return node;
    }
    return nullptr;
}

TTreeNode* TChangesBrowser::ChangedNeighbour(const TTreeNode* node, int direction) const
{
    for (TTreeNode* other = direction > 0 ? NextInTree(m_tree, node) : PreviousInTree(m_tree, node); other;
         other = direction > 0 ? NextInTree(m_tree, other) : PreviousInTree(m_tree, other)) {
        if (!m_tree.IsPlaceholder(other) && other->Kind() == nkFile && m_store.Find(m_tree.GetCompletePath(other)))
            return other;
    }
    return nullptr;
}

void TChangesBrowser::TakenBack(const QSet<QString>& files)
{
    if (files.isEmpty())
        return;
    for (TTreeNode* node = m_tree.FirstNode(); node; node = NextInTree(m_tree, node)) {
        if (m_tree.IsPlaceholder(node) || node->Kind() != nkFile || !files.contains(m_tree.GetCompletePath(node)))
            continue;
        m_tree.SetGlyph(node, glFile, glFile);
        m_tree.SetCounts(node, 0, 0);
    }
    // A window showing one of these files holds its own shared pointer to the record, so
    // forgetting it here leaves that window's data valid.
    for (const QString& file : files)
        m_store.Forget(file);
    if (m_window && files.contains(m_shown)) {
        m_window->close();
        m_shown.clear();
    }
}

} // namespace tess
