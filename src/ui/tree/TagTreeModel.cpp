/*
 * Shows a TTagTree to Qt's item views and turns the tree's observer calls into the notices a model
 * owes them. An index carries its node's pointer, so going from one to the other needs no table,
 * but an index is good only while its node lives and keeps its row. Structural calls arrive in
 * pairs around the tree's own change, and the opening call first flushes waiting node changes.
 * Those are gathered in a set and sent together from the event loop.
 */
#include "ui/tree/TagTreeModel.h"

#include "selection/TagTree.h"
#include "selection/TreeNode.h"
#include "system/FileNames.h"
#include "ui/tree/TreeGlyphs.h"

#include <utility>

namespace tess {

TTagTreeModel::TTagTreeModel(TTagTree& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree)
{
    Q_ASSERT(!tree.Observer());
    m_tree.SetObserver(this);
}

TTagTreeModel::~TTagTreeModel()
{
    // If another observer has taken the place meanwhile, it stays.
    if (m_tree.Observer() == this)
        m_tree.SetObserver(nullptr);
}

// A null node stands for the invisible root and gives an invalid index, which is how Qt names the
// top level. The row is asked of the node at each call, so the result fits the present order.
QModelIndex TTagTreeModel::IndexOf(const TTreeNode* node) const
{
    if (!node)
        return {};
    return createIndex(node->Row(), 0, const_cast<TTreeNode*>(node));
}

TTreeNode* TTagTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

void TTagTreeModel::SetShowImages(bool show)
{
    if (show == m_showImages)
        return;
    m_showImages = show;
    // Every row's decoration, and so its size, changes.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

QModelIndex TTagTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TTreeNode* parentNode = NodeOf(parent);
    const int count = parentNode ? parentNode->ChildCount() : m_tree.TopLevelCount();
    if (row >= count)
        return {};
    return IndexOf(parentNode ? parentNode->Child(row) : m_tree.TopLevel(row));
}

QModelIndex TTagTreeModel::parent(const QModelIndex& child) const
{
    const TTreeNode* node = NodeOf(child);
    // For a node without a parent this gives an invalid index, Qt's sign for a top-level item.
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TTagTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_tree.TopLevelCount();
    return parent.column() == 0 ? NodeOf(parent)->ChildCount() : 0;
}

int TTagTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TTagTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant TTagTreeModel::data(const QModelIndex& index, int role) const
{
    const TTreeNode* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A redirected node tells where its files go.
        if (const TRedirect* data = node->Data(); data && !data->Redirect.isEmpty())
            return ShownFileName(node->Text()) + QStringLiteral("  \u2192 ") + ShownFileName(data->Redirect);
        return ShownFileName(node->Text());
    case Qt::DecorationRole:
        if (!m_showImages)
            return {};
        return TTreeGlyphs::ItemIcon(node->ImageIndex(), node->SelectedIndex());
    case NodeRole:
        return QVariant::fromValue(quintptr(node));
    case KindRole:
        // The placeholder has no data, so HasData is asked before Kind.
        return node->HasData() ? int(node->Kind()) : -1;
    case ImageRole:
        return node->ImageIndex();
    case SelectedImageRole:
        return node->SelectedIndex();
    default:
        return {};
    }
}

Qt::ItemFlags TTagTreeModel::flags(const QModelIndex& index) const
{
    const TTreeNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // The placeholder is shown, never selected.
    if (!node->HasData())
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TTagTreeModel::FlushChanges()
{
    // Reset before any signal goes out, so a change made by a slot queues a new flush. After a
    // direct call the queued one still comes; it finds the set empty or sends newer changes a
    // little early.
    m_flushQueued = false;
    if (m_changed.isEmpty())
        return;
    // 256 waiting nodes still go out one by one; 257 make one refresh of the whole.
    if (m_changed.size() > kCoarseChangeThreshold) {
        m_changed.clear();
        // Nothing moves; the views only lay out and paint again.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        Q_EMIT layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        return;
    }
    // The set is emptied before the loop: a slot that changes a node adds to a fresh set and
    // doesn't disturb the one being walked.
    const QSet<const TTreeNode*> changed = std::exchange(m_changed, {});
    for (const TTreeNode* node : changed) {
        const QModelIndex index = IndexOf(node);
        Q_EMIT dataChanged(index, index);
    }
}

void TTagTreeModel::NodeAboutToBeInserted(TTreeNode* parent, int row)
{
    // The waiting indexes must be sent while rows are still as the views know them, before the
    // insertion is announced.
    FlushChanges();
    beginInsertRows(IndexOf(parent), row, row);
}

void TTagTreeModel::NodeInserted()
{
    endInsertRows();
}

void TTagTreeModel::NodeAboutToBeRemoved(TTreeNode* parent, int row)
{
    // Waiting changes name nodes that may be about to go.
    FlushChanges();
    beginRemoveRows(IndexOf(parent), row, row);
}

void TTagTreeModel::NodeRemoved()
{
    endRemoveRows();
}

void TTagTreeModel::LayoutAboutToChange()
{
    FlushChanges();
    // Sent before the persistent indexes are listed, since views and proxies may create theirs in
    // answer to it.
    Q_EMIT layoutAboutToBeChanged();
    // Nodes stay while their order changes: remember which node each
    // persistent index stands for and find its new row afterwards.
    m_layoutFrom = persistentIndexList();
    m_layoutNodes.clear();
    m_layoutNodes.reserve(m_layoutFrom.size());
    for (const QModelIndex& index : std::as_const(m_layoutFrom))
        m_layoutNodes.append(NodeOf(index));
}

void TTagTreeModel::LayoutChanged()
{
    QModelIndexList to;
    to.reserve(m_layoutNodes.size());
    // An index holds row, column and node but no parent, so just the row is renewed: a node sorted
    // from row 0 to row 3 keeps its pointer and gets row 3. The list must be changed before
    // layoutChanged, when views read their indexes again.
    for (qsizetype i = 0; i < m_layoutNodes.size(); ++i) {
        const QModelIndex& from = m_layoutFrom[i];
        to.append(createIndex(m_layoutNodes[i]->Row(), from.column(), from.internalPointer()));
    }
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutNodes.clear();
    Q_EMIT layoutChanged();
}

void TTagTreeModel::NodeChanged(TTreeNode* node)
{
    // A node changed several times before the flush is held once and gives one notice.
    m_changed.insert(node);
    if (!m_flushQueued) {
        m_flushQueued = true;
        // One queued call serves all changes until it runs. Qt drops it if the model is destroyed
        // first.
        QMetaObject::invokeMethod(this, &TTagTreeModel::FlushChanges, Qt::QueuedConnection);
    }
}

void TTagTreeModel::ExpansionChanged(TTreeNode* node)
{
    Q_EMIT ExpandRequested(IndexOf(node), node->Expanded());
}

void TTagTreeModel::NodeSelected(TTreeNode* node)
{
    Q_EMIT SelectRequested(IndexOf(node));
}

void TTagTreeModel::StatusText(const QString& text, bool toStatusBar)
{
    Q_EMIT StatusTextChanged(text, toStatusBar);
}

} // namespace tess
