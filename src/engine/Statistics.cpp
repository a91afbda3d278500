/*
 * Turns the found and replaced counters into user messages for one table row, the whole table or a
 * tree node. The Show functions pass a finished text to the host's message dialog, and the three
 * text functions share Counts for their common wording. Data rows run from 1 to LastRow. The
 * counters are only read here, except in ClearGridStatistics, which zeroes those of the table and
 * does not touch the counts held by tree nodes.
 */
#include "engine/Statistics.h"

#include "engine/ReplTable.h"
#include "selection/TagTree.h"
#include "system/Host.h"

namespace tess {

namespace {

// What share of the found occurrences was replaced.
QString Share(qint64 found, qint64 replaced)
{
    // Nothing found gives no share at all, which also keeps the division below from dividing by
    // zero. With 8 found and 3 replaced, 37.5 rounds to " (38%)".
    if (found <= 0)
        return QString();
    return QStringLiteral(" (%1%)").arg(qRound(100.0 * double(replaced) / double(found)));
}

QString Counts(qint64 found, qint64 replaced)
{
    return QStringLiteral("%1 occurrence(s) found, %2 replaced%3.")
        .arg(found)
        .arg(replaced)
        .arg(Share(found, replaced));
}

// Counts the files at any depth under node by recursion; node itself is not counted, even when it
// is a file.
int FilesBelow(const TTreeNode* node)
{
    int count = 0;
    for (int row = 0; row < node->ChildCount(); ++row) {
        const TTreeNode* child = node->Child(row);
        count += (child->HasData() && child->Kind() == nkFile ? 1 : 0) + FilesBelow(child);
    }
    return count;
}

} // namespace

void ClearGridStatistics(TReplTable& table, Host& host)
{
    for (int row = 1; row <= table.LastRow(); ++row) {
        table.Row(row).Found = 0;
        table.Row(row).Replaced = 0;
    }
    host.ShowMsg(QStringLiteral("Done."),
                 QStringLiteral("Tessarin-32 has reset the replacements operations per row statistics to zero "
                                "for each row."),
                 mkInformation, mbOK, QString());
}

QString RowStatisticsText(const TReplTable& table, int row)
{
    // The row is not checked here, so callers must pass one from 1 to LastRow, as
    // ShowRowStatistics does.
    const TCellProps& props = table.Row(row);
    return QStringLiteral("Row %1: ").arg(row) + Counts(props.Found, props.Replaced);
}

QString TotalsText(const TReplTable& table)
{
    qint64 found = 0;
    qint64 replaced = 0;
    int active = 0;
    // The empty row kept for typing is no row of the table to the user.
    int rows = 0;
    // Rows with 5, 0 and 2 found and 5, 0 and 1 replaced, none of them empty, give 3 rows, 7
    // found, 6 replaced (86%) and 2 that found something.
    for (int row = 1; row <= table.LastRow(); ++row) {
        rows += table.IsRowEmpty(row) ? 0 : 1;
        found += table.Row(row).Found;
        replaced += table.Row(row).Replaced;
        active += table.Row(row).Found > 0 ? 1 : 0;
    }
    return QStringLiteral("All %1 row(s): ").arg(rows) + Counts(found, replaced)
           + QStringLiteral("\r\n%1 row(s) found something.").arg(active);
}

QString NodeStatisticsText(const TTagTree& tree, const TTreeNode* node)
{
    // A file carries its own counts; a folder or drive the sums below it.
    const auto [found, replaced] = tree.SumCounts(node);
    // Widened before adding, so the sum is made in 64 bits.
    const qint64 allFound = qint64(node->FoundCount()) + found;
    const qint64 allReplaced = qint64(node->ReplacedCount()) + replaced;
    // The name is joined with + and never goes through arg, so a name containing "%1" is not taken
    // for a placeholder.
    QString text = node->Text() + QStringLiteral(": ");
    if (node->HasChildren())
        text += QStringLiteral("%1 file(s), ").arg(FilesBelow(node));
    return text + Counts(allFound, allReplaced);
}

void ShowRowStatistics(const TReplTable& table, int row, Host& host)
{
    if (row < 1 || row > table.LastRow())
        return;
    host.ShowMsg(RowStatisticsText(table, row),
                 QStringLiteral("These statistics are relevant of all recent replacements operations for the "
                                "currently selected row. Use Clear Stats to reset all statistics information."),
                 mkInformation, mbOK, QString());
}

void ShowTotals(const TReplTable& table, Host& host)
{
    host.ShowMsg(TotalsText(table),
                 QStringLiteral("These statistics are relevant of all recent replacements operations for the "
                                "Replacements Grid. Use Clear Stats to reset all statistics information."),
                 mkInformation, mbOK, QString());
}

void ShowNodeStatistics(const TTagTree& tree, const TTreeNode* node, Host& host)
{
    if (!node)
        return;
    host.ShowMsg(NodeStatisticsText(tree, node),
                 QStringLiteral("These statistics are relevant of the latest replacements operation for the "
                                "currently selected file, directory or drive."),
                 mkInformation, mbOK, QString());
}

} // namespace tess
