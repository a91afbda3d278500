/*
 * Keeps the row options in the table and the controls that show them in step. The constructor
 * looks the controls up by object name once, and the later calls skip those that are missing or
 * already destroyed. A row toggle writes its flag into the current row and tells the table's view;
 * UpdateRowButtons then reads the flags back into the buttons. UpdateRowMenus does the same for
 * the menu items, but takes whether an item is usable from its button, so the buttons' enabled
 * state must be settled before it is called.
 */
#include "ui/main/RowOptionCommands.h"

#include "containers/Workspace.h"
#include "engine/CellProps.h"
#include "engine/TableView.h"
#include "ui/grid/GridCommands.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/main/PaneParts.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <iterator>

namespace tess {

namespace {

QAction* FindItem(const QObject& controls, const char* name)
{
    return controls.findChild<QAction*>(QLatin1String(name));
}

QAbstractButton* FindButton(const QObject& controls, const char* name)
{
    return controls.findChild<QAbstractButton*>(QLatin1String(name));
}

} // namespace

TRowOptionCommands::TRowOptionCommands(TWorkspace& work, const TPaneParts& panes, QObject& controls,
                                       QMenu* rowOptionsMenu, QObject* parent)
    : QObject(parent), m_work(work), m_panes(panes), m_rowOptionsMenu(rowOptionsMenu)
{
    setObjectName(QStringLiteral("RowOptionCommands"));
    struct Names {
        const char* item;
        const char* button;
        bool TCellProps::*flag;
    };
    // Each entry ties a menu item and a button to one flag through a pointer to member, so the
    // toggling and updating code needs no case per option.
    const Names names[] = {
        {"IncSourceMenu", "sbRpInclude", &TCellProps::IncludeSource},
        {"CaseSensMenu", "sbRpCaseSens", &TCellProps::CaseSensitive},
        {"PromptMenu", "sbRpPrompt", &TCellProps::Prompt},
        {"WholeWordMenu", "sbRpWholeOnly", &TCellProps::WholeWords},
        {"EnableDisableRow", "sbRpDisable", &TCellProps::Disabled},
    };
    // The loop below runs over names and writes into m_options; a name added without raising
    // kRowOptions would write past its end, so the build stops instead.
    static_assert(std::size(names) == kRowOptions);
    for (size_t i = 0; i < std::size(names); ++i)
        m_options[i] = {FindItem(controls, names[i].item), FindButton(controls, names[i].button), names[i].flag};
    m_statisticsItems[0] = FindItem(controls, "ShowRowStatistics1");
    m_statisticsItems[1] = FindItem(controls, "RowStats");
    m_joinSplitItem = FindItem(controls, "JoinSplitMenu");
    m_splitButton = FindButton(controls, "SBRpSplitLeft");
    m_regExpButton = FindButton(controls, "RegExpToggle");
    m_regExpItem = FindItem(controls, "mnuAssumeRegExp");
    m_boundButton = FindButton(controls, "SBRpSplitRight");
    m_boundItem = FindItem(controls, "RowInterline");
}

int TRowOptionCommands::CurrentRow() const
{
    // The -1 for a missing grid fails the row >= 1 test in each caller, so it counts as no row.
    TGridCommands* grid = m_panes.grid;
    return grid ? grid->CurrentRow() : -1;
}

void TRowOptionCommands::RegExpToggleClick(bool on)
{
    // The button and the menu item show the one option.
    m_work.options.Repl.assumeRegexp = on;
    if (m_regExpButton)
        m_regExpButton->setChecked(on);
    if (m_regExpItem)
        m_regExpItem->setChecked(on);
    if (TGridCommands* grid = m_panes.grid)
        grid->ShowExpressionRows(on);
}

void TRowOptionCommands::ToggleBound()
{
    TReplTable& table = m_work.table;
    const int row = CurrentRow();
    if (row >= 1 && row <= table.LastRow() && table.IsSplit(row)) {
        if (TGridCommands* grid = m_panes.grid)
            grid->CommitEditor();
        TCellProps& props = table.Row(row);
        props.Bound = !props.Bound;
        if (TableView* view = table.View())
            view->RowsChanged();
    }
    // Runs even when nothing was flipped: a click on a checkable button changes its look by
    // itself, and this sets it back to the row's real state.
    UpdateRowButtons();
}

void TRowOptionCommands::ToggleRowFlag(bool TCellProps::*flag)
{
    TReplTable& table = m_work.table;
    const int row = CurrentRow();
    // Only rows 1 to LastRow() are touched: with LastRow() at 4, rows 0 and 5 and the -1 of a
    // missing grid leave the table as it is.
    if (row < 1 || row > table.LastRow())
        return;
    TCellProps& props = table.Row(row);
    props.*flag = !(props.*flag);
    if (TableView* view = table.View())
        view->RowsChanged();
    UpdateRowButtons();
}

void TRowOptionCommands::UpdateRowMenus()
{
    const TReplTable& table = m_work.table;
    const int row = CurrentRow();
    const bool rowKnown = row >= 1 && row <= table.LastRow();

    const bool statistics = rowKnown && !table.IsRowEmpty(row);
    for (QAction* item : m_statisticsItems) {
        if (item)
            item->setEnabled(statistics);
    }

    bool anyOption = false;
    for (const RowOption& option : m_options) {
        if (!option.item || !option.button)
            continue;
        // isHidden() asks about the button itself; isVisible() would also be false while a parent
        // is hidden, and the items would be disabled along with it.
        const bool usable = option.button->isEnabled() && !option.button->isHidden();
        option.item->setEnabled(usable);
        // rowKnown comes first, so Row() is not asked for a row outside the table; with no row the
        // item is unchecked.
        option.item->setChecked(rowKnown && table.Row(row).*option.flag);
        // The disable toggle does not count: when it is the one usable option, anyOption stays
        // false and the whole sub-menu is greyed.
        if (usable && option.flag != &TCellProps::Disabled)
            anyOption = true;
    }
    if (m_rowOptionsMenu)
        m_rowOptionsMenu->menuAction()->setEnabled(anyOption);
    if (m_boundItem) {
        m_boundItem->setEnabled(rowKnown && table.IsSplit(row) && m_boundButton && m_boundButton->isEnabled());
        m_boundItem->setChecked(rowKnown && table.IsBound(row));
    }
    UpdateRowButtons();
}

void TRowOptionCommands::UpdateJoinSplitCaption()
{
    TGridCommands* grid = m_panes.grid;
    if (m_joinSplitItem && grid)
        m_joinSplitItem->setText(grid->SplitJoinCaption());
}

void TRowOptionCommands::UpdateRowButtons()
{
    // The toggles show the current row's flags.
    const TReplTable& table = m_work.table;
    const int row = CurrentRow();
    const bool rowKnown = row >= 1 && row <= table.LastRow();
    for (const RowOption& option : m_options) {
        if (QAbstractButton* button = option.button) {
            // setChecked() has no effect on a button that is not checkable, so this has to come
            // first.
            button->setCheckable(true);
            button->setChecked(rowKnown && table.Row(row).*option.flag);
        }
    }
    if (m_boundButton) {
        m_boundButton->setCheckable(true);
        m_boundButton->setChecked(rowKnown && table.IsBound(row));
    }
    // The split button's hint says what a click does to the current row.
    if (auto* commands = qobject_cast<TGridRowCommands*>(m_panes.grid)) {
        if (m_splitButton)
            m_splitButton->setToolTip(commands->SplitButtonHint());
    }
}

} // namespace tess
