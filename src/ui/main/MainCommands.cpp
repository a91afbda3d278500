/*
 * Joins the main window's buttons, menu items and tree signals to their handlers and keeps the
 * states of the row controls in step with the table. Wire finds controls by object name, so the
 * window's controls and menus must exist before it runs. On registers what a control needs with
 * the busy state, and Connect sends its click through the reporter's Guard, so a handler may
 * throw. Handlers ask the window for the grid, table and options when they run. UpdateRowMenus and
 * UpdateRowButtons copy the current row's flags back into the controls.
 */
#include "ui/main/MainCommands.h"

#include "containers/FullStateContainer.h"
#include "settings/Options.h"
#include "containers/ReplacementContainer.h"
#include "engine/ReplTable.h"
#include "engine/ReplaceOperation.h"
#include "engine/Statistics.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "ui/browse/FilterComboBox.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/WebPage.h"
#include "ui/grid/GridCommands.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/MainWindow.h"
#include "ui/tree/DropView.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace tess {

// The window is the parent as well as the reference, so Qt deletes this object with the window.
TMainCommands::TMainCommands(TTess32& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("MainCommands"));
}

QAction* TMainCommands::Item(const char* name) const
{
    // Gives null when the window has no action of that name; the name must match the action's
    // object name exactly, case included.
    return m_window.findChild<QAction*>(QLatin1String(name));
}

void TMainCommands::Connect(QObject* control, std::function<void()> handler)
{
    // The lambdas outlive this call, so they keep the reporter's address and not a reference to a
    // local. The reporter must live as long as these connections.
    TExceptionReporter* reporter = &m_window.Reporter();
    // Buttons and actions announce a click by different signals. For another kind of object, or
    // null, both casts fail and nothing is connected.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this,
                [reporter, button, handler] { reporter->Guard(button, handler); });
    } else if (auto* item = qobject_cast<QAction*>(control)) {
        connect(item, &QAction::triggered, this, [reporter, item, handler] {
            // A shortcut works only while its item could be chosen from its menu.
            if (IsReachable(item))
                reporter->Guard(item, handler);
        });
    }
}

void TMainCommands::On(const char* name, unsigned needs, std::function<void()> handler)
{
    const QString wanted = QLatin1String(name);
    // A button and a menu item may share one name; each match gets the same handler and the same
    // needs.
    const QList<QObject*> controls = m_window.findChildren<QObject*>(wanted);
    // The assertion catches a misspelt name in debug builds; without assertions the loop below
    // simply finds nothing to do.
    Q_ASSERT_X(!controls.isEmpty(), "TMainCommands::On", name);
    for (QObject* control : controls) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QAction*>(control))
            continue; // a sub-menu's QMenu shares its entry's name
        // An empty handler leaves the control unconnected, but its needs are still registered, so
        // the busy state goes on switching it.
        if (handler)
            Connect(control, handler);
        m_window.BusyState().Register(control, needs);
    }
}

void TMainCommands::Wire()
{
    TBusyState& busy = m_window.BusyState();
    const TMainMenus& menus = m_window.Menus();
    // The grid is looked up at each click and not kept. The handlers that use this call it without
    // a null check and rest on NeedGrid, so a new grid command must ask for NeedGrid too.
    auto grid = [this] { return m_window.Grid(); };

    // Commands
    On("SBGo", NeedTreeIdle, [this] { SBGoClick(); });
    // Button and menu entry have different names here, so each needs its own call with the same
    // needs, or one would stay on while the other is off.
    On("Go1", NeedTreeIdle, [this] { SBGoClick(); });
    // Preview walks the tree as Go does: never while a drop fills it, nor
    // from within a running operation.
    On("SBPreview", NeedTreeIdle, [this] { SBPreviewClick(); });
    On("Preview1", NeedTreeIdle, [this] { SBPreviewClick(); });
    On("SbFullSave", NeedTreeIdle, [this] { SbFullSaveClick(); });
    On("tsSaveAll", NeedTreeIdle, [this] { SbFullSaveClick(); });
    // Quitting has no needs in the busy state; QuitSequence decides at the click whether the
    // window may close.
    On("SBQuit", NeedNothing, [this] { SBQuitClick(); });
    On("Quit1", NeedNothing, [this] { SBQuitClick(); });
    // The options dialog, the about page and the intro window are not part
    // of this program yet.
    On("sbOptions", NeedIdle | NeedNoAction, {});
    On("EditOptions", NeedIdle | NeedNoAction, {});
    On("AboutTessarin321", NeedNoAction, {});
    On("IntroWindow", NeedNoAction, {});
    On("Help2", NeedNothing, [this] { Help2Click(); });
    On("iNternet", NeedNothing, [this] { iNternetClick(); });
    On("AddCancel", NeedNothing, [this] { AddCancelClick(); });

    // Tagged files
    for (const char* name : {"SBDragDrop", "DragDrop1"})
        On(name, NeedTreeIdle | NeedFolderPanes, [this] { SBDragDropClick(); });
    for (const char* name : {"sbWildCardDrop", "wsDragDrop"})
        On(name, NeedTreeIdle | NeedFolderPanes, [this] { wsDragDropClick(); });
    for (const char* name : {"SBWildCard", "WildcardSelect1"})
        On(name, NeedTreeIdle | NeedFolderPanes, [this] { SBWildCardClick(); });
    for (const char* name : {"SBRemoveAll", "wsRemoveAll", "dvClearAll"})
        On(name, NeedTreeIdle | NeedTaggedFiles, [this] { SBRemoveAllClick(); });
    for (const char* name : {"SBTreeViewLoad", "Load2", "dvLoad"})
        On(name, NeedTreeIdle, [this] { SBTreeViewLoadClick(); });
    for (const char* name : {"SBTreeViewSave", "Save3", "dvSave"})
        On(name, NeedTreeIdle | NeedTaggedFiles, [this] { SBTreeViewSaveClick(); });
    // Redirecting a node needs the directory dialog, which is not there yet.
    for (const char* name : {"sbRedirect", "wsRedirect", "dvRedirect"})
        On(name, NeedTreeIdle | NeedNoAction, {});
    On("BBffDust", NeedTreeIdle | NeedTaggedFiles, [this] { BBffDustClick(); });
    // These four follow the node under the mouse when the pop-up menu opens.
    Connect(Item("dvRemove"), [this] { BBffDustClick(); });
    // These go through Connect alone: the busy state does not know them, so their enabled state
    // must be set elsewhere before the click. IsReachable still stands before the handler.
    Connect(Item("dvEditFile"), [this] { dvEditFileClick(); });
    Connect(Item("dvParse"), [this] { dvParseClick(); });
    Connect(Item("dvClearModif"), [this] { dvClearModifClick(); });
    On("dvStats", NeedTaggedFiles, [this] { dvStatsClick(); });
    On("Properties1", NeedNoAction, {});
    On("popRefresh", NeedFolderPanes, [this] { popRefreshClick(); });

    // File flags
    for (const char* name : {"SBffClearAdd", "ClearAdd1"})
        On(name, NeedTreeIdle, [this] { SBffClearAddClick(); });
    for (const char* name : {"SBffAdd", "ffAdd"})
        On(name, NeedTreeIdle, [this] { SBffAddClick(); });
    for (const char* name : {"SBffRemove", "Remove2"})
        On(name, NeedTreeIdle, [this] { SBffRemoveClick(); });

    // Macros and schedules have no action in this program.
    for (const char* name : {"MacroEditor", "SheduleMacros", "ShedActivate", "MacrosEditMenu", "Shedule", "MActivate"})
        On(name, NeedNoAction, {});

    // Replacements grid
    for (const char* name : {"SBrpLoad", "Load1"})
        On(name, NeedIdle, [this] { SBrpLoadClick(); });
    for (const char* name : {"SBrpSave", "Save2"})
        On(name, NeedIdle, [this] { SBrpSaveClick(); });
    for (const char* name : {"SBrpRemove", "Remove3"})
        On(name, NeedGrid | NeedIdle, [grid] { grid()->RemoveRow(); });
    for (const char* name : {"sbRpInsertLine", "Add1"})
        On(name, NeedGrid | NeedTreeIdle, [grid] { grid()->InsertLine(); });
    for (const char* name : {"SbRpClear", "Clear1"})
        On(name, NeedGrid | NeedIdle, [grid] { grid()->ClearGrid(); });
    for (const char* name : {"sbRpReverse", "InvertGrid1"})
        On(name, NeedGrid | NeedIdle, [grid] { grid()->Reverse(); });
    for (const char* name : {"SBRpSplitLeft", "JoinSplitMenu"})
        On(name, NeedGrid | NeedIdle, [grid] { grid()->SplitJoin(); });
    // Bound rows need the editor on the target's halves: the button stays off.
    for (const char* name : {"SBRpSplitRight", "RowInterline"})
        On(name, NeedNoAction, {});
    // The single-row options: the engine honours each row's flags.
    On("sbRpInclude", NeedGrid | NeedIdle, [this] { ToggleRowFlag(&TCellProps::IncludeSource); });
    On("sbRpCaseSens", NeedGrid | NeedIdle, [this] { ToggleRowFlag(&TCellProps::CaseSensitive); });
    On("sbRpWholeOnly", NeedGrid | NeedIdle, [this] { ToggleRowFlag(&TCellProps::WholeWords); });
    On("sbRpPrompt", NeedGrid | NeedIdle, [this] { ToggleRowFlag(&TCellProps::Prompt); });
    On("sbRpDisable", NeedGrid | NeedIdle, [this] { ToggleRowFlag(&TCellProps::Disabled); });
    // Their menu items follow the buttons (UpdateRowMenus), so they are not
    // registered with the busy state.
    const std::pair<const char*, bool TCellProps::*> rowItems[] = {
        {"IncSourceMenu", &TCellProps::IncludeSource}, {"CaseSensMenu", &TCellProps::CaseSensitive},
        {"PromptMenu", &TCellProps::Prompt},           {"WholeWordMenu", &TCellProps::WholeWords},
        {"EnableDisableRow", &TCellProps::Disabled},
    };
    // An item that is absent is passed over, unlike in On, which asserts that the name exists.
    for (const auto& [name, flag] : rowItems) {
        if (QAction* item = Item(name))
            Connect(item, [this, flag] { ToggleRowFlag(flag); });
    }
    for (const char* name : {"TabPaste", "AttemptPaste", "TabCopy", "AttemptCopy"})
        On(name, NeedNoAction, {});
    // A checkable button has already changed its state when clicked arrives, so isChecked gives
    // the new value and not the one to be turned round.
    On("RegExpToggle", NeedNothing, [this] { RegExpToggleClick(m_window.Controls().RegExpToggle->isChecked()); });
    // The same holds for the action: triggered comes after its check mark has changed.
    On("mnuAssumeRegExp", NeedNothing, [this] { RegExpToggleClick(Item("mnuAssumeRegExp")->isChecked()); });

    // The cell editor's "&Edit" menu
    On("Cut1", NeedGrid, [grid] { grid()->Cut(); });
    On("Copy1", NeedGrid, [grid] { grid()->Copy(); });
    On("Paste1", NeedGrid, [grid] { grid()->Paste(); });
    On("SelectAll1", NeedGrid, [grid] { grid()->SelectAll(); });

    // Statistics; "&Show Row Statistics" follows the current row (UpdateRowMenus).
    if (QAction* item = Item("ShowRowStatistics1"))
        Connect(item, [this] { ShowRowStatistics1Click(); });
    On("ShowTotals1", NeedNothing, [this] { ShowTotals1Click(); });
    On("ClearRowStatistics1", NeedNothing, [this] { ClearRowStatistics1Click(); });
    const TMainControls& controls = m_window.Controls();
    // The label is neither a button nor an action, so Connect would pass it over; the handler is
    // put under Guard by hand.
    connect(controls.StatusLabel, &TTotalsLabel::DoubleClicked, this,
            [this] { m_window.Reporter().Guard(m_window.Controls().StatusLabel, [this] { StatusLabelDblClick(); }); });

    // Whole menus
    busy.Register(menus.Commands1, NeedIdle);
    busy.Register(menus.Replacements1, NeedIdle);
    busy.Register(menus.Fileselection1, NeedTreeIdle);
    busy.Register(menus.FileFlags1, NeedTreeIdle);
    busy.Register(menus.Macros1, NeedNoAction);
    busy.Register(menus.Clipboard1, NeedNoAction);
    busy.Register(menus.Edit1, NeedGrid);
    busy.RegisterCancel(controls.AddCancel);

    // The controls the busy state switches beside the commands.
    busy.Register(controls.FilterComboBox1, NeedIdle);
    busy.Register(controls.FileListBox1, NeedIdle);
    // The signal carries the new state, so each switch takes its opposite: busy gives false to
    // deleting, drops and the grid, idle gives true to all of them.
    connect(&busy, &TBusyState::BusyChanged, this, [this](bool isBusy) {
        TDropView* tree = m_window.TreeView1();
        tree->SetCanDelete(!isBusy);
        // No file manager drop fills the tree while an operation walks it or
        // a container replaces it.
        tree->setAcceptDrops(!isBusy);
        // Drag events over a scroll area reach its viewport, so the view and the viewport are
        // switched together.
        tree->viewport()->setAcceptDrops(!isBusy);
        // There may be no grid yet when the state changes.
        if (TGridCommands* grid = m_window.Grid())
            grid->Widget()->setEnabled(!isBusy);
    });

    // Menu updates when menus open
    connect(menus.Replacements1, &QMenu::aboutToShow, this, [this] { UpdateRowMenus(); });
    // The split caption depends on the current row, so it is made anew at each opening, along with
    // the row flags.
    connect(menus.Rows1, &QMenu::aboutToShow, this, [this] {
        UpdateRowMenus();
        UpdateJoinSplitCaption();
    });
    connect(menus.Fileselection1, &QMenu::aboutToShow, this, [this] { Fileselection1Click(); });
    connect(menus.DropViewPopup, &QMenu::aboutToShow, this, [this] { DropViewPopupPopup(); });

    // The tagged files tree
    TDropView* tree = m_window.TreeView1();
    connect(tree, &TDropView::OnDragDrop, this, [this] { TreeView1DragDrop(); });
    connect(tree, &TDropView::OnDropFinished, this, [this] { TreeView1DropFinished(); });
    // Mouse events arrive at the viewport and key events at the view itself, so this object
    // filters both.
    tree->viewport()->installEventFilter(this);
    // Without tracking, mouse moves would come only while a button is held down.
    tree->viewport()->setMouseTracking(true);
    tree->installEventFilter(this);
    // A change of the flags from whatever source goes this way, so the commands that add or remove
    // a flag need not refresh the file list themselves.
    connect(&m_window.FileFlags(), &TFileFlags::Changed, this, [this] { FilterComboBox1Change(); });
}

// ---------------------------------------------------------------------------
// Commands

void TMainCommands::RunOperation(bool preview)
{
    TWorkspace& work = m_window.Work();
    // The operation lives on this stack frame, and the window holds a bare pointer to it only
    // while it runs. The pointer must be cleared on both ways out, or it would point to a
    // destroyed object.
    TReplaceOperation operation(work.OperationOptions(), work.table, work.tree, m_window.host(), work.log,
                                work.flags);
    m_window.SetRunningOperation(&operation);
    try {
        operation.RunCommand(preview);
    } catch (...) {
        m_window.SetRunningOperation(nullptr);
        // Passed on so that the Guard around the click reports it; the editor is then not placed.
        throw;
    }
    m_window.SetRunningOperation(nullptr);
    // Reached only when the command returned without an exception.
    if (TGridCommands* grid = m_window.Grid())
        grid->PlaceEditorOnFirstCell();
}

void TMainCommands::SBGoClick()
{
    RunOperation(false);
}

void TMainCommands::SBPreviewClick()
{
    RunOperation(true);
}

void TMainCommands::RunFullSave(const QString& name)
{
    TContainerContext context = m_window.ContainerContext();
    tess::SaveFullState(context, name);
    if (TGridCommands* grid = m_window.Grid())
        grid->PlaceEditorOnFirstCell();
}

void TMainCommands::SbFullSaveClick()
{
    // The dialog opens only when FullSaveName gives no name.
    QString name = FullSaveName(m_window.host(), m_window.Files());
    if (name.isEmpty())
        name = m_window.AskFileName(TFileDialog::SaveDialog3);
    RunFullSave(name);
}

void TMainCommands::SBQuitClick()
{
    // The window is asked to close only after QuitSequence has agreed.
    if (QuitSequence())
        m_window.close();
}

void TMainCommands::iNternetClick()
{
    OpenWebPage(m_window.Browser(), &m_window);
}

void TMainCommands::Help2Click()
{
    OpenHelpContents();
}

// ---------------------------------------------------------------------------
// Replacements grid

void TMainCommands::SaveGrid(const QString& name)
{
    TContainerContext context = m_window.ContainerContext();
    tess::Save(context, name);
    if (TGridCommands* grid = m_window.Grid())
        grid->PlaceEditorOnFirstCell();
}

void TMainCommands::SBrpSaveClick()
{
    // As with the full save, a name found without asking goes before the dialog.
    QString name = ContainerSaveName(m_window.host(), m_window.Files());
    if (name.isEmpty())
        name = m_window.AskFileName(TFileDialog::SaveDialog1);
    SaveGrid(name);
}

void TMainCommands::SBrpLoadClick()
{
    // A cancelled dialog gives an empty name, which LoadContainerFile turns into doing nothing.
    LoadContainerFile(m_window.AskFileName(TFileDialog::OpenDialog1));
}

void TMainCommands::LoadContainerFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    TContainerContext context = m_window.ContainerContext();
    tess::Load(context, fileName);
    // The load may have put other flags in the current row, so the toggles are set again.
    UpdateRowButtons();
}

void TMainCommands::RegExpToggleClick(bool on)
{
    // The button and the menu item show the one option.
    m_window.Options().Repl.assumeRegexp = on;
    // setChecked sends neither clicked nor triggered, the signals Connect listens to, so setting
    // both controls does not call this method again.
    m_window.Controls().RegExpToggle->setChecked(on);
    if (QAction* item = Item("mnuAssumeRegExp"))
        item->setChecked(on);
}

int TMainCommands::CurrentRow() const
{
    TGridCommands* grid = m_window.Grid();
    // Rows count from 1, so -1 fails the range checks in the callers that go on to read a row.
    return grid ? grid->CurrentRow() : -1;
}

void TMainCommands::ToggleRowFlag(bool TCellProps::*flag)
{
    TReplTable& table = m_window.Table();
    const int row = CurrentRow();
    // With LastRow at 3, rows 1 to 3 pass; 0, 4 and the -1 for a missing grid change nothing.
    if (row < 1 || row > table.LastRow())
        return;
    TCellProps& props = table.Row(row);
    props.*flag = !(props.*flag);
    // The flag was written straight into the table's row, so the view has to be told; a table may
    // have no view.
    if (TableView* view = table.View())
        view->RowsChanged();
    // A click on a checkable button also turns its own mark, so the marks are set from the row's
    // flags afterwards.
    UpdateRowButtons();
}

// ---------------------------------------------------------------------------
// Statistics

void TMainCommands::ShowRowStatistics1Click()
{
    ShowRowStatistics(m_window.Table(), CurrentRow(), m_window.host());
}

void TMainCommands::ShowTotals1Click()
{
    ShowTotals(m_window.Table(), m_window.host());
}

void TMainCommands::ClearRowStatistics1Click()
{
    ClearGridStatistics(m_window.Table(), m_window.host());
}

void TMainCommands::StatusLabelDblClick()
{
    // The double click obeys the menu item's state: it clears nothing while the item could not be
    // chosen.
    if (IsReachable(Item("ClearRowStatistics1")))
        ClearRowStatistics1Click();
}

void TMainCommands::dvStatsClick()
{
    ShowNodeStatistics(m_window.Tree(), m_window.TreeView1()->SelectedNode(), m_window.host());
}

// ---------------------------------------------------------------------------
// Menu states

void TMainCommands::UpdateRowMenus()
{
    const TReplTable& table = m_window.Table();
    const int row = CurrentRow();
    // Must be tested before the row is read; below, the && keeps Row and IsRowEmpty from being
    // called with a row outside the table.
    const bool rowKnown = row >= 1 && row <= table.LastRow();

    const bool statistics = rowKnown && !table.IsRowEmpty(row);
    for (const char* name : {"ShowRowStatistics1", "RowStats"}) {
        if (QAction* item = Item(name))
            item->setEnabled(statistics);
    }

    struct RowOption {
        const char* item;
        const char* button;
        bool TCellProps::*flag;
    };
    // Each menu item stands beside the button it follows. The names and flags must agree with
    // those in Wire, or an item would show one flag and turn another.
    const RowOption options[] = {
        {"IncSourceMenu", "sbRpInclude", &TCellProps::IncludeSource},
        {"CaseSensMenu", "sbRpCaseSens", &TCellProps::CaseSensitive},
        {"PromptMenu", "sbRpPrompt", &TCellProps::Prompt},
        {"WholeWordMenu", "sbRpWholeOnly", &TCellProps::WholeWords},
        {"EnableDisableRow", "sbRpDisable", &TCellProps::Disabled},
    };
    bool anyOption = false;
    for (const RowOption& option : options) {
        QAction* item = Item(option.item);
        auto* button = m_window.findChild<QAbstractButton*>(QLatin1String(option.button));
        if (!item || !button)
            continue;
        // isHidden tells whether the button itself was hidden. isVisible would also be false while
        // only a parent is hidden, and would switch the item off for that.
        const bool usable = button->isEnabled() && !button->isHidden();
        item->setEnabled(usable);
        // The mark shows the row's flag even when the item is off, and is cleared when there is no
        // such row.
        item->setChecked(rowKnown && table.Row(row).*option.flag);
        // Disabled does not count for the options sub-menu: if sbRpDisable is the only usable
        // button, EnableDisableRow is on while the sub-menu's entry is off.
        if (usable && option.flag != &TCellProps::Disabled)
            anyOption = true;
    }
    // A sub-menu is switched in its parent menu through its menuAction.
    m_window.Menus().rowOptionsMenu->menuAction()->setEnabled(anyOption);
    UpdateRowButtons();
}

void TMainCommands::UpdateJoinSplitCaption()
{
    QAction* item = Item("JoinSplitMenu");
    TGridCommands* grid = m_window.Grid();
    // Without a grid the item keeps the caption it had.
    if (item && grid)
        item->setText(grid->SplitJoinCaption());
}

void TMainCommands::UpdateRowButtons()
{
    // The toggles show the current row's flags.
    const TReplTable& table = m_window.Table();
    const int row = CurrentRow();
    // No current row, or one past the last, leaves all five toggles unmarked.
    const bool rowKnown = row >= 1 && row <= table.LastRow();
    const std::pair<const char*, bool TCellProps::*> toggles[] = {
        {"sbRpInclude", &TCellProps::IncludeSource}, {"sbRpCaseSens", &TCellProps::CaseSensitive},
        {"sbRpWholeOnly", &TCellProps::WholeWords},  {"sbRpPrompt", &TCellProps::Prompt},
        {"sbRpDisable", &TCellProps::Disabled},
    };
    for (const auto& [name, flag] : toggles) {
        if (auto* button = m_window.findChild<QAbstractButton*>(QLatin1String(name))) {
            // setChecked has no effect on a button that is not checkable, so this comes first;
            // repeating it at each update changes nothing.
            button->setCheckable(true);
            button->setChecked(rowKnown && table.Row(row).*flag);
        }
    }
    // The split button's hint says what a click does to the current row.
    if (auto* commands = qobject_cast<TGridRowCommands*>(m_window.Grid())) {
        // Reached only for a TGridRowCommands grid: for no grid or another class the cast gives
        // null, and the hint stays as it was.
        if (auto* split = m_window.findChild<QAbstractButton*>(QStringLiteral("SBRpSplitLeft")))
            split->setToolTip(commands->SplitButtonHint());
    }
}

} // namespace tess
