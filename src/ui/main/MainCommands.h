#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace tess {

class TTess32;
class TTreeNode;
struct TCellProps;

// The handlers behind the buttons, menu items and shortcuts of the main
// window. Each forwards to the part that owns the action; failures are
// caught here and go to the window's exception reporter. Wire() connects
// every control by its name and registers what it needs with the busy state.
class TMainCommands : public QObject {
    Q_OBJECT

public:
    explicit TMainCommands(TTess32& window);

    void Wire();

    // Commands
    void SBGoClick();
    void SBPreviewClick();
    void SbFullSaveClick();
    void SBQuitClick();
    void iNternetClick();
    void Help2Click();

    // Replacements grid
    void SBrpLoadClick();
    void SBrpSaveClick();
    // Loads a container named by a drop on the grid.
    void LoadContainerFile(const QString& fileName);
    // The toggle's new state becomes `assume regexp`.
    void RegExpToggleClick(bool on);
    // The single-row toggles flip one flag of the current row.
    void ToggleRowFlag(bool TCellProps::*flag);

    // Statistics
    void ShowRowStatistics1Click();
    void ShowTotals1Click();
    void ClearRowStatistics1Click();
    void StatusLabelDblClick();
    void dvStatsClick();

    // Tagged files tree and file flags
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
    void SBffAddClick();
    void SBffClearAddClick();
    void SBffRemoveClick();
    void FilterComboBox1Change();
    void popRefreshClick();
    // Opens a file for the user: the platform's opener, else the viewer.
    void ViewFile(const QString& path);

    // Menu states
    void UpdateRowMenus();
    void UpdateJoinSplitCaption();
    void UpdateRowButtons();
    void Fileselection1Click();
    void DropViewPopupPopup();
    // The tree's pop-up menu for the node under a point of the tree's viewport.
    void ShowDropViewPopup(const QPoint& position);
    // The start and end of a drop on the tagged files tree.
    void TreeView1DragDrop();
    void TreeView1DropFinished();

    // The cancel button: asks, then sets the flags the running work polls.
    void AddCancelClick();
    // The quit sequence; false when the program goes on.
    bool QuitSequence();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects every control of that name (a button or a menu item) to the
    // handler, run under the exception reporter, and registers its needs.
    void On(const char* name, unsigned needs, std::function<void()> handler);
    void Connect(QObject* control, std::function<void()> handler);
    QAction* Item(const char* name) const;
    bool Confirm(const QString& message, const QString& comment);
    void LogEverything(const QString& text);
    void RunOperation(bool preview);
    void SaveGrid(const QString& name);
    void SaveTree(const QString& name);
    void RunFullSave(const QString& name);
    int CurrentRow() const;

    TTess32& m_window;
    QString m_rememberedMask;
};

} // namespace tess
