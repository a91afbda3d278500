// The main window makes its command groups, each with the parts it acts
// on, and connects the buttons, menu items and shortcuts to them.

#include "ui/main/MainWindow.h"

#include "engine/CellProps.h"
#include "ui/browse/FilterComboBox.h"
#include "ui/browse/FolderPanes.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/AppCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/CommandBinder.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/FileFlagCommands.h"
#include "ui/main/RowOptionCommands.h"
#include "ui/main/RunCommands.h"
#include "ui/main/StatisticsCommands.h"
#include "ui/main/TreeCommands.h"
#include "ui/main/UndoLastRun.h"
#include "ui/options/OptionsCommands.h"
#include "ui/tree/DropView.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <utility>

namespace tess {

// Runs once the menus, the controls and the busy state exist, since their pointers are
// dereferenced here. The groups get the window as parent, so the window's destructor deletes them
// with the other children, while the workspace and host they refer to are still alive.
void TTess32::MakeCommands()
{
    TDropView& view = *m_controls.TreeView1;
    TMainCommands& c = m_commands;
    c.run = new TRunCommands(m_work, m_host, view, m_panes, this);
    c.containers = new TContainerCommands(m_work, m_fileDialogs, m_panes, this);
    c.tree = new TTreeCommands(m_work, view, m_panes, *m_busyState, m_fileDialogs, m_reporter,
                               *m_menus.DropViewPopup, m_controls.MainPanel, this);
    // Both groups work on one change store, which belongs to the run group, so that group has to
    // be made first.
    c.tree->SetChangeStore(&c.run->Changes());
    c.fileFlags = new TFileFlagCommands(m_work, m_panes, this);
    // The item is looked up by its objectName; a renamed item would give a null pointer here
    // instead of a compile error.
    c.statistics = new TStatisticsCommands(m_work, view, m_panes,
                                           findChild<QAction*>(QStringLiteral("ClearRowStatistics1")), this);
    c.rows = new TRowOptionCommands(m_work, m_panes, *this, m_menus.rowOptionsMenu, this);
    // Made after the run, container and tree groups because it takes references to them.
    c.app = new TAppCommands(m_work, m_host, *c.run, *c.containers, *c.tree, *this, m_controls, m_panes, this);
    TOptionsServices services;
    // The options group gets callbacks instead of the window's parts. They capture the window, so
    // they read m_panes and the options at the time of the call: folder panes plugged in later are
    // found without new wiring.
    services.host = &m_host;
    services.shellDirectory = [this] {
        // The tree reads its folders in the background: until it shows one,
        // the folder it starts in stands for it.
        const QString shown = m_panes.folders ? m_panes.folders->FolderTreeDirectory() : QString();
        return shown.isEmpty() ? m_work.options.Hidden.startupDirectory : shown;
    };
    services.applied = [this] { OptionsApplied(); };
    services.reportFailure = [this](const QObject* sender) { m_reporter.MyExceptionHandler(sender); };
    // The group edits the same options object that OptionsApplied reads, so the new values are in
    // place when the callback runs.
    c.options = new TOptionsCommands(m_work.options, std::move(services), *this, this);
}

void TTess32::OptionsApplied()
{
    // The log switches at once; the other parts take what they show.
    const TOptions& options = m_work.options;
    m_work.log.Open(options.Log);
    m_work.ApplyOptions();
    // The option has the opposite sense: shiftOut true means windows may leave the screen, so
    // false is passed.
    SetKeepWindowsOnScreen(!options.shiftOut);
    m_controls.TreeView1->SetShowImages(options.showTaggedGlyphs);
    // Without folder panes there is nothing to tell; SetFolderPanes hands over the same option
    // when panes are plugged in.
    if (m_panes.folders)
        m_panes.folders->SetShowGlyphs(options.showGlyphs);
}

// Connects the commands by objectName, so the controls, menus and command groups have to exist
// first. On ties a handler to a named button or item together with the conditions under which it
// is enabled; Connect only ties the handler, for items whose state is set elsewhere. The handlers
// outlive this method, so they capture pointers by value and not references to its locals.
void TTess32::WireCommands()
{
    TBusyState& busy = *m_busyState;
    const TMainMenus& menus = m_menus;
    const TMainControls& controls = m_controls;
    const TCommandBinder binder(*this, busy, m_reporter, this);
    TRunCommands* run = m_commands.run;
    TContainerCommands* containers = m_commands.containers;
    TTreeCommands* tree = m_commands.tree;
    TFileFlagCommands* fileFlags = m_commands.fileFlags;
    TStatisticsCommands* statistics = m_commands.statistics;
    TRowOptionCommands* rows = m_commands.rows;
    TAppCommands* app = m_commands.app;
    const TPaneParts* panes = &m_panes;
    // Looks the grid up at each call instead of storing it, so the connections made here also
    // serve a grid plugged in or replaced later. It gives null without a grid; the commands that
    // use the result directly therefore carry NeedGrid.
    auto grid = [panes] { return panes->grid; };

    // Commands
    const TCommandBinder onRun = binder.For(run);
    // The button and the menu item share one handler and one condition, so they are enabled
    // together. Most commands below are paired in the same way, and a change to one name's
    // condition has to be made to the other's.
    onRun.On("SBGo", NeedTreeIdle, [run] { run->SBGoClick(); });
    onRun.On("Go1", NeedTreeIdle, [run] { run->SBGoClick(); });
    // Preview walks the tree as Go does: never while a drop fills it, nor
    // from within a running operation.
    onRun.On("SBPreview", NeedTreeIdle, [run] { run->SBPreviewClick(); });
    onRun.On("Preview1", NeedTreeIdle, [run] { run->SBPreviewClick(); });
    TWorkspace* work = &m_work;
    // The undo runs first, as the argument; its result then tells the tree group which changes
    // were taken back.
    onRun.On("UndoLastRun1", NeedIdle, [work, tree] { tree->ChangesTakenBack(UndoLastRun(*work)); });
    const TCommandBinder onContainers = binder.For(containers);
    onContainers.On("SbFullSave", NeedTreeIdle, [containers] { containers->SbFullSaveClick(); });
    onContainers.On("tsSaveAll", NeedTreeIdle, [containers] { containers->SbFullSaveClick(); });
    const TCommandBinder onApp = binder.For(app);
    // Quit stays enabled during running work because QuitSequence deals with that itself: it asks
    // about a drop or a replacement, and refuses while a container loads.
    onApp.On("SBQuit", NeedNothing, [app] { app->SBQuitClick(); });
    onApp.On("Quit1", NeedNothing, [app] { app->SBQuitClick(); });
    TOptionsCommands* options = m_commands.options;
    const TCommandBinder onOptions = binder.For(options);
    for (const char* name : {"sbOptions", "EditOptions"})
        onOptions.On(name, NeedIdle, [options] { options->EditOptionsClick(); });
    // About opens the same dialog, whose OK could switch the log under a
    // running operation: it waits for the operation as Options does.
    onOptions.On("AboutTessarin321", NeedIdle, [options] { options->AboutTessarin321Click(); });
    onOptions.On("IntroWindow", NeedNothing, [options] { options->IntroWindowClick(); });
    onApp.On("Help2", NeedNothing, [app] { app->Help2Click(); });
    onApp.On("iNternet", NeedNothing, [app] { app->iNternetClick(); });
    // Needs nothing from the busy state, as it has to work during an operation. With nothing to
    // cancel, AddCancelClick returns without asking.
    onRun.On("AddCancel", NeedNothing, [run] { run->AddCancelClick(); });

    // Tagged files
    const TCommandBinder onTree = binder.For(tree);
    // Conditions joined with | must all hold: here no operation or drop may be running and the
    // folder panes must be plugged in.
    for (const char* name : {"SBDragDrop", "DragDrop1"})
        onTree.On(name, NeedTreeIdle | NeedFolderPanes, [tree] { tree->SBDragDropClick(); });
    for (const char* name : {"sbWildCardDrop", "wsDragDrop"})
        onTree.On(name, NeedTreeIdle | NeedFolderPanes, [tree] { tree->wsDragDropClick(); });
    for (const char* name : {"SBWildCard", "WildcardSelect1"})
        onTree.On(name, NeedTreeIdle | NeedFolderPanes, [tree] { tree->SBWildCardClick(); });
    // With an empty tree there is nothing to remove, save or redirect, so such commands ask for
    // tagged files as well.
    for (const char* name : {"SBRemoveAll", "wsRemoveAll", "dvClearAll"})
        onTree.On(name, NeedTreeIdle | NeedTaggedFiles, [tree] { tree->SBRemoveAllClick(); });
    // Loading can fill an empty tree, so it does not ask for tagged files.
    for (const char* name : {"SBTreeViewLoad", "Load2", "dvLoad"})
        onTree.On(name, NeedTreeIdle, [tree] { tree->SBTreeViewLoadClick(); });
    for (const char* name : {"SBTreeViewSave", "Save3", "dvSave"})
        onTree.On(name, NeedTreeIdle | NeedTaggedFiles, [tree] { tree->SBTreeViewSaveClick(); });
    for (const char* name : {"sbRedirect", "wsRedirect", "dvRedirect"})
        onTree.On(name, NeedTreeIdle | NeedTaggedFiles, [tree] { tree->dvRedirectClick(); });
    // The same handler as the pop-up's dvRemove, but the button follows the busy state and the
    // number of tagged files, not the node under the mouse.
    onTree.On("BBffDust", NeedTreeIdle | NeedTaggedFiles, [tree] { tree->BBffDustClick(); });
    // These four follow the node under the mouse when the pop-up menu opens.
    onTree.Connect(binder.Item("dvRemove"), [tree] { tree->BBffDustClick(); });
    onTree.Connect(binder.Item("dvEditFile"), [tree] { tree->dvEditFileClick(); });
    onTree.Connect(binder.Item("dvParse"), [tree] { tree->dvParseClick(); });
    onTree.Connect(binder.Item("dvClearModif"), [tree] { tree->dvClearModifClick(); });
    onTree.Connect(binder.Item("dvChanges"), [tree] { tree->dvChangesClick(); });
    const TCommandBinder onStatistics = binder.For(statistics);
    // Asks for tagged files but not for idleness, so the statistics can be opened during an
    // operation.
    onStatistics.On("dvStats", NeedTaggedFiles, [statistics] { statistics->dvStatsClick(); });
    onTree.On("Properties1", NeedFolderPanes, [tree] { tree->Properties1Click(); });
    onTree.On("popRefresh", NeedFolderPanes, [tree] { tree->popRefreshClick(); });

    // File flags
    const TCommandBinder onFileFlags = binder.For(fileFlags);
    for (const char* name : {"SBffClearAdd", "ClearAdd1"})
        onFileFlags.On(name, NeedTreeIdle, [fileFlags] { fileFlags->SBffClearAddClick(); });
    for (const char* name : {"SBffAdd", "ffAdd"})
        onFileFlags.On(name, NeedTreeIdle, [fileFlags] { fileFlags->SBffAddClick(); });
    for (const char* name : {"SBffRemove", "Remove2"})
        onFileFlags.On(name, NeedTreeIdle, [fileFlags] { fileFlags->SBffRemoveClick(); });

    // Macros and schedules have no action in this program.
    for (const char* name : {"MacroEditor", "SheduleMacros", "ShedActivate", "MacrosEditMenu", "Shedule", "MActivate"})
        binder.On(name, NeedNoAction, {});

    // Replacements grid
    for (const char* name : {"SBrpLoad", "Load1"})
        onContainers.On(name, NeedIdle, [containers] { containers->SBrpLoadClick(); });
    for (const char* name : {"SBrpSave", "Save2"})
        onContainers.On(name, NeedIdle, [containers] { containers->SBrpSaveClick(); });
    // The handler dereferences grid() without a test; NeedGrid is what keeps it from being called
    // with no grid plugged in.
    for (const char* name : {"SBrpRemove", "Remove3"})
        binder.On(name, NeedGrid | NeedIdle, [grid] { grid()->RemoveRow(); });
    for (const char* name : {"sbRpInsertLine", "Add1"})
        binder.On(name, NeedGrid | NeedTreeIdle, [grid] { grid()->InsertLine(); });
    for (const char* name : {"SbRpClear", "Clear1"})
        binder.On(name, NeedGrid | NeedIdle, [grid] { grid()->ClearGrid(); });
    for (const char* name : {"sbRpReverse", "InvertGrid1"})
        binder.On(name, NeedGrid | NeedIdle, [grid] { grid()->Reverse(); });
    for (const char* name : {"SBRpSplitLeft", "JoinSplitMenu"})
        binder.On(name, NeedGrid | NeedIdle, [grid] { grid()->SplitJoin(); });
    // The single-row options: the engine honours each row's flags.
    const TCommandBinder onRows = binder.For(rows);
    // Bound: a split row's target splits too.
    onRows.On("SBRpSplitRight", NeedGrid | NeedIdle, [rows] { rows->ToggleBound(); });
    // Connected without a condition, like the other row items below; an item that is not found is
    // left out.
    if (QAction* item = binder.Item("RowInterline"))
        onRows.Connect(item, [rows] { rows->ToggleBound(); });
    // One method serves all row flags: the pointer to member names the field to flip, so a new
    // flag needs a new line here and no new method.
    onRows.On("sbRpInclude", NeedGrid | NeedIdle, [rows] { rows->ToggleRowFlag(&TCellProps::IncludeSource); });
    onRows.On("sbRpCaseSens", NeedGrid | NeedIdle, [rows] { rows->ToggleRowFlag(&TCellProps::CaseSensitive); });
    onRows.On("sbRpWholeOnly", NeedGrid | NeedIdle, [rows] { rows->ToggleRowFlag(&TCellProps::WholeWords); });
    onRows.On("sbRpPrompt", NeedGrid | NeedIdle, [rows] { rows->ToggleRowFlag(&TCellProps::Prompt); });
    onRows.On("sbRpDisable", NeedGrid | NeedIdle, [rows] { rows->ToggleRowFlag(&TCellProps::Disabled); });
    // Their menu items follow the buttons (UpdateRowMenus), so they are not
    // registered with the busy state.
    const std::pair<const char*, bool TCellProps::*> rowItems[] = {
        {"IncSourceMenu", &TCellProps::IncludeSource},
        {"CaseSensMenu", &TCellProps::CaseSensitive},
        {"PromptMenu", &TCellProps::Prompt},
        {"WholeWordMenu", &TCellProps::WholeWords},
        {"EnableDisableRow", &TCellProps::Disabled},
    };
    // The array is gone when this method returns, so each handler keeps its own copy of the member
    // pointer. A name without an item is passed over.
    for (const auto& [name, flag] : rowItems) {
        if (QAction* item = binder.Item(name))
            onRows.Connect(item, [rows, flag] { rows->ToggleRowFlag(flag); });
    }
    for (const char* name : {"TabPaste", "AttemptPaste"})
        binder.On(name, NeedGrid | NeedIdle, [grid] { grid()->PasteTableText(); });
    // Copying reads the rows and does not change them, so unlike pasting it does not wait for an
    // operation to end.
    for (const char* name : {"TabCopy", "AttemptCopy"})
        binder.On(name, NeedGrid, [grid] { grid()->CopyTableText(); });
    QToolButton* regExpButton = controls.RegExpToggle;
    // Qt flips a checkable button before it reports the click, so isChecked is already the new
    // state. The handler is given the state to set instead of flipping one itself, which lets the
    // button and the menu item share it.
    onRows.On("RegExpToggle", NeedNothing, [rows, regExpButton] { rows->RegExpToggleClick(regExpButton->isChecked()); });
    QAction* regExpItem = binder.Item("mnuAssumeRegExp");
    onRows.On("mnuAssumeRegExp", NeedNothing, [rows, regExpItem] { rows->RegExpToggleClick(regExpItem->isChecked()); });

    // The cell editor's "&Edit" menu
    binder.On("Cut1", NeedGrid, [grid] { grid()->Cut(); });
    binder.On("Copy1", NeedGrid, [grid] { grid()->Copy(); });
    binder.On("Paste1", NeedGrid, [grid] { grid()->Paste(); });
    binder.On("SelectAll1", NeedGrid, [grid] { grid()->SelectAll(); });

    // Statistics; "&Show Row Statistics" follows the current row (UpdateRowMenus).
    if (QAction* item = binder.Item("ShowRowStatistics1"))
        onStatistics.Connect(item, [statistics] { statistics->ShowRowStatistics1Click(); });
    onStatistics.On("ShowTotals1", NeedNothing, [statistics] { statistics->ShowTotals1Click(); });
    onStatistics.On("ClearRowStatistics1", NeedNothing, [statistics] { statistics->ClearRowStatistics1Click(); });
    TExceptionReporter* reporter = &m_reporter;
    TTotalsLabel* totals = controls.StatusLabel;
    // A double click is a signal of the label's own and does not pass through the binder, so the
    // handler is wrapped in Guard here to have its failures reported. With the statistics group as
    // context, the connection ends when the group is deleted.
    connect(totals, &TTotalsLabel::DoubleClicked, statistics,
            [reporter, totals, statistics] { reporter->Guard(totals, [statistics] { statistics->StatusLabelDblClick(); }); });

    // Whole menus
    busy.Register(menus.Commands1, NeedIdle);
    // A menu registered as a whole is switched by its own action, beside the conditions of the
    // items in it. The close event relies on this: it reads the Commands menu's action to learn
    // whether closing is possible.
    busy.Register(menus.Replacements1, NeedIdle);
    busy.Register(menus.Fileselection1, NeedTreeIdle);
    busy.Register(menus.FileFlags1, NeedTreeIdle);
    busy.Register(menus.Macros1, NeedNoAction);
    busy.Register(menus.Clipboard1, NeedNoAction);
    busy.Register(menus.Edit1, NeedGrid);
    // The cancel button is registered apart from the commands, since it is of use while they are
    // off.
    busy.RegisterCancel(controls.AddCancel);

    // The controls the busy state switches beside the commands.
    busy.Register(controls.FilterComboBox1, NeedIdle);
    // Covers the widget that is in place now; SetFolderPanes registers the file list that replaces
    // it.
    busy.Register(controls.FileListBox1, NeedIdle);
    TDropView* view = controls.TreeView1;
    // The lambda keeps a copy of the grid lookup and not the grid, so each change reaches the grid
    // plugged in at that moment.
    connect(&busy, &TBusyState::BusyChanged, view, [view, grid](bool isBusy) {
        view->SetCanDelete(!isBusy);
        // No file manager drop fills the tree while an operation walks it or
        // a container replaces it.
        view->setAcceptDrops(!isBusy);
        // In a Qt scroll area the viewport covers the contents and receives the drops there, so
        // switching the view alone would not be enough.
        view->viewport()->setAcceptDrops(!isBusy);
        // There may be no grid yet; SetGrid gives a later one the current state.
        if (TGridCommands* plugged = grid())
            plugged->Widget()->setEnabled(!isBusy);
    });

    // Menu updates when menus open
    connect(menus.Replacements1, &QMenu::aboutToShow, rows, [rows] { rows->UpdateRowMenus(); });
    // The items are brought up to date when the menu opens, so they need not follow each move to
    // another row. This menu also holds the split and join item, whose caption depends on the row.
    connect(menus.Rows1, &QMenu::aboutToShow, rows, [rows] {
        rows->UpdateRowMenus();
        rows->UpdateJoinSplitCaption();
    });
    connect(menus.Fileselection1, &QMenu::aboutToShow, tree, [tree] { tree->Fileselection1Click(); });
    // Runs before the menu shows, in time to set the items that depend on the node under the
    // mouse.
    connect(menus.DropViewPopup, &QMenu::aboutToShow, tree, [tree] { tree->DropViewPopupPopup(); });

    // The tagged files tree
    connect(view, &TDropView::OnDragDrop, tree, [tree] { tree->TreeView1DragDrop(); });
    connect(view, &TDropView::OnDropFinished, tree, [tree] { tree->TreeView1DropFinished(); });
    // Mouse events over the contents go to the viewport and key events to the view, so the tree
    // group filters both objects.
    view->viewport()->installEventFilter(tree);
    // Without tracking, Qt sends move events only while a button is held, and the filter would not
    // learn which node the mouse is over.
    view->viewport()->setMouseTracking(true);
    view->installEventFilter(tree);
    // Listens to the flags in the workspace and not to the combo box, so a change made by any of
    // the flag commands arrives here too.
    connect(&m_work.fileFlags, &TFileFlags::Changed, fileFlags, [fileFlags] { fileFlags->FilterComboBox1Change(); });

    // What one group's work means for another.
    connect(containers, &TContainerCommands::Loaded, rows, [rows] { rows->UpdateRowButtons(); });
    // A loaded container can fill or empty the tree, and the commands that need tagged files have
    // to follow.
    connect(containers, &TContainerCommands::TreeContentsChanged, tree, [tree] { tree->UpdateTreeCommands(); });
    // The tree group does not know the statistics group; its signal ends in the same handler as
    // the dvStats item.
    connect(tree, &TTreeCommands::NodeStatisticsWanted, statistics, [statistics] { statistics->dvStatsClick(); });
}

} // namespace tess
