/*
 * Checks how found and replaced counts are worded, summed and cleared, for table rows and for
 * nodes of the tag tree. Each test builds its own table or tree and writes the counts straight
 * into it, so no replacement has to run first. Functions that return text are compared word for
 * word; those that report through a host get a ScriptedHost, whose recorded messages are then
 * examined.
 */
#include "ScriptedHost.h"

#include "engine/ReplTable.h"
#include "engine/Statistics.h"
#include "selection/TagTree.h"

#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

class TestStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clearingTwiceSaysDoneBothTimes()
    {
        TReplTable table;
        table.ClearTable();
        // Only row 2 gets a source, yet row 1 holds a count too: clearing must also reach a row
        // without a source.
        table.SetSource(2, "x");
        table.Row(1).Found = 4;
        table.Row(2).Replaced = 1;
        ScriptedHost host;
        ClearGridStatistics(table, host);
        ClearGridStatistics(table, host);
        QCOMPARE(host.messages.size(), 2);
        QCOMPARE(host.messages[1].msg, QStringLiteral("Done."));
        QCOMPARE(host.messages[1].kind, quint8(mkInformation));
        QCOMPARE(table.Row(1).Found, 0);
        QCOMPARE(table.Row(2).Replaced, 0);
    }

    void rowAndTableFigures()
    {
        TReplTable table;
        table.ClearTable();
        table.SetSource(1, "a");
        table.SetSource(2, "b");
        table.Row(1).Found = 4;
        table.Row(1).Replaced = 3;
        table.Row(2).Found = 0;
        table.AppendRow(); // the empty row for typing counts for nothing
        QCOMPARE(RowStatisticsText(table, 1), QStringLiteral("Row 1: 4 occurrence(s) found, 3 replaced (75%)."));
        // With nothing found there is no percentage, since the share would divide by zero.
        QCOMPARE(RowStatisticsText(table, 2), QStringLiteral("Row 2: 0 occurrence(s) found, 0 replaced."));
        // The first line counts rows with a source, the second only those with Found above zero,
        // here row 1 alone.
        QCOMPARE(TotalsText(table),
                 QStringLiteral("All 2 row(s): 4 occurrence(s) found, 3 replaced (75%).\r\n1 row(s) found something."));
        ScriptedHost host;
        ShowRowStatistics(table, 9, host); // no such row: nothing
        ShowTotals(table, host);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages[0].comment.startsWith(QStringLiteral("These statistics are relevant of all recent")));
    }

    // Files not reached by a stopped operation keep their earlier counts.
    void nodeFiguresSumTheSubtree()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* dir = tree.AddNode(drive, QStringLiteral("d"), nkDirectory);
        TTreeNode* file = tree.AddNode(dir, QStringLiteral("f"), nkFile);
        TTreeNode* older = tree.AddNode(drive, QStringLiteral("g"), nkFile);
        tree.SetCounts(file, 2, 1);
        tree.SetCounts(older, 5, 5);
        // The nested file and the one directly under the drive both count: 2 + 5 found, 1 + 5
        // replaced, and 6 / 7 = 85.7% rounds to 86%.
        QCOMPARE(NodeStatisticsText(tree, drive), QStringLiteral("/: 2 file(s), 7 occurrence(s) found, 6 replaced (86%)."));
        QCOMPARE(NodeStatisticsText(tree, file), QStringLiteral("f: 2 occurrence(s) found, 1 replaced (50%)."));
        ScriptedHost host;
        ShowNodeStatistics(tree, nullptr, host);
        QVERIFY(host.messages.isEmpty());
    }

    // Counts past 2^31 (many links to one large file, huge files): nothing
    // wraps to a negative figure, in the rows, the nodes or their sums.
    void countsBeyondThirtyTwoBits()
    {
        // Above the signed 32-bit limit of 2,147,483,647; doubled, it passes the unsigned limit of
        // 4,294,967,296 as well.
        constexpr qint64 kBig = 3'000'000'000;
        TReplTable table;
        table.ClearTable();
        table.SetSource(1, "a");
        table.AddCounts(1, kBig, kBig);
        // Adds to the counts already there: 6,000,000,000 found and 3,000,000,001 replaced, which
        // still rounds to 50%.
        table.AddCounts(1, kBig, 1);
        QCOMPARE(table.Row(1).Found, 2 * kBig);
        QCOMPARE(TotalsText(table),
                 QStringLiteral("All 1 row(s): 6000000000 occurrence(s) found, 3000000001 replaced (50%).\r\n"
                                "1 row(s) found something."));
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        tree.SetCounts(tree.AddNode(drive, QStringLiteral("f"), nkFile), kBig, kBig);
        tree.SetCounts(tree.AddNode(drive, QStringLiteral("g"), nkFile), kBig, 0);
        // The pair holds found first, then replaced; the second file adds only to found.
        QCOMPARE(tree.SumCounts(drive), std::make_pair(2 * kBig, kBig));
        QCOMPARE(NodeStatisticsText(tree, drive),
                 QStringLiteral("/: 2 file(s), 6000000000 occurrence(s) found, 3000000000 replaced (50%)."));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
