#pragma once

#include "system/RunFlags.h"
#include "ui/tree/DropSource.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>

class QStatusBar;

namespace tess {

class Host;
class TLog;
class TStatusForm;
class TTagTree;
class TTagTreeModel;
class TWorkspace;
class TTreeNode;
struct TCurrentFiles;

// The tagged files tree control: a tree view over the tree of tagged drives,
// directories and files (TTagTree, which it owns and which holds every node
// operation), and the drop target that fills it. A drop comes from the
// program's folder tree or file list (DragDrop), from a wildcard command
// (DropWithMasks) or from a file manager (a text/uri-list drag, ShellDrop);
// each clears the tree's idle flag, lets the collectors fill the tree on
// worker threads and keeps the user interface running until the tree is
// idle again, behind the modal working window unless Multithread is on.
class TDropView : public QTreeView {
    Q_OBJECT

public:
    // The view shows the workspace's tree and collects drops into it with the
    // workspace's options. The host shows the collectors' failure report and
    // tells the keyboard state. Both must outlive the view.
    TDropView(TWorkspace& work, Host& host, QWidget* parent = nullptr);
    ~TDropView() override;

    TTagTree& Tree() const { return *m_tree; }
    TTagTreeModel* TreeModel() const { return m_model; }

    // What the drops log to ("dragdrop" lines) and what a Shift-drop of
    // selection tree files updates: the workspace's unless others are given.
    // None of them is owned.
    void SetLog(TLog* log);
    void SetRunFlags(RunFlags* flags) { m_flags = flags; }
    void SetCurrentFiles(TCurrentFiles* files) { m_files = files; }

    // Properties.
    bool ShowImages() const;
    void SetShowImages(bool show);
    // Responsive mode: progress texts go to the status bar and no working
    // window is shown during a drop.
    bool Multithread() const;
    void SetMultithread(bool on);
    // The masks of a drop from a program control; none gives "*.*".
    TMaskSource* FilterCombo() const { return m_filterCombo; }
    void SetFilterCombo(TMaskSource* combo) { m_filterCombo = combo; }
    bool CanDelete() const;
    void SetCanDelete(bool on);
    QStatusBar* StatusBar() const;
    void SetStatusBar(QStatusBar* bar);

    // The selected node, or none.
    TTreeNode* SelectedNode() const;
    // Removes the node with its subtree, only while CanDelete; the tree
    // then takes the focus. Nothing for no node.
    void NodeDelete(TTreeNode* node);
    // Asks the running collectors to stop.
    void Kill();

    // Whether a drag from this source may be dropped now: only while the
    // tree is idle, and only from the folder tree or the file list.
    bool DragOver(const TDropSource* source) const;
    // A drop of a program control's items; returns when the drop has ended.
    // Refused (nothing happens) while another drop runs.
    void DragDrop(TDropSource* source);
    // A drop of one directory with given masks (the wildcard select).
    void DropWithMasks(TDropSource* source, const QString& directory, bool recurse,
                       const std::optional<QStringList>& names, const QString& masks);
    // Paths dropped from a file manager, handled last first, each with its
    // own collector and every file of a folder. Refused while another drop
    // runs or the tree is not idle.
    void ShellDrop(const QStringList& paths);

    // True from the start of a drop (or a drag accepted and about to start
    // one) to its end.
    bool DropRunning() const { return m_dropRunning || m_dropPending; }
    // Whether file manager drags are accepted now.
    bool AcceptsShellDrops() const;
    // The recurse flag of the latest drop.
    bool Recurse() const { return m_recurse; }

    // The working window, made on first use and kept.
    TStatusForm* ShowWorking();
    TStatusForm* StatusForm() const { return m_statusForm; }

    // The program control a Qt drag comes from, when it is one.
    static TDropSource* SourceOf(QObject* dragSource);

Q_SIGNALS:
    // A drop starts; no source for a file manager's drop.
    void OnDragDrop(tess::TDropSource* source);
    // A drop has ended: the tree, or for DropWithMasks the source.
    void OnDropFinished(QObject* sender);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool AcceptDrag(QDropEvent* event) const;
    void RunDragDrop(TDropSource* source, Qt::KeyboardModifiers modifiers);
    void RunShellDrop(const QStringList& paths, Qt::KeyboardModifiers modifiers);
    void LoadTreeFiles(const TDropSource& source);
    void BeginDrop(const QString& sourceName, Qt::KeyboardModifiers modifiers);
    void WaitForDrop();
    void PumpUntilIdle();
    void AbandonDrop(bool collecting);
    void RemoveLeadingPlaceholder();
    void LogDrop(const QString& text);
    Qt::KeyboardModifiers CurrentModifiers() const;
    void ShowStatusText(const QString& text, bool toStatusBar);
    void ApplyExpansion(const QModelIndex& index, bool expanded);
    void ApplySelection(const QModelIndex& index);
    void SelectNow(const QModelIndex& index);
    void NoteExpansion(const QModelIndex& index, bool expanded);

    TWorkspace& m_work;
    Host& m_host;
    TTagTree* m_tree;
    TTagTreeModel* m_model{};
    TLog* m_log{};
    RunFlags* m_flags{};
    RunFlags m_ownFlags; // used while no flags are given
    TCurrentFiles* m_files{};
    TMaskSource* m_filterCombo{};
    QPointer<QStatusBar> m_statusBar;
    TStatusForm* m_statusForm{};

    bool m_recurse{false};
    bool m_acceptShellDrops{true};
    bool m_dropRunning{false};
    bool m_dropPending{false}; // a drag was accepted; its drop starts soon
    bool m_syncing{false};     // the view follows the tree: no echo back
    // While the replacements run, the node they reach is shown once the
    // event loop runs: scrolling to every file would cost more than the files.
    QPersistentModelIndex m_pendingSelection;
    QTimer m_selectLater;
};

} // namespace tess
