#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

namespace tess {

class TChangeStore;
class TChangesWindow;
class TTagTree;
class TTreeNode;

// The changes of the last run, reached from the tagged files tree: the
// changes window opened for a file node, stepping on from a file's last
// change to the first of the next file in the tree that has changes (and
// back from its first change), the tree's current node following the file
// shown.
class TChangesBrowser : public QObject {
    Q_OBJECT

public:
    // owner: the window the changes window first shows over.
    TChangesBrowser(TTagTree& tree, TChangeStore& store, QWidget* owner);

    // Shows the changes of node's file; false when the last run kept none.
    bool Open(TTreeNode* node);
    // The run's changes in these tagged files were taken back: their nodes
    // lose their marks and counts, their changes are forgotten, and a
    // window that shows one of them closes.
    void TakenBack(const QSet<QString>& files);
    // The window, once opened.
    TChangesWindow* Window() const { return m_window; }

private:
    // Shows the file of node, at its first change or (from behind) its last.
    void Show(TTreeNode* node, bool atLast);
    void Step(int direction);
    // The node of the file shown, or none when it has left the tree.
    TTreeNode* ShownNode() const;
    // The nearest file node before (direction -1) or after (+1) node in the
    // tree's order whose file has changes kept; none when there is none.
    TTreeNode* ChangedNeighbour(const TTreeNode* node, int direction) const;

    TTagTree& m_tree;
    TChangeStore& m_store;
    QWidget* m_owner;
    TChangesWindow* m_window{};
    QString m_shown; // the path of the file shown
};

} // namespace tess
