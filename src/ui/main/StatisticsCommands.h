#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace tess {

class TDropView;
class TWorkspace;
struct TPaneParts;

// The statistics of the replacements: of the current row, the totals of
// the grid, clearing them (also by a double click on the totals label), and
// the counts of the selected node of the tagged files tree.
class TStatisticsCommands : public QObject {
    Q_OBJECT

public:
    // clearItem: the "clear the statistics" menu item, whose state the
    // double click on the totals follows.
    TStatisticsCommands(TWorkspace& work, TDropView& view, const TPaneParts& panes, QAction* clearItem,
                        QObject* parent);

    void ShowRowStatistics1Click();
    void ShowTotals1Click();
    void ClearRowStatistics1Click();
    void StatusLabelDblClick();
    void dvStatsClick();

private:
    TWorkspace& m_work;
    TDropView& m_view;
    const TPaneParts& m_panes;
    QPointer<QAction> m_clearItem;
};

} // namespace tess
