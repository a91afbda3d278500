/*
 * Tests the replacement grid together with the editor that opens on its cells, mainly through
 * GridFixture. Row 0 is the header, texts start at row 1, and an empty row follows the last text.
 * Typed text stays in the editor until a move to another cell, Escape, scrolling the row away or a
 * table operation stores it; moving on also removes rows left empty, which renumbers those below.
 * Tests click or type and then compare the editor's place, its text and the table's bytes. Drops
 * are sent as events and load later, from the event loop.
 */
#include "GridTestKit.h"

#include "containers/ContainerContext.h"
#include "formats/ContainerFields.h"
#include "selection/TagTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

using namespace tess;
using namespace tess::test;

namespace {

// The backgrounds that the painting test looks for: navy for the header, silver for ordinary
// cells, gray for a disabled row.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGray(0x80, 0x80, 0x80);

// A table whose second row is split (its source end "e").
Texts MovesRows()
{
    // The split isn't made here: a test has to call SplitSecondRow() on its fixture before it
    // clicks, since the halves decide where the editor opens.
    return {{"a", "b"}, {"c", "d"}, {"f", "g"}};
}

void SplitSecondRow(GridFixture& f)
{
    f.table.SetSourceEnd(2, "e");
    f.table.SetSplit(2, true);
    f.grid->viewport()->update();
}

// The editor's rectangle in the grid's viewport for a one-line text.
QRect ExpectedEditorRect(const TStringDropGrid& grid, int col, int row, Part part)
{
    const QRect cell = grid.CellRect(col, row);
    // The column just left of the middle is the dividing line and belongs to neither half. For a
    // cell at 0 with width 197 the middle is 98: the left half covers 0 to 96, the line is at 97
    // and the right half covers 98 to 196, so an odd pixel goes to the right.
    const int middle = cell.left() + cell.width() / 2;
    switch (part) {
    case Part::Left: return QRect(cell.left(), cell.top(), middle - 1 - cell.left(), cell.height());
    case Part::Right: return QRect(middle, cell.top(), cell.left() + cell.width() - middle, cell.height());
    case Part::Whole: break;
    }
    return cell;
}

// The top of a text line of the editor, in the grid's viewport.
int LineTopInGrid(const TSpaceMemo& editor, int block)
{
    // The cursor stands at the start of the block, so this is the top of its first line.
    // cursorRect() answers in the editor's viewport; mapping to the editor's parent gives
    // coordinates that compare with CellRect().
    QTextCursor cursor(editor.document()->findBlockByNumber(block));
    return editor.viewport()->mapTo(editor.parentWidget(), editor.cursorRect(cursor).topLeft()).y();
}

// Drags a file manager's items over a widget and lets them go; returns
// whether the drag was accepted.
bool DropUrls(QWidget* target, const QList<QUrl>& urls, const QPoint& pos = QPoint(5, 25))
{
    QMimeData mime;
    mime.setUrls(urls);
    // The data carries text besides the file names, so an editor that handled the drop as text
    // would show "dragged".
    mime.setText(QStringLiteral("dragged"));
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Read before the drop goes out. The drop is sent even after a refusal, so code that loads a
    // file without having accepted the drag is caught too.
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The mime data lives on this function's stack, so a handler that loads later must have taken
    // the names out by the time it returns.
    QCoreApplication::sendEvent(target, &drop);
    return accepted;
}

// Records of the container format 1.50: split flag, source, target, end.
QByteArray Record150(int split, const QByteArray& source, const QByteArray& target, const QByteArray& end)
{
    // Lengths count bytes and come before their text. With "|" for the separator byte,
    // Record150(1, "c", "d", "e") gives |1|1|c1|d1|e, and an empty end is written as 0| with
    // nothing after it.
    const QByteArray sep(1, char(0xBF));
    auto field = [&](const QByteArray& text) { return QByteArray::number(text.size()) + sep + text; };
    return sep + QByteArray::number(split) + sep + field(source) + field(target) + field(end);
}

} // namespace

class TestStringDropGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ----------------------------------------------------------------- layout

    void columnWidthsFollowTheClientWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 120;
        QTest::newRow("even") << 420;
        QTest::newRow("odd") << 641;
    }
    void columnWidthsFollowTheClientWidth()
    {
        QFETCH(int, width);
        GridFixture f(Texts{{"a", "b"}});
        f.grid->resize(width, 150);
        // The columns share the width left after 25 pixels, and the division drops an odd pixel: a
        // contents width of 120 gives 95 / 2 = 47 for each.
        const int expected = (f.grid->contentsRect().width() - 25) / 2;
        QCOMPARE(f.grid->ColWidth(0), expected);
        QCOMPARE(f.grid->ColWidth(1), expected);
        // The extra pixel is the grid line between the columns. Rows work the same way: 16 pixels
        // of cell and 1 of line make the step of 17.
        QCOMPARE(f.grid->CellRect(1, 1).left(), expected + 1);
        QCOMPARE(f.grid->CellRect(0, 2).top(), 2 * 17);
        // A visible editor follows the new width.
        f.Click(1, 1);
        f.grid->resize(width + 60, 150);
        // The click came before the resize, so the editor has to be moved along with its cell.
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 1));
    }

    void paintsHeaderRowsAndSplitCells()
    {
        GridFixture f(Texts{{"abc", "def"}, {"ghi", "jkl"}, {"mno", "pqr"}});
        f.table.Row(2).Disabled = true;
        // Row 1 stays plain, row 2 tests that a disabled row is gray, and row 3 is split but
        // enabled, so its halves must be silver.
        SplitSecondRow(f); // row 2: split and disabled
        f.table.SetSplit(3, true);
        f.table.SetSourceEnd(3, "end");
        const QImage image = f.grid->viewport()->grab().toImage();
        auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };

        const QRect header = f.grid->CellRect(1, 0);
        QCOMPARE(at(header.right() - 2, header.top() + 3), kNavy);
        const QRect row1 = f.grid->CellRect(0, 1);
        // Sampled near the right edge, where the short texts don't reach, so that the background
        // is read and not a letter.
        QCOMPARE(at(row1.right() - 2, row1.top() + 8), kSilver);
        QCOMPARE(at(row1.right() - 2, row1.bottom() + 1), QColor(Qt::black)); // grid line below
        QCOMPARE(at(row1.right() + 1, row1.top() + 8), QColor(Qt::black));    // grid line right
        const QRect row2 = f.grid->CellRect(1, 2);
        QCOMPARE(at(row2.right() - 2, row2.top() + 8), kGray);

        // The split source of row 3: a black line at its middle, both halves silver.
        const QRect row3 = f.grid->CellRect(0, 3);
        const int middle = row3.left() + row3.width() / 2;
        QCOMPARE(at(middle - 1, row3.top() + 8), QColor(Qt::black));
        // Sampled 14 pixels down, just below the 13-pixel strip searched for letters further on;
        // the right half's text begins right beside the line.
        QCOMPARE(at(middle - 3, row3.top() + 14), kSilver);
        QCOMPARE(at(middle + 1, row3.top() + 14), kSilver);
        // Outside the two columns the grid shows its background only.
        const int beyond = f.grid->CellRect(1, 1).right() + 4;
        if (beyond < image.width())
            QCOMPARE(at(beyond, row1.top() + 8), kSilver);

        // Texts are drawn: dark pixels in the data cells, white ones in the header.
        auto count = [&](const QRect& area, auto test) {
            // Counting pixels of a certain lightness proves that text was drawn without depending
            // on the font. The threshold of 5 ignores stray pixels, and the areas avoid the grid
            // lines.
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += test(at(x, y)) ? 1 : 0;
            return n;
        };
        QVERIFY(count(QRect(row1.left() + 2, row1.top() + 1, 20, 13), [](QColor c) { return c.lightness() < 100; }) > 5);
        QVERIFY(count(QRect(middle + 2, row3.top() + 1, 20, 13), [](QColor c) { return c.lightness() < 100; }) > 5);
        QVERIFY(count(f.grid->CellRect(0, 0), [](QColor c) { return c.lightness() > 200; }) > 5);
    }

    // ----------------------------------------------------------------- mouse

    void splitHalvesOpenHalfEditors_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("text");
        QTest::newRow("source left") << 0 << int(Part::Left) << "start";
        QTest::newRow("source right") << 0 << int(Part::Right) << "finish";
        QTest::newRow("target left") << 1 << int(Part::Left) << "to";
        QTest::newRow("target right") << 1 << int(Part::Right) << "to end";
    }
    void splitHalvesOpenHalfEditors()
    {
        QFETCH(int, col);
        QFETCH(int, part);
        QFETCH(QString, text);
        GridFixture f(Texts{{"x", "y"}, {"start", "to"}});
        f.table.SetSourceEnd(2, "finish");
        f.table.SetTargetEnd(2, "to end");
        f.table.SetSplit(2, true);
        // With Bound set, the split covers the target cell as well. The rows of the key tests are
        // split without it, and there the target opens as a whole.
        f.table.Row(2).Bound = true;

        f.Click(col, 2, Part(part));
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.editor->toPlainText(), text);
        QCOMPARE(int(f.editor->EditedPart()), part);
        QCOMPARE(f.editor->geometry(), ExpectedEditorRect(*f.grid, col, 2, Part(part)));
        // The text stands where the grid drew it: one pixel below the cell's top.
        QCOMPARE(LineTopInGrid(*f.editor, 0), f.grid->CellRect(col, 2).top() + 1);
        // Opening a cell selects its text, so the first letter typed replaces it. Tests that want
        // to add text press End first.
        QCOMPARE(f.editor->textCursor().selectedText(), text);
    }

    void unsplitCellGetsAnEditorExactlyOnIt()
    {
        GridFixture f(Texts{{"alpha", "beta"}, {"gamma", "delta"}});
        f.Click(1, 2);
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 2));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("delta"));
        // The click must hand over the keyboard as well as place the editor, and the grid's
        // current cell has to follow.
        QVERIFY(f.editor->hasFocus());
        QCOMPARE(f.grid->CurrentRow(), 2);
        QCOMPARE(f.grid->CurrentCol(), 1);
    }

    void theFirstCellOpensBeforeTheGridShows()
    {
        // The table, host, flags and files are declared before the window. The grid is the
        // window's child and refers to them, so it must be destroyed first.
        ScriptedHost host;
        RunFlags flags;
        TCurrentFiles files;
        TReplTable table;
        QWidget window;
        auto* grid = new TStringDropGrid(table, host, flags, files, &window);
        table.ClearTable();
        table.SetSource(1, "first");
        // The window's start-up opens the editor while nothing is shown or
        // laid out yet.
        grid->resize(60, 20);
        grid->PlaceEditorOnFirstCell();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(400, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(grid->Editor()->isVisible());
        QCOMPARE(grid->Editor()->toPlainText(), QStringLiteral("first"));
        QCOMPARE(grid->Editor()->geometry(), grid->CellRect(0, 1));
        // Three records: the header, the row "first" and an empty row, so opening the editor this
        // early added nothing extra.
        QCOMPARE(table.RecordCount(), 3);
    }

    void clickOnTheEditedCellKeepsTheSelection()
    {
        GridFixture f(Texts{{"hello", "world"}});
        f.Click(0, 1);
        QTextCursor cursor = f.editor->textCursor();
        cursor.setPosition(1);
        // Positions 1 to 3 of "hello" select "el", a partial selection that a reopened cell would
        // replace with the whole text.
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        f.editor->setTextCursor(cursor);
        f.Type(QString()); // nothing typed
        // Calls the grid's handler directly, because the editor covers the cell and a real click
        // there would reach the editor instead.
        f.grid->CellMouseDown(f.PointIn(0, 1), Qt::LeftButton);
        QCOMPARE(f.editor->textCursor().selectedText(), QStringLiteral("el"));
        f.editor->EditCell(0, 1);
        QCOMPARE(f.editor->textCursor().selectedText(), QStringLiteral("el"));
        // Another cell: its whole text selected.
        f.Click(1, 1);
        QCOMPARE(f.editor->textCursor().selectedText(), QStringLiteral("world"));
    }

    void clicksOutsideTheDataCellsDoNothing()
    {
        GridFixture f(Texts{{"a", "b"}});
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // header
        QVERIFY(!f.editor->isVisible());
        // Header, text row and empty row take 3 * 17 = 51 pixels, so y = 56 is below them.
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 17 * 3 + 5)); // below the last row
        QVERIFY(!f.editor->isVisible());
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(f.grid->CellRect(1, 1).right() + 3, 20)); // right of the columns
        // Three pixels past the second column is still inside the grid, in the strip that the
        // column widths leave free.
        QVERIFY(!f.editor->isVisible());
    }

    void clickBelowARowTheTidyRemovesOpensTheClickedRow()
    {
        GridFixture f(Texts{{"a", ""}, {"b", "b2"}, {"c", "c2"}});
        f.Click(0, 1);
        f.Retype(QString()); // row 1 is now empty, but kept while edited
        QCOMPARE(f.table.RecordCount(), 5);
        // The click hits row 3, but leaving row 1 removes it, and the clicked text moves up to row
        // 2. The editor must follow the text, not the number: keeping 3 would open the empty last
        // row.
        f.Click(1, 3);
        QCOMPARE(Rows(f.table), QStringLiteral("b | b2\nc | c2\n|"));
        QCOMPARE(f.At(), QStringLiteral("1,2,whole"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("c2"));
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(1, 2));
        QCOMPARE(f.editor->textCursor().selectedText(), QStringLiteral("c2"));
    }

    void hoverShowsHeaderHintsAndContainerName()
    {
        GridFixture f(Texts{{"a", "b"}});
        f.files.gridContainer = QStringLiteral("/some/where/grid.rpl");
        auto move = [&](const QPoint& pos) {
            // A known text is put in first, so that the empty status checked afterwards shows that
            // the move really cleared it.
            f.host.SetStatusText(0, QStringLiteral("Ready."));
            QMouseEvent event(QEvent::MouseMove, QPointF(pos), f.grid->viewport()->mapToGlobal(QPointF(pos)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.grid->viewport(), &event);
        };
        move(QPoint(5, 5));
        QCOMPARE(f.grid->Hint(), QStringLiteral("enter text you wish to replace"));
        QCOMPARE(f.host.status(0), QString());
        // The status shows the bare file name, without its folder.
        QCOMPARE(f.host.status(1), QStringLiteral("grid.rpl"));
        move(QPoint(f.grid->CellRect(1, 0).left() + 5, 5));
        QCOMPARE(f.grid->Hint(), QStringLiteral("enter text you wish to replace with"));
        // Both names are set now, and the full container takes precedence over the grid's own.
        f.files.fullContainer = QStringLiteral("/else/state.xpl");
        move(f.PointIn(0, 1));
        QCOMPARE(f.grid->Hint(), QString());
        QCOMPARE(f.host.status(0), QString());
        QCOMPARE(f.host.status(1), QStringLiteral("state.xpl"));
        f.files = {};
        move(f.PointIn(0, 1));
        QCOMPARE(f.host.status(1), QString());
    }

    // ----------------------------------------------------------------- editor size

    void editorGrowsWithItsLines()
    {
        GridFixture f(Texts{{"1\r\n2\r\n3\r\n4\r\n5", "x"}});
        f.Click(0, 1);
        const int lh = f.editor->LineHeight();
        const QRect cell = f.grid->CellRect(0, 1);
        QCOMPARE(f.editor->blockCount(), 5);
        // The first line fits into the cell, and each further line adds one line height: five
        // lines need 4 * lh on top of the cell.
        QCOMPARE(f.editor->geometry(), QRect(cell.left(), cell.top(), cell.width(), 4 * lh + cell.height()));
        // The measured line height is the one the editor lays its lines out with.
        QCOMPARE(LineTopInGrid(*f.editor, 0), cell.top() + 1);
        // Compares the measured height with the real distance between the first and fifth line. A
        // small error per line would add up here and cut off or uncover text.
        QCOMPARE(LineTopInGrid(*f.editor, 4) - LineTopInGrid(*f.editor, 0), 4 * lh);
        // Typing a line break adds a line.
        f.Key(Qt::Key_End, Qt::ControlModifier);
        f.Key(Qt::Key_Return);
        QCOMPARE(f.editor->height(), 5 * lh + cell.height());
        // The loaded text has CR LF line ends, so the typed break is stored as CR LF too.
        QCOMPARE(f.editor->CurrentBytes(), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n"));
    }

    void editorGrowsUpwardNearTheBottomAndStaysInTheGrid()
    {
        Texts rows;
        for (int i = 1; i <= 20; ++i)
            rows.append({"row" + QByteArray::number(i), "t"});
        GridFixture f(rows);
        const int visible = f.grid->VisibleRowCount();
        // Five lines have to fit above the bottom row for the upward growth below; fewer rows
        // would test the limit instead.
        QVERIFY(visible >= 6);
        const int row = visible; // the last wholly visible row
        // The long text goes into the last wholly visible row, where there is no room to grow
        // downward.
        f.table.SetSource(row, "1\r\n2\r\n3\r\n4\r\n5");
        f.Click(0, row);
        // The editor makes room by growing up over the rows above; the grid itself must not
        // scroll.
        QCOMPARE(f.grid->TopRow(), 1);
        const int lh = f.editor->LineHeight();
        QCOMPARE(f.editor->height(), 4 * lh + 16);
        QCOMPARE(f.editor->geometry().bottom() + 1, f.grid->GridHeight());
        QVERIFY(f.editor->y() < f.grid->CellRect(0, row).top());
        // Over the rows it covers, no grid line shows through its margins.
        const QImage image = f.grid->viewport()->grab().toImage();
        const QColor base = f.editor->palette().color(QPalette::Base);
        for (int y = f.editor->y(); y <= f.editor->geometry().bottom(); ++y) {
            // The two leftmost pixel columns are the editor's margin, where the lines of the
            // covered rows would show if it weren't painted.
            for (int x = f.editor->x(); x < f.editor->x() + 2; ++x)
                QCOMPARE(QColor(image.pixel(x, y)), base);
        }

        // Far more lines than the grid holds: as many as fit, never beyond it.
        QByteArray many = "0";
        // Together with the leading "0" this makes 40 lines.
        for (int i = 1; i < 40; ++i)
            many += "\r\n" + QByteArray::number(i);
        f.table.SetSource(1, many);
        f.Click(0, 1);
        QVERIFY(f.editor->height() <= f.grid->GridHeight());
        // With the check before, this pins the height to within one line of the grid's. With lines
        // of 13 pixels and a grid of 140, 16 + 9 * 13 = 133 passes, while one line more or less
        // would not.
        QVERIFY(f.editor->height() > f.grid->GridHeight() - lh);
        // An editor this tall starts above its own cell and rests on the lower edge of the grid.
        QCOMPARE(f.editor->y(), f.grid->GridHeight() - f.editor->height());
        QCOMPARE(f.editor->y() >= 0, true);
    }

    // ----------------------------------------------------------------- keys

    void ctrlArrowsMoveTheEditor_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("text");
        // Left and right walk source, right half and target in order, without leaving the row. Up
        // and down keep the column and enter a split source at its left half. At the edges the
        // editor stays where it is.
        const int W = int(Part::Whole), L = int(Part::Left), R = int(Part::Right);
        // clang-format off
        QTest::newRow("up on row 1") << 0 << 1 << W << int(Qt::Key_Up) << "0,1,whole" << "a";
        QTest::newRow("up onto a split row") << 0 << 3 << W << int(Qt::Key_Up) << "0,2,left" << "c";
        QTest::newRow("down onto a split row") << 0 << 1 << W << int(Qt::Key_Down) << "0,2,left" << "c";
        // Row 4 is the empty row after the three texts, and there is nothing below it to move to.
        QTest::newRow("down on the last row") << 0 << 4 << W << int(Qt::Key_Down) << "0,4,whole" << "";
        QTest::newRow("down from a target") << 1 << 1 << W << int(Qt::Key_Down) << "1,2,whole" << "d";
        QTest::newRow("right from a source") << 0 << 1 << W << int(Qt::Key_Right) << "1,1,whole" << "b";
        QTest::newRow("right from a left half") << 0 << 2 << L << int(Qt::Key_Right) << "0,2,right" << "e";
        QTest::newRow("right from a right half") << 0 << 2 << R << int(Qt::Key_Right) << "1,2,whole" << "d";
        QTest::newRow("right from a target") << 1 << 1 << W << int(Qt::Key_Right) << "1,1,whole" << "b";
        // Coming from the right, the nearer half opens, not the left one that up and down choose.
        QTest::newRow("left from a split row's target") << 1 << 2 << W << int(Qt::Key_Left) << "0,2,right" << "e";
        QTest::newRow("left from a target") << 1 << 1 << W << int(Qt::Key_Left) << "0,1,whole" << "a";
        QTest::newRow("left from a right half") << 0 << 2 << R << int(Qt::Key_Left) << "0,2,left" << "c";
        QTest::newRow("left from a source") << 0 << 1 << W << int(Qt::Key_Left) << "0,1,whole" << "a";
        // clang-format on
    }
    void ctrlArrowsMoveTheEditor()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, part);
        QFETCH(int, key);
        QFETCH(QString, at);
        QFETCH(QString, text);
        GridFixture f(MovesRows());
        SplitSecondRow(f);
        f.Click(col, row, Part(part));
        f.Key(key, Qt::ControlModifier);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), at);
        QCOMPARE(f.editor->toPlainText(), text);
        // Uses the place the editor reports after the key, so the rectangle is checked for the
        // cell it arrived in.
        QCOMPARE(f.editor->geometry(), ExpectedEditorRect(*f.grid, f.editor->Col(), f.editor->Row(), f.editor->EditedPart()));
        // Rows() prints source / end | target, with [S] for a split row. Moving alone must neither
        // change a text nor remove a row, so the trailing empty row is still there.
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nc / e | d [S]\nf | g\n|"));
    }

    void ctrlArrowsStoreTheTextAndTidy()
    {
        GridFixture f(Texts{{"a", "b"}, {"x", ""}, {"c", "d"}});
        f.Click(0, 1);
        // The click has selected "a", so the typed letter replaces it.
        f.Type(QStringLiteral("A"));
        f.Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f.table.GetSource(1), QByteArray("A"));
        // An emptied row in the middle goes; its number then names the next row.
        f.Retype(QString());
        // Row 2 has no target, so clearing its source empties it. The move down aims at row 3, the
        // removal turns that into row 2, and the editor has to open there on "c".
        f.Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(Rows(f.table), QStringLiteral("A | b\nc | d\n|"));
        QCOMPARE(f.At(), QStringLiteral("0,2,whole"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("c"));
    }

    void ctrlEnterMovesOn_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("at");
        const int W = int(Part::Whole), L = int(Part::Left), R = int(Part::Right);
        // From the last row there is no next source, so the editor goes back to the source of the
        // same row instead of leaving the grid.
        QTest::newRow("target of the last row") << 1 << 4 << W << "0,4,whole";
        QTest::newRow("target to the next source") << 1 << 1 << W << "0,2,left";
        QTest::newRow("source to its target") << 0 << 1 << W << "1,1,whole";
        // From a left half the key neither moves on nor types: the editor stays and its text gets
        // no line break.
        QTest::newRow("left half stays") << 0 << 2 << L << "0,2,left";
        QTest::newRow("right half to the target") << 0 << 2 << R << "1,2,whole";
    }
    void ctrlEnterMovesOn()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, part);
        QFETCH(QString, at);
        GridFixture f(MovesRows());
        SplitSecondRow(f);
        f.Click(col, row, Part(part));
        f.Key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), at);
        // Ctrl+Enter must not reach the text as an ordinary Enter, which would type a break.
        QVERIFY(!f.editor->toPlainText().contains(QLatin1Char('\n')));
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nc / e | d [S]\nf | g\n|"));
    }

    // Enter types the platform's line break; a text that already has CR LF
    // line ends keeps that style, so a loaded Windows text stays whole.
    void typedLineBreaks_data()
    {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("new text") << QByteArray() << QByteArray("\nx");
        QTest::newRow("one line") << QByteArray("first") << QByteArray("first\nx");
        QTest::newRow("LF lines") << QByteArray("a\nb") << QByteArray("a\nb\nx");
        QTest::newRow("CR LF lines") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\nx");
    }
    void typedLineBreaks()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(QByteArray, expected);
        GridFixture f(Texts{{"s", "t"}});
        f.table.SetTarget(1, loaded);
        f.Click(1, 1);
        // Opening the cell selected its text, and a break typed now would replace it; Ctrl+End
        // puts the caret behind it first.
        f.Key(Qt::Key_End, Qt::ControlModifier);
        f.Key(Qt::Key_Return);
        f.Type(QStringLiteral("x"));
        // Escape stores the text but leaves the editor open, so the table can be read right after
        // it.
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.table.GetTarget(1), expected);
        // Loading the next text forgets the style of the last one.
        f.Click(0, 1);
        f.Key(Qt::Key_End, Qt::ControlModifier);
        f.Key(Qt::Key_Return);
        f.Type(QStringLiteral("y"));
        // After the CR LF row this must still give a plain LF: the line style belongs to the
        // loaded text, not to the editor.
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.table.GetSource(1), QByteArray("s\ny"));
    }

    // A click that opens no cell takes no keys from the editor.
    void clickOutsideTheCellsKeepsTyping_data()
    {
        QTest::addColumn<bool>("header");
        QTest::newRow("header") << true;
        QTest::newRow("below the rows") << false;
    }
    void clickOutsideTheCellsKeepsTyping()
    {
        QFETCH(bool, header);
        GridFixture f(Texts{{"a", "b"}});
        f.window.activateWindow();
        // Without an active window focusWidget() is null, and the focus check below would fail for
        // the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Click(0, 1);
        f.Key(Qt::Key_End);
        // The lower point is 3 pixels above the viewport's bottom edge. The check that follows
        // makes sure that no cell is there, in case the fixture's size changes.
        const QPoint point = header ? f.grid->CellRect(0, 0).center()
                                    : QPoint(10, f.grid->viewport()->height() - 3);
        QVERIFY(header || !f.grid->CellAt(point));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.editor));
        // Typed into whatever has the focus, as a user would, so keys lost to the grid would leave
        // the cell at "a".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.table.GetSource(1), QByteArray("ac"));
    }

    // Where the designed face is missing, the grid writes in the platform's
    // font, not in a tiny fallback; the editor writes as the grid does.
    void gridFontIsReadable()
    {
        QFont designed(QStringLiteral("MS Sans Serif"));
        designed.setPixelSize(10);
        // QFontInfo names the face that is really used. If it is the one asked for, no replacement
        // takes place and there is nothing to test.
        if (QFontInfo(designed).family() == designed.family())
            QSKIP("the designed face is installed here");
        GridFixture f;
        QCOMPARE(QFontInfo(f.grid->GridFont()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
        QCOMPARE(f.editor->font(), f.grid->GridFont());
    }

    void enterTabAndEscape()
    {
        GridFixture f(Texts{{"a", "b"}});
        f.Click(0, 1);
        f.Key(Qt::Key_End);
        f.Key(Qt::Key_Return);
        // Tab is typed into the text here and must not move the focus to another widget.
        f.Key(Qt::Key_Tab);
        f.Type(QStringLiteral("x"));
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.editor->CurrentBytes(), QByteArray("a\n\tx"));
        QCOMPARE(f.table.GetSource(1), QByteArray("a")); // not yet committed
        // Moves the caret away from the end, so that the check for atEnd() below shows that Escape
        // itself put it there.
        f.Key(Qt::Key_Home, Qt::ControlModifier);
        f.Key(Qt::Key_Escape);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.table.GetSource(1), QByteArray("a\n\tx"));
        QVERIFY(!f.editor->textCursor().hasSelection());
        QVERIFY(f.editor->textCursor().atEnd());
    }

    // A typed letter replaces the one after the caret, but is inserted before a blank, a tab, a
    // line break or the end of the text, so words grow without swallowing what separates them.
    void overwriteReplacesLettersNotBlanks_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("over letters") << QByteArray("ab") << 0 << "xy" << QByteArray("xy");
        QTest::newRow("before a blank") << QByteArray("a b") << 1 << "x" << QByteArray("ax b");
        // "x" and "y" replace "ab"; the caret then stands before the blank, so "z" is inserted and
        // the blank stays.
        QTest::newRow("up to a blank") << QByteArray("ab cd") << 0 << "xyz" << QByteArray("xyz cd");
        // The caret is at the end of the first line. Replacing there would eat the break and join
        // the two lines.
        QTest::newRow("at a line end") << QByteArray("ab\r\ncd") << 2 << "x" << QByteArray("abx\r\ncd");
        QTest::newRow("at the end") << QByteArray("ab") << 2 << "xy" << QByteArray("abxy");
        QTest::newRow("before a tab") << QByteArray("a\tb") << 1 << "x" << QByteArray("ax\tb");
    }
    void overwriteReplacesLettersNotBlanks()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        GridFixture f(Texts{{text, "t"}});
        f.Click(0, 1);
        QTextCursor cursor = f.editor->textCursor();
        cursor.setPosition(caret);
        f.editor->setTextCursor(cursor);
        f.Key(Qt::Key_Insert);
        QVERIFY(f.editor->Overwrite());
        QCOMPARE(f.host.status(1), QStringLiteral("Ovewrite"));
        f.Type(typed);
        QCOMPARE(f.editor->CurrentBytes(), expected);
        // Replaced or inserted, a letter moves the caret on by one.
        QCOMPARE(f.editor->textCursor().position(), caret + int(typed.size()));
        // Insert again: typing inserts.
        f.Key(Qt::Key_Insert);
        QCOMPARE(f.host.status(1), QStringLiteral("Insert"));
        f.editor->setTextCursor(cursor);
        f.Type(QStringLiteral("_"));
        // An inserted "_" makes the text one byte longer; a replacing one would have kept the
        // length.
        QCOMPARE(f.editor->CurrentBytes().size(), expected.size() + 1);
        f.Key(Qt::Key_Insert); // the mode is the editor's, across tests
    }

    void typingIntoTheLastRowOpensANewRow()
    {
        GridFixture f(Texts{{"a", "b"}});
        // The header, one text row and the empty row, which is row 2.
        QCOMPARE(f.table.RecordCount(), 3);
        f.Click(1, 2);
        f.Type(QStringLiteral("n"));
        // The first letter in the empty last row opens a new empty row below it, before anything
        // has been stored.
        QCOMPARE(f.table.RecordCount(), 4);
        QVERIFY(f.table.IsRowEmpty(3));
        QCOMPARE(f.table.GetTarget(2), QByteArray()); // still only in the editor
        f.Key(Qt::Key_Backspace);
        // Emptying the cell takes the extra row away again; the editor must stay on its cell
        // although the table shrinks under it.
        QCOMPARE(f.table.RecordCount(), 3);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), QStringLiteral("1,2,whole"));
    }

    void typingOnTheGridOpensTheEditor()
    {
        GridFixture f(Texts{{"old", "b"}, {"c", "d"}});
        f.Click(1, 2);
        f.Key(Qt::Key_Down, Qt::ControlModifier); // onto the empty last row
        f.grid->CloseEditor();
        QVERIFY(!f.editor->isVisible());
        f.grid->SetCurrentCell(0, 1);
        // The key goes to the grid and not to the editor. It opens the current cell, and the
        // letter replaces "old" instead of being added to it.
        QTest::keyClick(f.grid, Qt::Key_Q);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.At(), QStringLiteral("0,1,whole"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("q"));
        // While the editor shows, keys on the grid type nothing.
        QTest::keyClick(f.grid, Qt::Key_Z);
        // Otherwise one key press could be typed twice, once through the grid and once through the
        // editor.
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("q"));
    }

    void ctrlAltLettersClickEnabledGridButtons()
    {
        GridFixture f(Texts{{"a", "b"}});
        auto* insert = new QPushButton(&f.window);
        // The shortcut has nothing but the object name to find the button by, so the names must
        // match those the grid looks for.
        insert->setObjectName(QStringLiteral("sbRpInsertLine"));
        auto* remove = new QPushButton(&f.window);
        remove->setObjectName(QStringLiteral("SBrpRemove"));
        remove->setEnabled(false);
        int inserts = 0, removes = 0;
        connect(insert, &QPushButton::clicked, this, [&] { ++inserts; });
        connect(remove, &QPushButton::clicked, this, [&] { ++removes; });
        f.Click(0, 1);
        f.Key(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        f.Key(Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
        f.Key(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        // Three shortcuts give a single click: the disabled button isn't clicked, and none of the
        // letters ends up in the text.
        QCOMPARE(inserts, 1);
        QCOMPARE(removes, 0);
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("a"));
    }

    // ----------------------------------------------------------------- scrolling

    void scrollingMovesOrHidesTheEditor()
    {
        Texts rows;
        for (int i = 1; i <= 30; ++i)
            rows.append({"s" + QByteArray::number(i), "t"});
        GridFixture f(rows);
        f.Click(0, 3);
        f.Type(QStringLiteral("typed"));
        // Row 3 is still in view with row 2 on top, so the editor moves with its cell and nothing
        // is stored yet.
        f.grid->SetTopRow(2);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.editor->geometry(), f.grid->CellRect(0, 3));
        QCOMPARE(f.table.GetSource(3), QByteArray("s3"));
        // Now row 3 is above the top row. The editor hides, and the typed text must be stored
        // first or it would be lost.
        f.grid->SetTopRow(4);
        QVERIFY(!f.editor->isVisible());
        QCOMPARE(f.table.GetSource(3), QByteArray("typed"));
        // Scrolled back, the editor stays closed until a cell is clicked.
        f.grid->SetTopRow(1);
        QVERIFY(!f.editor->isVisible());
    }

    void scrollToRow_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("rule");
        QTest::newRow("visible") << 1 << 3 << "unchanged";
        QTest::newRow("above") << 12 << 4 << "top";
        // A row below the view lands second to last, so one more row shows beneath it. With 8
        // visible rows, row 20 needs top row 14, which shows 14 to 21.
        QTest::newRow("below") << 1 << 20 << "second last";
        QTest::newRow("just below") << 5 << 0 << "second last"; // 0: the first row below the visible ones
        // Row 41 is the empty row after 40 texts. It can't be second to last, so the grid scrolls
        // as far as it goes.
        QTest::newRow("last row") << 1 << 41 << "end";
    }
    void scrollToRow()
    {
        QFETCH(int, top);
        QFETCH(int, row);
        QFETCH(QString, rule);
        Texts rows;
        for (int i = 1; i <= 40; ++i)
            rows.append({"s" + QByteArray::number(i), "t"});
        GridFixture f(rows);
        const int visible = f.grid->VisibleRowCount();
        f.grid->SetTopRow(top);
        QCOMPARE(f.grid->TopRow(), top);
        if (row == 0)
            row = top + visible;
        f.grid->ScrollToRow(row);
        if (rule == QLatin1String("unchanged"))
            QCOMPARE(f.grid->TopRow(), top);
        else if (rule == QLatin1String("top"))
            QCOMPARE(f.grid->TopRow(), row);
        else if (rule == QLatin1String("second last"))
            QCOMPARE(f.grid->TopRow() + visible - 2, row);
        else
            QCOMPARE(f.grid->TopRow(), f.grid->MaxTopRow());
        QVERIFY(f.grid->IsRowVisible(row));
        // The header counts as a record: 42 records and 8 visible rows give 34 as the highest top
        // row, which shows 34 to 41.
        QCOMPARE(f.grid->MaxTopRow(), f.table.RecordCount() - visible);
    }

    // ----------------------------------------------------------------- bytes

    void untouchedCellsKeepTheirBytes()
    {
        // The literal is split because a, b and c are hex digits and would be read as part of
        // \xfe. The length is given so that the six bytes are taken as they are.
        const QByteArray odd("\xff\xfe"
                             "abc\x80",
                             6); // not UTF-8
        GridFixture f(Texts{{odd, "x\r\ny"}, {"lone\nfeed", "z"}});
        f.Click(0, 1);
        // Walks through the four cells around both rows without typing. The bytes that aren't
        // UTF-8 can't survive decoding and encoding, so a cell left unedited must not be written
        // back from the editor's text.
        f.Key(Qt::Key_Right, Qt::ControlModifier);
        f.Key(Qt::Key_Down, Qt::ControlModifier);
        f.Key(Qt::Key_Left, Qt::ControlModifier);
        f.Key(Qt::Key_Up, Qt::ControlModifier);
        f.Key(Qt::Key_Escape);
        f.Click(0, 2);
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.table.GetSource(1), odd);
        QCOMPARE(f.table.GetTarget(1), QByteArray("x\r\ny"));
        QCOMPARE(f.table.GetSource(2), QByteArray("lone\nfeed"));
        // An edited text is written back encoded, keeping its CR LF line ends.
        f.Click(1, 1);
        f.Key(Qt::Key_End, Qt::ControlModifier);
        // Sent as a key event with its own text, since the letter lies outside ASCII; the table
        // gets its two UTF-8 bytes.
        QTest::sendKeyEvent(QTest::Click, f.editor, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.table.GetTarget(1), QByteArray("x\r\ny\xc3\xa9"));
    }

    void closingTheEditorForTheTableCommitsIt()
    {
        GridFixture f(Texts{{"a", "b"}, {"c", "d"}});
        f.Click(0, 2);
        f.Retype(QStringLiteral("new"));
        QCOMPARE(f.table.RecordCount(), 4);
        // The operation's first step: commit, close, remove the first empty row.
        f.table.RemoveFirstEmptyRow();
        QVERIFY(!f.editor->isVisible());
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nnew | d"));
        QVERIFY(!f.table.IsRowEmpty(2));
    }

    // ----------------------------------------------------------------- drops

    void dropsLoadOneExistingFile_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("onEditor");
        QTest::addColumn<bool>("loads");
        QTest::newRow("one file") << QStringList{"one.rpl"} << false << true;
        QTest::newRow("one file on the editor") << QStringList{"one.rpl"} << true << true;
        QTest::newRow("two files") << QStringList{"one.rpl", "two.rpl"} << false << false;
        QTest::newRow("two files on the editor") << QStringList{"one.rpl", "two.rpl"} << true << false;
        QTest::newRow("missing file") << QStringList{"gone.rpl"} << false << false;
        QTest::newRow("directory") << QStringList{"folder"} << false << false;
        // The colon makes the test pass this on as a URL; the names without one become paths in
        // the temporary directory.
        QTest::newRow("remote") << QStringList{"http://example.org/one.rpl"} << false << false;
        QTest::newRow("nothing") << QStringList{} << false << false;
    }
    void dropsLoadOneExistingFile()
    {
        QFETCH(QStringList, dropped);
        QFETCH(bool, onEditor);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"one.rpl", "two.rpl", "sentinel.rpl"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

        GridFixture f(Texts{{"a", "b"}});
        QStringList loaded;
        // The handler just notes the name, so the files can be empty: the test is about which
        // drops lead to a load, not about reading them.
        f.grid->SetLoadHandler([&](const QString& name) { loaded.append(name); });
        f.Click(0, 1);
        QWidget* target = onEditor ? f.editor->viewport() : f.grid->viewport();
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls.append(name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(dir.filePath(name)));
        // Whether the drag is accepted must agree with whether it loads, so the pointer doesn't
        // promise a drop that does nothing.
        QCOMPARE(DropUrls(target, urls), loads);

        // A good drop after it shows when the loads have run.
        const QString sentinel = dir.filePath(QStringLiteral("sentinel.rpl"));
        QVERIFY(DropUrls(f.grid->viewport(), {QUrl::fromLocalFile(sentinel)}));
        // Loads run in the order of the drops, so once the sentinel has arrived, a wrong load from
        // the first drop would already be in the list before it.
        QTRY_VERIFY(loaded.contains(sentinel));
        QStringList expected;
        if (loads)
            expected.append(dir.filePath(dropped.first()));
        expected.append(sentinel);
        QCOMPARE(loaded, expected);
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("a")); // the editor took no text
    }

    void dropsAreRefusedWithoutALoader()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("one.rpl")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        GridFixture f;
        // This fixture has neither a load handler nor a container context, so even a single
        // existing file must be refused.
        QVERIFY(!DropUrls(f.grid->viewport(), {QUrl::fromLocalFile(file.fileName())}));
    }

    void droppedContainerIsLoadedIntoTheGrid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.rpl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One plain record and two split ones; the first has an empty end text.
        file.write(ContainerSignature(150) + Record150(0, "a", "b", "") + Record150(1, "c", "d", "e")
                   + Record150(1, "f", "g", "h"));
        file.close();

        GridFixture f(Texts{{"before", "x"}});
        TTagTree tree;
        tree.ClearTree();
        TContainerContext context{f.table, tree, f.host, f.flags, f.files, nullptr, nullptr, nullptr};
        f.grid->SetContainerContext(&context);
        f.Click(1, 1);
        // Text still in the editor belongs to the old table. Storing it during or after the load
        // would write it over a loaded row.
        f.Type(QStringLiteral("typed, never stored"));
        QVERIFY(DropUrls(f.editor->viewport(), {QUrl::fromLocalFile(path)}));
        // The file name is recorded by the load itself, which runs after the drop event has
        // returned, so it is polled.
        QTRY_COMPARE(f.files.gridContainer, path);
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nc / e | d [S]\nf / h | g [S]\n|"));
        QVERIFY(f.editor->isVisible());
        // Loading opens the editor again on the first cell, whatever cell it was on before.
        QCOMPARE(f.At(), QStringLiteral("0,1,whole"));
        QCOMPARE(f.editor->toPlainText(), QStringLiteral("a"));
        // The load has to end its busy state as often as it began it, or the program would go on
        // showing a wait cursor.
        QCOMPARE(f.host.busyDepth, 0);
    }
};

QTEST_MAIN(TestStringDropGrid)
#include "tst_stringdropgrid.moc"
