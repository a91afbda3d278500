/*
 * Checks the conversion between TCellProps rows and tab-separated text, both as a round trip and
 * on hand-written text. The round trip feeds what RowsAsTabText writes to RowsFromTabText, while
 * the two data-driven tests give the reader fixed texts. The reader fills the vector passed to it
 * and returns an empty string on success or one exact message on failure. Rows are compared
 * through Describe, so a field left out of it could differ unnoticed.
 */
#include "containers/TabRows.h"

#include <QTest>

using namespace tess;

namespace {

TCellProps Plain(const QByteArray& source, const QByteArray& target)
{
    TCellProps row;
    row.Source = source;
    row.Target = target;
    return row;
}

// What a comparison needs to see of a row.
QByteArray Describe(const TCellProps& row)
{
    // Hex digits never contain '|', so bytes of one field can't pass for a separator. Plain("a",
    // "b") begins "61|62|||".
    return row.Source.toHex() + '|' + row.Target.toHex() + '|' + row.SourceEnd.toHex() + '|'
           + row.TargetEnd.toHex() + '|' + FlagLetters(row);
}

} // namespace

class TabRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyByteAndFlagComesBack();
    void spreadsheetText_data();
    void spreadsheetText();
    void malformedTextPastesNothing_data();
    void malformedTextPastesNothing();
};

void TabRowsTest::everyByteAndFlagComesBack()
{
    // Bytes 1..255 spread over every field, a field that is only a quote,
    // one that starts with one, and every flag.
    QByteArray all;
    // Zero is left out because the reader refuses a NUL byte in a field.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    std::vector<TCellProps> rows;
    // The target is bytes 216 to 255; the source alone already holds tab, line feed, carriage
    // return and quote.
    rows.push_back(Plain(all, all.right(40)));
    rows.push_back(Plain("\"", "\"quoted\" start"));
    rows.push_back(Plain("C:\\new", "tab\there"));
    TCellProps split = Plain("begin", "x\r\ny");
    split.Split = split.Bound = split.IncludeSource = split.CaseSensitive = true;
    split.WholeWords = split.Prompt = split.Disabled = true;
    split.SourceEnd = all.left(100);
    // A field that is only a line break must not end the row when read back.
    split.TargetEnd = "\n";
    rows.push_back(split);
    TCellProps flagged = Plain("only", "case");
    flagged.CaseSensitive = true;
    rows.push_back(flagged);

    const QByteArray text = RowsAsTabText(rows);
    std::vector<TCellProps> back;
    QCOMPARE(RowsFromTabText(text, back), QString());
    // Must come before the loop: QCOMPARE leaves the function on a mismatch, so back[i] stays in
    // range.
    QCOMPARE(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        QCOMPARE(Describe(back[i]), Describe(rows[i]));
    // No escapes where nothing needs quoting; flags only where a row has one.
    QVERIFY(text.contains("\nC:\\new\t\"tab\there\"\n"));
    // Flags are the fifth field, so the two empty end fields are still written to hold their
    // places.
    QVERIFY(text.endsWith("only\tcase\t\t\tc\n"));
}

void TabRowsTest::spreadsheetText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("rows"); // Describe() of each
    QTest::newRow("CR LF lines, no last line end")
        << QByteArray("a\tb\r\nc\td") << QByteArrayList{Describe(Plain("a", "b")), Describe(Plain("c", "d"))};
    // Inside a quoted field a doubled quote stands for one, and a line break belongs to the field.
    QTest::newRow("a quoted line break and quote")
        << QByteArray("\"two\nlines\"\t\"say \"\"hi\"\"\"\n")
        << QByteArrayList{Describe(Plain("two\nlines", "say \"hi\""))};
    QTest::newRow("a bare quote inside a field stays")
        << QByteArray("5\" disk\tfloppy\n") << QByteArrayList{Describe(Plain("5\" disk", "floppy"))};
    QTest::newRow("an empty target") << QByteArray("gone\t\n") << QByteArrayList{Describe(Plain("gone", ""))};
    // The third field is the source end, and its presence alone makes the row split, with no flag
    // field.
    TCellProps split = Plain("<b>", "[");
    split.Split = true;
    split.SourceEnd = "</b>";
    QTest::newRow("three fields: split") << QByteArray("<b>\t[\t</b>\n") << QByteArrayList{Describe(split)};
}

void TabRowsTest::spreadsheetText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, rows);
    std::vector<TCellProps> read;
    QCOMPARE(RowsFromTabText(text, read), QString());
    QByteArrayList described;
    for (const TCellProps& row : read)
        described << Describe(row);
    // Comparing whole lists also catches a missing or surplus row.
    QCOMPARE(described, rows);
}

void TabRowsTest::malformedTextPastesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("no tab") << QByteArray("a\tb\nplain words\n") << "line 2: no tab between source and target";
    QTest::newRow("blank line") << QByteArray("a\tb\n\nc\td\n") << "line 2: no tab between source and target";
    QTest::newRow("empty source") << QByteArray("\tb\n") << "line 1: the source is empty";
    QTest::newRow("six fields") << QByteArray("a\tb\tc\td\te\tf\n") << "line 1: more than five fields";
    QTest::newRow("unknown flag") << QByteArray("a\tb\t\t\tsx\n") << "line 1: unknown flag 'x'";
    // The length is given because QByteArray would otherwise stop at the NUL and hold just "a\tb".
    QTest::newRow("NUL byte") << QByteArray("a\tb\0c\n", 6) << "line 1: a NUL byte, which no field may hold";
    // The error names the line where the quote opened, not the one where the text ran out.
    QTest::newRow("quote left open, counted from its line")
        << QByteArray("a\tb\n\"open\nstill\tx\n") << "line 2: a quoted field is not closed";
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"b\tc\n") << "line 1: text after a closing quote";
    QTest::newRow("line after a quoted break")
        << QByteArray("\"x\ny\"\tz\nbad\n") << "line 3: no tab between source and target";
    QTest::newRow("empty") << QByteArray() << "no rows: the text is empty";
}

void TabRowsTest::malformedTextPastesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    // Starts with a row in place to show that a failure empties the vector instead of leaving it
    // as it was.
    std::vector<TCellProps> read{Plain("kept", "?")};
    QCOMPARE(RowsFromTabText(text, read), error);
    QVERIFY(read.empty());
}

QTEST_GUILESS_MAIN(TabRowsTest)
#include "tst_tabrows.moc"
