#pragma once

#include "selection/TreeObserver.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QSet>

namespace tess {

class TTagTree;
class TTreeNode;

// The item model over the tagged files tree: one column, an index per node
// (the node is its internal pointer), the node's text and glyph. The tree
// tells the model of every change as its observer; the model keeps nothing
// per node, so it costs no memory however large the tree grows. What a view
// must act on itself (expansion, selection, status texts) comes out as
// signals. UI thread only.
class TTagTreeModel : public QAbstractItemModel, public TTreeObserver {
    Q_OBJECT

public:
    enum Roles {
        NodeRole = Qt::UserRole + 1, // the TTreeNode*, as quintptr
        KindRole,                    // TNodeKind; -1 for the placeholder
        ImageRole,                   // image index
        SelectedImageRole,           // selected image index
    };

    // Becomes the tree's observer; the tree must outlive the model.
    explicit TTagTreeModel(TTagTree& tree, QObject* parent = nullptr);
    ~TTagTreeModel() override;

    TTagTree& Tree() const { return m_tree; }
    QModelIndex IndexOf(const TTreeNode* node) const;
    static TTreeNode* NodeOf(const QModelIndex& index);

    // Without images the items carry no decoration.
    void SetShowImages(bool show);
    bool ShowImages() const { return m_showImages; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Changes of single nodes wait for the event loop and go out together;
    // this sends them now. Called before every change of the structure.
    void FlushChanges();
    // Above this many waiting changes the views are told to refresh as a
    // whole, which costs them less than one notice per node.
    static constexpr int kCoarseChangeThreshold = 256;

Q_SIGNALS:
    void ExpandRequested(const QModelIndex& index, bool expanded);
    void SelectRequested(const QModelIndex& index);
    void StatusTextChanged(const QString& text, bool toStatusBar);

private:
    // TTreeObserver
    void NodeAboutToBeInserted(TTreeNode* parent, int row) override;
    void NodeInserted() override;
    void NodeAboutToBeRemoved(TTreeNode* parent, int row) override;
    void NodeRemoved() override;
    void LayoutAboutToChange() override;
    void LayoutChanged() override;
    void NodeChanged(TTreeNode* node) override;
    void ExpansionChanged(TTreeNode* node) override;
    void NodeSelected(TTreeNode* node) override;
    void StatusText(const QString& text, bool toStatusBar) override;

    TTagTree& m_tree;
    bool m_showImages{true};
    // Nodes whose text or glyph changed since the last flush.
    QSet<const TTreeNode*> m_changed;
    bool m_flushQueued{false};
    // Persistent indexes kept across a reordering, with their nodes.
    QModelIndexList m_layoutFrom;
    QList<const TTreeNode*> m_layoutNodes;
};

} // namespace tess
