/*
 * Passes the statistics commands on to free functions, handing each the workspace's table or tree
 * together with its host; nothing is computed or kept here.
 */
#include "ui/main/StatisticsCommands.h"

#include "containers/Workspace.h"
#include "engine/Statistics.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/PaneParts.h"
#include "ui/tree/DropView.h"

namespace tess {

TStatisticsCommands::TStatisticsCommands(TWorkspace& work, TDropView& view, const TPaneParts& panes,
                                         QAction* clearItem, QObject* parent)
    : QObject(parent), m_work(work), m_view(view), m_panes(panes), m_clearItem(clearItem)
{
    setObjectName(QStringLiteral("StatisticsCommands"));
}

void TStatisticsCommands::ShowRowStatistics1Click()
{
    // The grid may be absent, and -1 then goes in place of a row number.
    ShowRowStatistics(m_work.table, m_panes.grid ? m_panes.grid->CurrentRow() : -1, m_work.host);
}

void TStatisticsCommands::ShowTotals1Click()
{
    ShowTotals(m_work.table, m_work.host);
}

void TStatisticsCommands::ClearRowStatistics1Click()
{
    ClearGridStatistics(m_work.table, m_work.host);
}

void TStatisticsCommands::StatusLabelDblClick()
{
    // The double click does not pass through the menu, so the item's state has to be checked here
    // before the command runs.
    if (IsReachable(m_clearItem))
        ClearRowStatistics1Click();
}

void TStatisticsCommands::dvStatsClick()
{
    ShowNodeStatistics(m_work.tree, m_view.SelectedNode(), m_work.host);
}

} // namespace tess
