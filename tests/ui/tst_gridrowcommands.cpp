/*
 * Runs the replacement grid's commands for rows, splitting, clipboard and pop-up menu against a
 * real table, grid and cell editor. Most tests take the same path: a fixture is filled with source
 * and target texts, a click opens the editor on a cell, a command runs, and then the table, the
 * editor's place and its text are compared. Table and editor are checked separately because typed
 * text can sit in the editor before it is committed. Questions to the user go to a scripted host,
 * so answers have to be queued before the command that asks. The clipboard is shared by the whole
 * process, so tests that paste put their own text there first.
 */
#include "GridTestKit.h"

#include "system/MessageKinds.h"
#include "ui/grid/GridMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tess;
using namespace tess::test;

namespace {

// Texts carry the row's first number, so a result shows which row went where: Numbered(2) gives
// s1, t1 and s2, t2. A count of zero gives no rows.
Texts Numbered(int count)
{
    Texts rows;
    for (int i = 1; i <= count; ++i)
        rows.append({"s" + QByteArray::number(i), "t" + QByteArray::number(i)});
    return rows;
}

// A table's complete contents, flags and counters included.
QByteArrayList Dump(const TReplTable& table)
{
    // Fields are joined without escaping, so two dumps can be compared but a dump can't be parsed
    // back. Row 0, the captions, is included. An untouched row s1, t1 reads "s1||t1||000|0/0": two
    // empty end texts, three flags, then the found and replaced counters.
    QByteArrayList out;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const TCellProps& p = table.Row(r);
        out.append(p.Source + '|' + p.SourceEnd + '|' + p.Target + '|' + p.TargetEnd + '|'
                   + QByteArray::number(p.Split) + QByteArray::number(p.Bound) + QByteArray::number(p.Disabled)
                   + '|' + QByteArray::number(p.Found) + '/' + QByteArray::number(p.Replaced));
    }
    return out;
}

void SetCaret(TSpaceMemo& editor, int anchor, int position)
{
    // textCursor() hands out a copy, so nothing moves until setTextCursor. The first setPosition
    // moves anchor and caret together; the second leaves the anchor behind and so makes the
    // selection. With equal arguments nothing is selected.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// The captions of a menu's items, sub-menus indented, with the copies' names.
QStringList Listing(const QMenu* menu, const QString& indent = QString())
{
    // Separators print their object name as well, which tells an unnamed one, "- <>", from a
    // copied one, "- <Merged>". State marks come last, as in "&Bound <MergedRowInterline> off". A
    // sub-menu's lines follow its own item, two spaces deeper for each level.
    QStringList out;
    for (const QAction* action : menu->actions()) {
        QString line = indent + (action->isSeparator() ? QStringLiteral("-") : action->text());
        line += QStringLiteral(" <") + action->objectName() + QLatin1Char('>');
        if (!action->isEnabled())
            line += QStringLiteral(" off");
        if (action->isChecked())
            line += QStringLiteral(" checked");
        out.append(line);
        if (action->menu())
            out += Listing(action->menu(), indent + QStringLiteral("  "));
    }
    return out;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption)
{
    // The object name matters here: the pop-up menu's copies are looked up by it, so an item named
    // Cut1 is expected back as MergedCut1.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// Every test builds its own table and grid, so the order of the tests doesn't matter to them. A
// slot ending in _data feeds the slot of the same name, which then runs once for each row of data.
class TestGridRowCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------ tab-delimited text

    void tableTextCopiedAndPastedKeepsEveryByte()
    {
        // Bytes 1 to 255 take in tab, CR, LF, the quote and sequences that aren't valid UTF-8.
        // Zero is left out. In the second row, mid(100) starts at byte 101, and the source is a
        // text that already has quotes around it.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        GridFixture f(Texts{{all, "C:\\new"}, {"\"q\"", all.mid(100)}});
        // The split flag, the end text and the disabled flag have to travel through the clipboard
        // too, not just source and target. The tab inside the end text would look like a field
        // boundary if it were written as it is.
        f.table.SetSplit(2, true);
        f.table.SetSourceEnd(2, "end\tpart");
        f.table.Row(2).Disabled = true;
        const QByteArrayList before = Dump(f.table);

        f.commands->CopyTableText();
        // What another program reads: text with the rows' fields.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\"")));
        // Clearing in between makes sure that whatever the table holds after the paste came from
        // the clipboard.
        f.commands->ClearGrid();
        f.commands->PasteTableText();
        QCOMPARE(Dump(f.table), before);
        QVERIFY(f.host.messages.isEmpty());
    }

    void pastedRowsFollowTheCurrentRow_data()
    {
        QTest::addColumn<int>("row");
        // Expected tables are written as Rows prints them: source and target around a bar, %0A for
        // a line break inside a cell, and a lone bar for the empty row at the end.
        QTest::addColumn<QString>("rows");
        // clang-format off
        QTest::newRow("first") << 1 << "s1 | t1\na | b\nc%0A1 | d\ns2 | t2\n|";
        QTest::newRow("last data row") << 2 << "s1 | t1\ns2 | t2\na | b\nc%0A1 | d\n|";
        // Pasting on the empty row gives the same table as pasting on the last data row. The new
        // rows take places 3 and 4, and the empty row moves down to 5, so it stays last.
        QTest::newRow("the empty row") << 3 << "s1 | t1\ns2 | t2\na | b\nc%0A1 | d\n|";
        // clang-format on
    }
    void pastedRowsFollowTheCurrentRow()
    {
        QFETCH(int, row);
        QFETCH(QString, rows);
        GridFixture f(Numbered(2));
        // The click makes the row current, and the paste takes its position from that.
        f.Click(0, row);
        // As a spreadsheet puts it: CR LF, a quoted line break.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\n\"c\n1\"\td\r\n"));
        f.commands->PasteTableText();
        QCOMPARE(Rows(f.table), rows);
        QVERIFY(f.host.messages.isEmpty());
    }

    void malformedClipboardPastesNothing()
    {
        GridFixture f(Numbered(2));
        const QByteArrayList before = Dump(f.table);
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nno tab here\n"));
        f.commands->PasteTableText();
        QCOMPARE(Dump(f.table), before);
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg,
                 QStringLiteral("The clipboard holds no rows to paste: line 2: no tab between source and target."));
    }

    // ----------------------------------------------------------------- remove

    void removeOnTheOnlyRowEmptiesIt()
    {
        GridFixture f(Texts{{"x", "y"}});
        // Without its trailing empty row, as a table just loaded.
        f.grid->RemoveGridRow(2);
        // Two records are the caption row 0 and the single data row.
        QCOMPARE(f.table.RecordCount(), 2);
        // A counter other than zero shows that removal resets the whole row and not just its
        // texts.
        f.table.Row(1).Found = 3;
        f.commands->RemoveRow();
        // The count doesn't drop: the last remaining data row is emptied in place, since the table
        // keeps one row below the captions. Row 0 must come through untouched.
        QCOMPARE(f.table.RecordCount(), 2);
        QVERIFY(f.table.IsRowEmpty(1));
        QCOMPARE(f.table.Row(1).Found, 0);
        QCOMPARE(f.table.GetSource(0), QByteArray("Replace from:"));
        // With the editor on it the same, and the editor opens on it again.
        f.table.SetSource(1, "again");
        f.Click(0, 1);
        f.commands->RemoveRow();
        QCOMPARE(f.table.RecordCount(), 2);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.editor->toPlainText(), QString());
    }

    void removeWithTheEditorOpensItOnTheSameRowNumber_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("rows");
        // What the editor shows after the removal, which is the text of the row that moved up into
        // the removed row's number.
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("first") << 1 << "s2 | t2\ns3 | t3\n|" << "s2";
        QTest::newRow("middle") << 2 << "s1 | t1\ns3 | t3\n|" << "s3";
        // Once row 3 of 3 is gone, number 3 belongs to the empty row, so the editor opens blank.
        QTest::newRow("last data row") << 3 << "s1 | t1\ns2 | t2\n|" << "";
        QTest::newRow("empty last row") << 4 << "s1 | t1\ns2 | t2\ns3 | t3\n|" << "";
        // clang-format on
    }
    void removeWithTheEditorOpensItOnTheSameRowNumber()
    {
        QFETCH(int, row);
        QFETCH(QString, rows);
        QFETCH(QString, text);
        GridFixture f(Numbered(3));
        f.Click(0, row);
        // This text is still pending when the row goes. If the editor committed it during the
        // removal or afterwards, it would overwrite the row that moves up, and the expected rows
        // would show it.
        f.Type(QStringLiteral("typed into the removed row"));
        f.commands->RemoveRow();
        QCOMPARE(Rows(f.table), rows);
        QVERIFY(f.editor->isVisible());
        // The number stays the same but may not pass the end of the shortened table.
        QCOMPARE(f.editor->Row(), std::min(row, f.table.LastRow()));
        QCOMPARE(f.editor->toPlainText(), text);
        // Row() alone could be right while the widget still lies over the old cell, so the
        // rectangle is compared as well.
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(0, f.editor->Row()));
    }

    void removeWithoutTheEditorTakesTheCurrentRow()
    {
        GridFixture f(Numbered(3));
        f.Click(1, 2);
        // Closing the editor leaves the current cell at column 1, row 2, and the command falls
        // back on it. The editor must not open again in this case.
        f.grid->CloseEditor();
        f.commands->RemoveRow();
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns3 | t3\n|"));
        QVERIFY(!f.editor->isVisible());
    }

    void rowOperationsRefuseTheEditorsRowAndKeepItsPlace()
    {
        GridFixture f(Numbered(4));
        f.Click(1, 3);
        // Unlike the RemoveRow command, these grid operations decline the row the editor stands
        // on. Both calls have to leave the table as it was.
        f.grid->RemoveGridRow(3);
        f.grid->InsertGridRow(3);
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns2 | t2\ns3 | t3\ns4 | t4\n|"));
        // A row above goes: the editor stays on its text, one row up.
        f.grid->RemoveGridRow(1);
        // At() gives column, row and the part of the cell. The editor was on the target of s3 in
        // row 3; with row 1 gone, that text is in row 2.
        QCOMPARE(f.At(), QStringLiteral("1,2,whole"));
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 2));
        // A row comes above: one row down.
        f.grid->InsertGridRow(1);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), QStringLiteral("1,3,whole"));
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 3));
        // The inserted row is a new empty one, not the s1 row that was removed before.
        QCOMPARE(Rows(f.table), QStringLiteral("|\ns2 | t2\ns3 | t3\ns4 | t4\n|"));
        // Typing tidies: the empty row goes, and the editor keeps to its text.
        f.Retype(QStringLiteral("T3"));
        // Escape doesn't throw the typed text away here: the table holds T3 afterwards. Row 1,
        // which is empty, is tidied away in the same go, so s3 and its editor move from row 3 to
        // row 2.
        f.Key(Qt::Key_Escape);
        QCOMPARE(Rows(f.table), QStringLiteral("s2 | t2\ns3 | T3\ns4 | t4\n|"));
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 2));
    }

    // ----------------------------------------------------------------- insert

    void insertLineOnAnEmptyRowDoesNothing()
    {
        GridFixture f(Numbered(2));
        // Row 3 is the empty row after the two data rows. A second empty row there would serve
        // nothing, so table and editor stay as they are.
        f.Click(0, 3);
        f.commands->InsertLine();
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns2 | t2\n|"));
        QCOMPARE(f.At(), QStringLiteral("0,3,whole"));
    }

    void insertLineOnRow3Of5_data()
    {
        QTest::addColumn<bool>("editorShown");
        QTest::addColumn<int>("col");
        QTest::newRow("editor on the source") << true << 0;
        QTest::newRow("editor on the target") << true << 1;
        QTest::newRow("editor hidden") << false << 1;
    }
    void insertLineOnRow3Of5()
    {
        QFETCH(bool, editorShown);
        QFETCH(int, col);
        GridFixture f(Numbered(5));
        f.Click(col, 3);
        // In the cases with the editor shown, S3 is still pending when the line is inserted. It
        // has to reach row 3 before that row is pushed down to 4, or it would end up in the new
        // row.
        f.Retype(QStringLiteral("S3"));
        if (!editorShown)
            f.grid->CloseEditor();
        f.commands->InsertLine();
        // The typed text lands in the column that was clicked, and the other column keeps its
        // first text.
        const QString s3 = col == 0 ? QStringLiteral("S3 | t3") : QStringLiteral("s3 | S3");
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns2 | t2\n|\n%1\ns4 | t4\ns5 | t5\n|").arg(s3));
        QVERIFY(f.editor->isVisible());
        // The new row takes number 3 and the editor opens on its source, even when it was on the
        // target or hidden before.
        QCOMPARE(f.At(), QStringLiteral("0,3,whole"));
        QCOMPARE(f.editor->toPlainText(), QString());
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(0, 3));
        // Typed into, the row stays; left empty, the next tidy takes it away.
        f.Type(QStringLiteral("new"));
        // Ctrl+Return commits the text, which keeps the row. Ctrl+Left then brings the editor back
        // to the source, where the text is wiped, and Ctrl+Down leaves the row, so that the tidy
        // drops it.
        f.Key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.table.GetSource(3), QByteArray("new"));
        f.Key(Qt::Key_Left, Qt::ControlModifier);
        f.Retype(QString());
        f.Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns2 | t2\n%1\ns4 | t4\ns5 | t5\n|").arg(s3));
    }

    // ----------------------------------------------------------------- clear

    void clearEmptiesTheTableAndOpensTheFirstCell()
    {
        GridFixture f(Numbered(4));
        // The handler has to run exactly once for a clear, so calls are counted and not just
        // noted.
        int cleared = 0;
        f.table.SetClearedHandler([&] { ++cleared; });
        f.Click(1, 3);
        // Text still pending in the editor must not find its way into the cleared table.
        f.Type(QStringLiteral("pending"));
        f.commands->ClearGrid();
        QCOMPARE(cleared, 1);
        // A cleared table isn't a table without records: the captions in row 0 and one empty row
        // remain, which gives the editor a cell to open on.
        QCOMPARE(f.table.RecordCount(), 2);
        QCOMPARE(f.table.GetTarget(0), QByteArray("Replace with:"));
        QVERIFY(f.table.IsRowEmpty(1));
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), QStringLiteral("0,1,whole"));
        QCOMPARE(f.editor->toPlainText(), QString());
        // Row 1 is the first below the captions. A scroll maximum of 0 means that no range is left
        // over from the longer table.
        QCOMPARE(f.grid->TopRow(), 1);
        QCOMPARE(f.grid->verticalScrollBar()->maximum(), 0);
    }

    void aTableClearedUnderTheEditorGetsNoneOfItsText()
    {
        GridFixture f(Numbered(3));
        f.Click(0, 1);
        f.Retype(QStringLiteral("pending"));
        // A load without Shift clears the table, fills it and opens the first cell.
        f.table.ClearTable();
        f.table.SetSource(1, "loaded");
        f.table.SetTarget(1, "row");
        f.table.TidyTable();
        f.grid->PlaceEditorOnFirstCell();
        QCOMPARE(Rows(f.table), QStringLiteral("loaded | row\n|"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("loaded"));
    }

    // ----------------------------------------------------------------- reverse

    void reverseAsksWhenSplitRowsExist_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("reversed");
        // No is queued although no question is expected. Were one asked after all, the answer
        // would stop the reversal and the row would fail.
        QTest::newRow("no split rows") << false << true << int(mrNo) << false << true;
        QTest::newRow("split, No") << true << true << int(mrNo) << true << false;
        QTest::newRow("split, Yes") << true << true << int(mrYes) << true << true;
        // With the started flag off, split rows raise no question and the reversal goes ahead.
        QTest::newRow("split, not started") << true << false << int(mrNo) << false << true;
    }
    void reverseAsksWhenSplitRowsExist()
    {
        QFETCH(bool, split);
        QFETCH(bool, started);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, reversed);
        GridFixture f(Numbered(2));
        f.flags.started = started;
        if (split) {
            f.table.SetSourceEnd(2, "end");
            f.table.SetSplit(2, true);
        }
        // Queued before the command, because the question is asked and answered inside Reverse().
        f.host.msgAnswers.enqueue(answer);
        const QByteArrayList before = Dump(f.table);
        f.commands->Reverse();
        QCOMPARE(f.host.messages.size(), asked ? 1 : 0);
        if (asked) {
            const ScriptedHost::Message& m = f.host.messages.first();
            QCOMPARE(m.msg, QStringLiteral("Replacements grid contains split rows. Do you still wish to reverse it?"));
            QVERIFY(m.comment.startsWith(QLatin1String("When inversing split rows Tessarin will reverse")));
            QCOMPARE(m.kind, quint8(mkInformation));
            QCOMPARE(m.buttons, quint16(mbYes | mbNo));
        }
        // After No the whole dump must match, flags and end texts included.
        if (!reversed) {
            QCOMPARE(Dump(f.table), before);
            return;
        }
        QCOMPARE(f.table.GetSource(1), QByteArray("t1"));
        QCOMPARE(f.table.GetTarget(2), QByteArray("s2"));
        // Only source and target change places; the source's end text stays where it is. Row 2,
        // with s2, "end" and t2, becomes t2, "end" and s2.
        QCOMPARE(f.table.GetSourceEnd(2), split ? QByteArray("end") : QByteArray());
        QVERIFY(f.editor->isVisible());
    }

    void reversingTwiceGivesTheTableBack()
    {
        // Awkward content on purpose: an empty source, a CR LF inside a cell, and a byte that is
        // not valid UTF-8 and which the editor therefore can't show as it is.
        GridFixture f(Texts{{"a", "b"}, {"", "only target"}, {"c\r\nd", "\xff"}});
        f.table.SetSourceEnd(1, "end");
        f.table.SetSplit(1, true);
        f.table.Row(2).Disabled = true;
        f.table.Row(3).Found = 7;
        f.table.Row(3).Replaced = 5;
        f.Click(1, 3);
        const QByteArrayList before = Dump(f.table);
        // Row 1 is split, so each of the two reversals asks and takes one answer from the queue.
        f.host.msgAnswers << mrYes << mrYes;
        f.commands->Reverse();
        QCOMPARE(f.table.GetSource(3), QByteArray("\xff"));
        QCOMPARE(f.At(), QStringLiteral("1,3,whole"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("c\nd")); // the editor's cell, reversed
        f.commands->Reverse();
        QCOMPARE(Dump(f.table), before);
        // The editor shows the invalid byte as the replacement character U+FFFD, while the dump
        // above proves that the table still holds the byte itself. Merely showing a cell must not
        // write its text back.
        QCOMPARE(f.editor->toPlainText(), QString::fromUtf8("\xef\xbf\xbd"));
    }

    // ----------------------------------------------------------------- split and join

    void splitThenJoinKeepsTheSourceEnd()
    {
        GridFixture f(Texts{{"a", "b"}, {"c", "d"}});
        f.table.SetSourceEnd(1, "old end"); // from an earlier split
        // The click goes to the target column, yet splitting moves the editor to the left half of
        // the source, because the source is the cell that gets divided.
        f.Click(1, 1);
        QCOMPARE(f.commands->SplitJoinCaption(), QStringLiteral("&Split"));
        QCOMPARE(f.commands->SplitButtonHint(), QStringLiteral("split current cell for interline replacement"));
        f.commands->SplitJoin();
        QVERIFY(f.table.IsSplit(1));
        QCOMPARE(f.At(), QStringLiteral("0,1,left"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("a"));
        const QRect cell = f.grid->CellRect(0, 1);
        // Half the width in whole pixels, less one: a cell 101 wide gives an editor 49 wide. Top
        // and height stay those of the cell.
        QCOMPARE(f.editor->geometry(), QRect(cell.left(), cell.top(), cell.width() / 2 - 1, cell.height()));
        QCOMPARE(f.commands->SplitJoinCaption(), QStringLiteral("&Join"));
        QCOMPARE(f.commands->SplitButtonHint(), QStringLiteral("join current cell for interline replacement"));

        // The right half shows the old end text; it is edited there.
        f.Click(0, 1, Part::Right);
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("old end"));
        f.Retype(QStringLiteral("new end"));
        // Set directly on the row, to show that joining clears the bound flag together with the
        // split flag.
        f.table.Row(1).Bound = true;
        // "new end" is still pending in the editor at this point. Joining has to commit it to the
        // end text before the right half disappears, or the edit would be lost.
        f.commands->SplitJoin();
        QVERIFY(!f.table.IsSplit(1));
        QVERIFY(!f.table.IsBound(1));
        QCOMPARE(f.table.GetSourceEnd(1), QByteArray("new end"));
        QCOMPARE(f.At(), QStringLiteral("0,1,whole"));
        QCOMPARE(f.editor->geometry(), cell);
        // Split again: the end text is back.
        f.commands->SplitJoin();
        f.Click(0, 1, Part::Right);
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("new end"));
    }

    void splitWithoutTheEditorWorksOnTheCurrentRow()
    {
        GridFixture f(Numbered(3));
        f.Click(1, 2);
        f.grid->CloseEditor();
        f.commands->SplitJoin();
        QVERIFY(f.table.IsSplit(2));
        QCOMPARE(f.At(), QStringLiteral("0,2,left"));
        f.grid->CloseEditor();
        // The split left the editor on column 0, so the current cell is put back on column 1 to
        // show that a join, unlike a split, keeps to the current column.
        f.grid->SetCurrentCell(1, 2);
        f.commands->SplitJoin(); // join: back on the current column
        QVERIFY(!f.table.IsSplit(2));
        QCOMPARE(f.At(), QStringLiteral("1,2,whole"));
    }

    // ----------------------------------------------------------------- clipboard

    void clipboardCommandsActOnTheEditorsText()
    {
        GridFixture f(Texts{{"hello world", "b"}});
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A marker text: if Cut or Copy wrote to the clipboard with nothing selected, it would be
        // gone.
        clipboard->setText(QStringLiteral("before"));
        f.Click(0, 1);
        SetCaret(*f.editor, 5, 5);
        f.commands->Cut(); // nothing selected: nothing happens
        f.commands->Copy();
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("hello world"));
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        f.commands->Paste(); // at the caret
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("hellobefore world"));
        // The caret ends up behind the pasted text: 5 plus the 6 characters of "before" is 11.
        QCOMPARE(f.editor->textCursor().position(), 11);

        SetCaret(*f.editor, 0, 5);
        f.commands->Cut();
        QCOMPARE(clipboard->text(), QStringLiteral("hello"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("before world"));
        QCOMPARE(f.editor->textCursor().position(), 0);

        // Positions 7 to 12 hold "world" in "before world", and the pasted "hello" takes its
        // place.
        SetCaret(*f.editor, 7, 12);
        f.commands->Paste(); // over the selection
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("before hello"));
        QCOMPARE(f.table.GetSource(1), QByteArray("hello world")); // the table waits for a commit

        clipboard->setText(QStringLiteral("two\nlines"));
        f.commands->SelectAll();
        f.commands->Paste();
        QCOMPARE(f.editor->CurrentBytes(), QByteArray("two\nlines"));
        QCOMPARE(f.editor->blockCount(), 2);
        f.commands->SelectAll();
        QCOMPARE(f.editor->textCursor().selectionStart(), 0);
        // Qt's selected text separates blocks with U+2029, so the copy has to turn that into a
        // plain line feed for other programs.
        f.commands->Copy();
        QCOMPARE(clipboard->text(), QStringLiteral("two\nlines"));
    }

    // ----------------------------------------------------------------- row state

    void rowStateFollowsTheEditor()
    {
        GridFixture f(Numbered(2));
        // The spy is set up before the first click, so the signal from opening the editor is
        // counted as well.
        QSignalSpy changes(f.commands, &TGridCommands::RowStateChanged);
        f.Click(0, 1);
        QCOMPARE(f.commands->CurrentRow(), 1);
        QVERIFY(!f.commands->CurrentRowState().empty);
        const int afterOpen = int(changes.size());
        // Opening may signal more than once, so the later checks compare against the count reached
        // here and not against a fixed number.
        QVERIFY(afterOpen >= 1);
        f.Click(0, 3);
        QVERIFY(f.commands->CurrentRowState().empty);
        QVERIFY(changes.size() > afterOpen);
        const int onEmpty = int(changes.size());
        f.Type(QStringLiteral("x"));
        // The state counts what stands in the editor: one typed character makes the row non-empty,
        // with no commit key pressed.
        QVERIFY(!f.commands->CurrentRowState().empty);
        QVERIFY(changes.size() > onEmpty);
        const int typed = int(changes.size());
        f.Type(QStringLiteral("yz")); // the state stays: no signal
        QCOMPARE(int(changes.size()), typed);
        f.grid->CloseEditor();
        // Once the editor is closed, the current row comes from the grid's current cell.
        f.grid->SetCurrentCell(0, 2);
        QCOMPARE(f.commands->CurrentRow(), 2);
    }

    // ----------------------------------------------------------------- pop-up menu

    void popupMenuCopiesTheEditAndReplacementsMenus()
    {
        GridFixture f(Numbered(2));
        QMenu edit;
        edit.setObjectName(QStringLiteral("Edit1"));
        QAction* cut = AddItem(&edit, "Cut1", QStringLiteral("Cu&t"));
        cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        QMenu replacements;
        replacements.setObjectName(QStringLiteral("Replacements1"));
        QAction* regexp = AddItem(&replacements, "mnuAssumeRegExp", QStringLiteral("&Assume RegExp"));
        regexp->setCheckable(true);
        regexp->setChecked(true);
        QMenu* rows = replacements.addMenu(QStringLiteral("&Rows"));
        rows->setObjectName(QStringLiteral("Rows1"));
        QAction* add = AddItem(rows, "Add1", QStringLiteral("&Add Line"));
        rows->addSeparator();
        // This caption is not copied as it stands. The copy reads &Join while the current row is
        // split and &Split otherwise.
        AddItem(rows, "JoinSplitMenu", QStringLiteral("&Join - Split"));
        AddItem(rows, "RowInterline", QStringLiteral("&Bound"))->setEnabled(false);
        int adds = 0, updates = 0;
        connect(add, &QAction::triggered, this, [&] { ++adds; });

        TGridMenu* menu = f.grid->Menu();
        QCOMPARE(menu->objectName(), QStringLiteral("RGridMenu"));
        menu->SetSourceMenus(&edit, &replacements);
        menu->SetUpdateHandler([&] { ++updates; });
        f.table.SetSplit(1, true);
        f.Click(0, 1, Part::Left);
        // Built twice in a row to show that a rebuild replaces the items and doesn't add to them.
        // The update handler runs once for each build.
        menu->Rebuild();
        menu->Rebuild();
        QCOMPARE(updates, 2);
        // The shortcut is shown as caption text behind a tab, in the platform's own notation. The
        // unnamed separator stands between the two source menus; the one inside Rows is a copy,
        // and its source has no name, so just the prefix remains.
        const QStringList expected = {
            QStringLiteral("Cu&t\t") + QKeySequence(Qt::CTRL | Qt::Key_X).toString(QKeySequence::NativeText)
                + QStringLiteral(" <MergedCut1>"),
            QStringLiteral("- <>"),
            QStringLiteral("&Assume RegExp <MergedmnuAssumeRegExp> checked"),
            QStringLiteral("&Rows <MergedRows1>"),
            QStringLiteral("  &Add Line <MergedAdd1>"),
            QStringLiteral("  - <Merged>"),
            QStringLiteral("  &Join <MergedJoinSplitMenu>"),
            QStringLiteral("  &Bound <MergedRowInterline> off"),
        };
        QCOMPARE(Listing(menu), expected);
        QCOMPARE(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size() >= 1, true);

        // A copy's click is the source item's click.
        menu->findChild<QMenu*>(QStringLiteral("MergedRows1"))->actions().first()->trigger();
        QCOMPARE(adds, 1);

        // The right button on the grid shows it, rebuilt for the row now current.
        f.Click(0, 2, Part::Whole, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(updates, 3);
        QVERIFY(Listing(menu).contains(QStringLiteral("  &Split <MergedJoinSplitMenu>")));
        QCOMPARE(f.At(), QStringLiteral("0,2,whole"));
        menu->hide();
    }

    void popupMenuFindsTheWindowsMenusByName()
    {
        QMainWindow window;
        QMenu* replacements = window.menuBar()->addMenu(QStringLiteral("&Replacements"));
        replacements->setObjectName(QStringLiteral("Replacements1"));
        QMenu* rows = replacements->addMenu(QStringLiteral("&Rows"));
        rows->setObjectName(QStringLiteral("Rows1"));
        AddItem(rows, "JoinSplitMenu", QStringLiteral("&Join - Split"));
        // The Edit menu hangs in a separate menu owned by the window and not in the menu bar, so a
        // search of the menu bar alone would miss it.
        auto* editMenu = new QMenu(&window);
        QMenu* edit = editMenu->addMenu(QStringLiteral("&Edit"));
        edit->setObjectName(QStringLiteral("Edit1"));
        AddItem(edit, "SelectAll1", QStringLiteral("Select &All"));
        int replacementsOpened = 0, rowsOpened = 0;
        // The menus are never opened on screen. The counts show that a rebuild raises aboutToShow
        // on the source menu and its sub-menu, which gives their handlers a chance to bring the
        // items up to date before they are copied.
        connect(replacements, &QMenu::aboutToShow, this, [&] { ++replacementsOpened; });
        connect(rows, &QMenu::aboutToShow, this, [&] { ++rowsOpened; });

        ScriptedHost host;
        RunFlags flags;
        TCurrentFiles files;
        TReplTable table;
        table.ClearTable();
        auto* grid = new TStringDropGrid(table, host, flags, files);
        // The grid has to be inside the window before Rebuild(), because no source menus are set
        // and they are found by object name through the window.
        window.setCentralWidget(grid);
        grid->Menu()->Rebuild();
        QCOMPARE(replacementsOpened, 1);
        QCOMPARE(rowsOpened, 1);
        // The extra parentheses keep the macro from taking the commas in the braces as further
        // arguments.
        QCOMPARE(Listing(grid->Menu()), (QStringList{QStringLiteral("Select &All <MergedSelectAll1>"),
                                                     QStringLiteral("- <>"), QStringLiteral("&Rows <MergedRows1>"),
                                                     QStringLiteral("  &Split <MergedJoinSplitMenu>")}));
    }

    void theEditorsContextMenuIsTheGridMenu()
    {
        GridFixture f(Numbered(1));
        QMenu edit;
        AddItem(&edit, "Copy1", QStringLiteral("&Copy"));
        // One source menu may be null. The listing below then has neither its items nor a
        // separator.
        f.grid->Menu()->SetSourceMenus(&edit, nullptr);
        f.Click(0, 1);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), f.editor->mapToGlobal(QPoint(3, 3)));
        // Sent to the viewport, the child widget of a scroll area that receives mouse input, as a
        // real right click would be.
        QCoreApplication::sendEvent(f.editor->viewport(), &event);
        QTRY_VERIFY(f.grid->Menu()->isVisible());
        QCOMPARE(Listing(f.grid->Menu()), QStringList{QStringLiteral("&Copy <MergedCopy1>")});
        f.grid->Menu()->hide();
    }

    // ----------------------------------------------------------------- loaders

    void loadersSplitThroughTheGrid()
    {
        GridFixture f(Numbered(2));
        f.Click(1, 1);
        // The call toggles: the first splits row 2 and brings the editor over from row 1 to its
        // left half, and the second joins the row again. The texts must be the same at the end.
        f.grid->SplitRowCommand(f.table, 2);
        QVERIFY(f.table.IsSplit(2));
        QCOMPARE(f.At(), QStringLiteral("0,2,left"));
        f.grid->SplitRowCommand(f.table, 2);
        QVERIFY(!f.table.IsSplit(2));
        f.grid->HideEditor();
        QVERIFY(!f.editor->isVisible());
        QCOMPARE(Rows(f.table), QStringLiteral("s1 | t1\ns2 | t2\n|"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here.
QTEST_MAIN(TestGridRowCommands)
#include "tst_gridrowcommands.moc"
