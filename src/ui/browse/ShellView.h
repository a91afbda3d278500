#pragma once

#include "ui/browse/SDirThread.h"
#include "ui/tree/DropSource.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QTreeView>

#include <atomic>

namespace tess {

class TPopThread;
class TShellModel;
struct TFolderEntry;
struct TShellItem;

// The folder tree: the desktop, the home folder, the computer with its
// volumes and their folders, read lazily on a worker thread (TPopThread,
// one folder at a time) and changed only on this thread. Directory moves
// the tree to a path on another worker (TSDirThread). A selected folder can
// be dragged onto the tagged files tree.
class TShellView : public QTreeView, public TDropSource, private TShellNavigator {
    Q_OBJECT

public:
    explicit TShellView(QWidget* parent = nullptr);
    ~TShellView() override;

    TShellModel* ShellModel() const { return m_model; }

    // The selected folder's path; empty when nothing is selected or the
    // item is outside the file system.
    QString Directory() const;
    // Moves the tree to an existing folder other than the current one and
    // returns at once; anything else does nothing. A second move asked
    // while one runs follows it.
    void SetDirectory(const QString& path);
    // Reads every opened folder again, and the selected one.
    void Refresh();

    // Whether the tree takes the keyboard when a move ends (on by default).
    void SetFocusOnNavigation(bool on) { m_focusOnNavigation = on; }

    // True while a folder is being read or waits to be.
    bool Populating() const;
    // True while a move to a directory runs or waits.
    bool Navigating() const { return m_navigating; }

    // TDropSource
    Kind DropKind() const override { return Kind::FolderTree; }
    QString DropClassName() const override { return QStringLiteral("TShellView"); }
    // While the tree moves, the folder it moves to.
    QString DropDirectory() const override { return m_navigating ? m_navigationTarget : Directory(); }
    QStringList DropNames() const override { return {}; }

Q_SIGNALS:
    // The selected folder changed: chosen by the user, or a move ended.
    void DirectoryChanged(const QString& directory);
    // A move to a directory has ended.
    void NavigationFinished();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // TShellNavigator
    void NavBegin(quint64 item) override;
    quint64 NavOpen(quint64 item) override;
    quint64 NavSelectChild(quint64 item, const QString& name) override;
    void NavEnd() override;

    // Asks for the children of a folder; the ticket, or 0 when it is read
    // already or has no path.
    quint64 ReadChildren(TShellItem* item);
    void ApplyRead(quint64 ticket, const QList<TFolderEntry>& entries, bool ok);
    void Opened(const QModelIndex& index);
    void Select(const QModelIndex& index);
    void StartNavigation(const QString& path);
    void StartDrag();

    TShellModel* m_model{};
    TPopThread* m_reader{};
    TSDirThread* m_nav{};
    QHash<quint64, quint64> m_tickets; // ticket -> item being read
    quint64 m_lastTicket{0};
    std::atomic<bool> m_navigating{false};
    QString m_pendingDirectory;
    QString m_navigationTarget;
    bool m_justCollapsed{false};
    bool m_selecting{false}; // the program selects: no change event
    bool m_destroying{false};
    bool m_focusOnNavigation{true};

    // A press that changed the selection starts no drag.
    bool m_inPress{false};
    bool m_pressChangedSelection{false};
    QPoint m_pressPosition;
    QPersistentModelIndex m_pressIndex;
};

} // namespace tess
