/*
 * Checks the table of search-and-replace rows without any window: how it is cleared, read and
 * written past its end, split, joined, shifted and freed of empty rows. A fake view plays the part
 * of the grid, holding text still being typed and passing commits and deletions on to the same
 * table. Tests reach rows both through the setters and straight through Row, and Sources turns the
 * rows after the header into one string to compare. Row numbers start at 1, as record 0 holds the
 * column headings.
 */
#include "engine/ReplTable.h"
#include "engine/TableView.h"

#include <QtTest>

using namespace tess;

namespace {

// Stands in for the grid: an editor that may be open on one row.
class FakeView : public TableView {
public:
    explicit FakeView(TReplTable& table) : m_table(table) {}
    std::optional<EditedText> edited;
    int commits = 0;
    QList<int> removedRows;

    std::optional<EditedText> TextBeingEdited() const override { return edited; }
    // A commit stores the typed text first and only then forgets it, since SetText reads it out of
    // edited. Afterwards TextBeingEdited returns nothing, so the table's stored text counts again.
    void CommitEditor() override
    {
        ++commits;
        if (edited)
            m_table.SetText(edited->row, edited->part, edited->text);
        edited.reset();
    }
    void RemoveGridRow(int row) override
    {
        removedRows.append(row);
        // The record is deleted here, as the view's share of the work. A table that also deleted
        // it after this call would take the following row with it.
        m_table.DeleteRow(row);
    }
    void RowsChanged() override {}

private:
    TReplTable& m_table;
};

QByteArray Sources(const TReplTable& table)
{
    QByteArrayList list;
    // Starts at 1 to leave out the header. Empty rows still show through the separators: two empty
    // rows give "|", a single one gives an empty string.
    for (int row = 1; row <= table.LastRow(); ++row)
        list.append(table.GetSource(row));
    return list.join('|');
}

} // namespace

class TestReplTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clearTableGivesHeaderAndOneEmptyRow()
    {
        TReplTable table;
        int cleared = 0;
        table.SetClearedHandler([&cleared] { ++cleared; });
        table.SetSource(1, "x"); // index 0 == record count: appends
        table.ClearTable();
        QCOMPARE(table.RecordCount(), 2);
        QCOMPARE(table.GetSource(0), QByteArray("Replace from:"));
        QCOMPARE(table.GetTarget(0), QByteArray("Replace with:"));
        QVERIFY(table.IsRowEmpty(1));
        QCOMPARE(cleared, 1);
    }

    void readsBeyondTheEndAreEmpty()
    {
        TReplTable table;
        table.ClearTable();
        QCOMPARE(table.GetSource(5), QByteArray());
        QCOMPARE(table.GetTargetEnd(-1), QByteArray());
        QVERIFY(!table.IsSplit(7));
        QVERIFY(!table.IsEnabled(2));
        // A row that isn't there doesn't count as empty, so a search for empty rows can't settle
        // on an index past the end.
        QVERIFY(!table.IsRowEmpty(2));
        QVERIFY(!table.IsRowEmpty(-1));
    }

    void writeAtTheEndAppendsAFreshRow()
    {
        TReplTable table;
        table.ClearTable();
        // A count in the row above shows whether the appended record starts afresh or takes over
        // its neighbour's values: Found must come out as 0, not 9.
        table.Row(1).Found = 9;
        table.SetTarget(2, "new");
        QCOMPARE(table.RecordCount(), 3);
        QCOMPARE(table.GetTarget(2), QByteArray("new"));
        QCOMPARE(table.Row(2).TargetCopies, 1);
        QCOMPARE(table.Row(2).Found, 0);
        QCOMPARE(table.Row(2).Replaced, 0);
        // Far beyond the end nothing is created.
        table.SetTarget(10, "lost");
        QCOMPARE(table.RecordCount(), 3);
    }

    void emptiness_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("sourceEnd");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("targetEnd");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("empty");
        QTest::newRow("all empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false << false << true;
        QTest::newRow("source") << QByteArray("a") << QByteArray() << QByteArray() << QByteArray() << false << false << false;
        QTest::newRow("target only") << QByteArray() << QByteArray() << QByteArray("b") << QByteArray() << false << false << false;
        QTest::newRow("split with end text") << QByteArray() << QByteArray("e") << QByteArray() << QByteArray() << true << false << false;
        // End texts count only while their flag is on: SourceEnd needs Split and TargetEnd needs
        // Bound, so text left over in either still lets the row pass as empty.
        QTest::newRow("joined keeps old end text") << QByteArray() << QByteArray("e") << QByteArray() << QByteArray() << false << false << true;
        QTest::newRow("bound with target end") << QByteArray() << QByteArray() << QByteArray() << QByteArray("t") << true << true << false;
        QTest::newRow("unbound ignores target end") << QByteArray() << QByteArray() << QByteArray() << QByteArray("t") << true << false << true;
    }

    void emptiness()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, sourceEnd);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, targetEnd);
        QFETCH(bool, split);
        QFETCH(bool, bound);
        QFETCH(bool, empty);
        TReplTable table;
        table.ClearTable();
        TCellProps& row = table.Row(1);
        row.Source = source;
        row.SourceEnd = sourceEnd;
        row.Target = target;
        row.TargetEnd = targetEnd;
        row.Split = split;
        row.Bound = bound;
        QCOMPARE(table.IsRowEmpty(1), empty);
    }

    void editorTextIsInForceForTheEditedRow()
    {
        TReplTable table;
        table.ClearTable();
        table.SetSource(1, "stored");
        FakeView view(table);
        table.SetView(&view);
        view.edited = EditedText{1, CellPart::Source, QByteArray()};
        QVERIFY(table.IsRowEmpty(1)); // the user erased the text in the editor
        view.edited = EditedText{2, CellPart::Source, QByteArray()};
        QVERIFY(!table.IsRowEmpty(1)); // another row's editor changes nothing here

        table.SetSplit(1, true);
        table.SetSource(1, QByteArray());
        // The stored source is empty by now, so the end text in the editor is all that makes the
        // row non-empty.
        view.edited = EditedText{1, CellPart::SourceEnd, "typed"};
        QVERIFY(!table.IsRowEmpty(1));
    }

    void joinAndSplitKeepTheEndText()
    {
        TReplTable table;
        table.ClearTable();
        table.SetSplit(1, true);
        // Joining turns Bound off but leaves SourceEnd stored, so the second split brings back the
        // text and not the flag.
        table.Row(1).Bound = true;
        table.SetSourceEnd(1, "</b>");
        table.SetSplit(1, false);
        QVERIFY(!table.IsSplit(1));
        QVERIFY(!table.IsBound(1));
        table.SetSplit(1, true);
        QCOMPARE(table.GetSourceEnd(1), QByteArray("</b>"));
        QVERIFY(!table.IsBound(1));
        QCOMPARE(table.CountSplitRows(), 1);
    }

    void insertAndDeleteShiftRecords()
    {
        TReplTable table;
        table.ClearTable();
        table.SetSource(1, "a");
        table.SetSource(2, "c");
        // The record "c" moves from row 2 to row 3, and a blank one takes its place until "b" is
        // written to it.
        table.InsertRow(2);
        table.SetSource(2, "b");
        QCOMPARE(Sources(table), QByteArray("a|b|c"));
        table.DeleteRow(1);
        QCOMPARE(Sources(table), QByteArray("b|c"));
        table.DeleteRow(9); // beyond the end: nothing
        QCOMPARE(table.RecordCount(), 3);
        table.Row(1).Found = 3;
        table.ResetRow(1);
        QVERIFY(table.IsRowEmpty(1));
        QCOMPARE(table.Row(1).Found, 0);
    }

    void removeFirstEmptyRow_data()
    {
        QTest::addColumn<QByteArrayList>("sources");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("only row empty stays") << QByteArrayList{""} << QByteArray("");
        // An empty result means that one row went: with both rows left, Sources would give "|".
        QTest::newRow("first empty of two") << QByteArrayList{"", ""} << QByteArray("");
        QTest::newRow("lowest empty row") << QByteArrayList{"a", "", "b", ""} << QByteArray("a|b|");
        QTest::newRow("none empty") << QByteArrayList{"a", "b"} << QByteArray("a|b");
    }

    void removeFirstEmptyRow()
    {
        QFETCH(QByteArrayList, sources);
        QFETCH(QByteArray, expected);
        TReplTable table;
        table.ClearTable();
        for (int i = 0; i < sources.size(); ++i)
            table.SetSource(i + 1, sources[i]);
        table.RemoveFirstEmptyRow();
        QCOMPARE(Sources(table), expected);
    }

    void removeFirstEmptyRowCommitsTheEditorAndGoesThroughTheGrid()
    {
        TReplTable table;
        table.ClearTable();
        table.SetSource(1, "a");
        table.SetSource(2, "b");
        FakeView view(table);
        table.SetView(&view);
        // Row 1 still holds "a" in the table and nothing in the editor. The commit has to come
        // before the removal, or the row would be deleted with its editor still open on it.
        view.edited = EditedText{1, CellPart::Source, QByteArray()}; // being erased
        table.RemoveFirstEmptyRow();
        QCOMPARE(view.commits, 1);
        QCOMPARE(view.removedRows, QList<int>{1});
        QCOMPARE(Sources(table), QByteArray("b"));
    }
};

QTEST_GUILESS_MAIN(TestReplTable)
#include "tst_repltable.moc"
