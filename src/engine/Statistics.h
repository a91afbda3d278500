#pragma once

#include <QString>

namespace tess {

class Host;
class TReplTable;
class TTagTree;
class TTreeNode;

// The statistics commands: the counters of the rows, of the whole table and
// of a tagged node with its subtree, shown in the message dialog.

// Sets the counters of every data row to 0 and says so.
void ClearGridStatistics(TReplTable& table, Host& host);
// The current row's counters; nothing for an index outside the data rows.
void ShowRowStatistics(const TReplTable& table, int row, Host& host);
// The counters summed over the table.
void ShowTotals(const TReplTable& table, Host& host);
// A node's own counts and the sums over the files below it; nothing for none.
void ShowNodeStatistics(const TTagTree& tree, const TTreeNode* node, Host& host);

// The message texts, for the commands above and for the command-line tool.
QString RowStatisticsText(const TReplTable& table, int row);
QString TotalsText(const TReplTable& table);
QString NodeStatisticsText(const TTagTree& tree, const TTreeNode* node);

} // namespace tess
