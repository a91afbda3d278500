#include "containers/ShortCodeChoice.h"

#include "engine/ReplTable.h"
#include "formats/ShortCodeTable.h"
#include "formats/TextCodec.h"

#include "ShortCodeTables.h"

#include <QTest>

using namespace tess;
using namespace tess::test;

// The short-code table a save chooses from the texts of the replacements table.
class TestShortCodeChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildCountsAllTextsOfDataRows();
    void buildOfEmptyTableKeepsStartContents();
    void buildNeverTakesBlankOrControlBytes();
    void buildWithoutTableArgumentSetsTheSharedTable();
};

void TestShortCodeChoice::buildCountsAllTextsOfDataRows()
{
    TReplTable rows;
    rows.AppendRow();
    rows.AppendRow();
    rows.AppendRow();
    rows.SetSource(0, "zzzzzzzzzzzzzzzzzzzz"); // header row: not counted
    rows.SetSource(1, "qqqqqqqq");
    rows.SetSourceEnd(1, "wwwwwww"); // counted on an unsplit row too
    rows.SetTarget(1, "xxxxxx");
    rows.SetTargetEnd(1, "kkkkk");
    rows.SetSource(2, "jjjj\xe9\xe9\xe9!!~"); // the last row counts
    rows.SetTarget(2, "llllllllll");

    TShortCodeTable table;
    BuildShortCodeTable(rows, table);
    // By count; the two places left go to the start letters in their order.
    QCOMPARE(table.AdaptivePart(), QByteArray("lqwxkj\xe9!~e"));
    QCOMPARE(table.Entry(TShortCodeTable::FixedCode), uchar('l'));

    // The built table encodes the row texts in 4 bits a byte.
    QCOMPARE(EncodeText("qqqqqqqq", table).size(), 4 + 2);
}

void TestShortCodeChoice::buildOfEmptyTableKeepsStartContents()
{
    TShortCodeTable table = TableWith("0123456789");
    TReplTable rows;
    rows.AppendRow();
    rows.AppendRow();
    BuildShortCodeTable(rows, table);
    QCOMPARE(table.AdaptivePart(), StartPart);

    TReplTable none;
    BuildShortCodeTable(none, table);
    QCOMPARE(table.AdaptivePart(), StartPart);
}

void TestShortCodeChoice::buildNeverTakesBlankOrControlBytes()
{
    TReplTable rows;
    rows.AppendRow();
    rows.AppendRow();
    rows.SetSource(1, QByteArray(100, ' ') + QByteArray(100, '\r') + QByteArray(100, '\n')
                          + QByteArray(100, '\t') + QByteArray(100, '\x1f') + "!");
    TShortCodeTable table;
    BuildShortCodeTable(rows, table);
    QCOMPARE(table.AdaptivePart(), QByteArray("!etaonirsh"));
}

void TestShortCodeChoice::buildWithoutTableArgumentSetsTheSharedTable()
{
    TShortCodeTable& shared = SharedShortCodeTable();
    const QByteArray saved = shared.AdaptivePart();

    TReplTable rows;
    rows.AppendRow();
    rows.AppendRow();
    rows.SetSource(1, "bbbb");
    BuildShortCodeTable(rows);
    QCOMPARE(shared.Entry(4), uchar('b'));
    QCOMPARE(EncodeText("b").toHex(), QByteArray("4f00"));

    QVERIFY(shared.SetAdaptivePart(saved));
}

QTEST_GUILESS_MAIN(TestShortCodeChoice)
#include "tst_shortcodechoice.moc"
