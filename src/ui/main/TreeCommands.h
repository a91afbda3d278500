#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace tess {

class TBusyState;
class TChangeStore;
class TChangesBrowser;
class TDropView;
class TExceptionReporter;
class TFileDialogs;
class TWorkspace;
struct TPaneParts;

// The commands of the tagged files tree: drops of the current folder, the
// wildcard selections, removing nodes, loading and saving selection trees,
// the tree's pop-up menu, viewing a tagged file, and the start and end of a
// drop. The tree view's mouse and keys come here through an event filter.
class TTreeCommands : public QObject {
    Q_OBJECT

public:
    // popup: the tree's pop-up menu; mainPanel: repainted once a drop ends.
    TTreeCommands(TWorkspace& work, TDropView& view, const TPaneParts& panes, TBusyState& busy,
                  TFileDialogs& dialogs, TExceptionReporter& reporter, QMenu& popup, QWidget* mainPanel,
                  QObject* parent);

    void SBDragDropClick();
    void wsDragDropClick();
    void SBWildCardClick();
    void SBRemoveAllClick();
    void BBffDustClick();
    void SBTreeViewLoadClick();
    void SBTreeViewSaveClick();
    void dvEditFileClick();
    void dvParseClick();
    void dvClearModifClick();
    // The changes of the last run in the selected file, in their window.
    void dvChangesClick();
    // Where the changes of the runs are kept (none: there are none to show).
    void SetChangeStore(TChangeStore* store);
    // An undo took the run's changes in these tagged files back.
    void ChangesTakenBack(const QSet<QString>& files);
    // Asks for the folder the selected node's files are written to; an
    // empty choice writes them in place again.
    void dvRedirectClick();
    void Properties1Click();
    void popRefreshClick();
    // Opens a file for the user: the platform's opener, else the viewer.
    void ViewFile(const QString& path);

    // Enables the commands that need tagged files by the tree's contents.
    void UpdateTreeCommands();
    void Fileselection1Click();
    void DropViewPopupPopup();
    // The tree's pop-up menu for the node under a point of the tree's viewport.
    void ShowDropViewPopup(const QPoint& position);
    // The start and end of a drop on the tagged files tree.
    void TreeView1DragDrop();
    void TreeView1DropFinished();

Q_SIGNALS:
    // The "S" key on the tree asks for the selected node's statistics.
    void NodeStatisticsWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Item(const char* name) const;
    void SaveTree(const QString& name);

    TWorkspace& m_work;
    TDropView& m_view;
    const TPaneParts& m_panes;
    TBusyState& m_busy;
    TFileDialogs& m_dialogs;
    TExceptionReporter& m_reporter;
    QMenu& m_popup;
    QWidget* m_mainPanel;
    const TChangeStore* m_changes{};
    TChangesBrowser* m_changesBrowser{};
};

} // namespace tess
