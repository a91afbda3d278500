/*
 * Builds container files of the older formats byte by byte, loads them through the load command
 * and checks the rows, status line and messages that result. Helpers join a signature, a short
 * code table where the format has one, and the records. A test with a _data function runs once for
 * each row added there, with a new fixture each time. Expected rows are written as text, source
 * left of the bar and target right of it, flags in brackets, and the closing " | " is the empty
 * row that ends the table. Good files, broken records, bad lengths, text without a signature and
 * loads with Shift held are covered.
 */
#include "containers/ReplacementContainer.h"

#include "formats/ContainerFormat.h"

#include "ContainerTestKit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using namespace tess::test;

namespace {

// Records of the plain formats.
QByteArray Record100(const QByteArray& source, const QByteArray& target)
{
    // This format has no separator in front of a record, so the first length follows the signature
    // directly and a second record follows the bytes of the first.
    return PlainField(source) + PlainField(target);
}

// The end text is written for unsplit rows too, as an empty field by default, so a record has the
// same three texts whatever the split number says.
QByteArray Record150(int split, const QByteArray& source, const QByteArray& target, const QByteArray& end = {})
{
    // The separator comes first, so Record150(...).mid(1) in the tests below is a record that
    // lacks just its opening byte.
    return kSep + N(split) + PlainField(source) + PlainField(target) + PlainField(end);
}


// Start of a file for versions 151 to 154, which store a short code table between signature and
// records. Versions 100 and 150 hold plain texts and go on with the records at once.
QByteArray Head(int version)
{
    return ContainerSignature(version) + StartPart();
}

// Status texts of a file without a signature. The second one is expected when bad lines were
// skipped but the load ran to the end.
const QString kDosOk = QStringLiteral("Successfully loaded container (version id : none, assumed as DOS).");
const QString kDosErrors = QStringLiteral("Loaded container (version id : none, assumed as DOS) with errors.");

} // namespace

class TestLegacyReaders : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Reuses one file name, so each call replaces the file of the call before. Inside the class
    // this name hides tess::Load, which must therefore be written with its namespace.
    bool Load(Fixture& f, const QByteArray& bytes) { return LoadFile(f, m_dir.filePath("old.rpl"), bytes); }

private Q_SLOTS:
    // Runs once before the tests; if it fails, Qt Test runs none of them, so they can rely on the
    // directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fixtures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("status");

        // The length 3 is given because a QByteArray built from a bare literal would stop at the
        // zero byte. The field holds all three bytes, yet the row shows only "a": the text ends at
        // the zero.
        QTest::newRow("1.00") << ContainerSignature(100) + Record100("from", "to") + Record100(QByteArray("a\0b", 3), "")
                              << "from | to\na | \n | "
                              << "Successfully loaded container. (version id : 1.00)";
        // A file that ends after its signature is a valid container without rows, so the old rows
        // go and one empty row is left.
        QTest::newRow("1.00 signature only") << ContainerSignature(100) << " | "
                                             << "Successfully loaded container. (version id : 1.00)";
        // The end text of the first record is kept although its split number is 0; only the [S]
        // mark is missing. The second record has split 1 and gets the mark.
        QTest::newRow("1.50") << ContainerSignature(150) + Record150(0, "from", "to", "unused")
                                     + Record150(1, "left", "target", "right")
                              << "from / unused | to\nleft / right | target [S]\n | "
                              << "Successfully loaded container (version id : 1.50 beta 1,2).";
        // A split number of 2 is not an error: it ends the rows, the record "c", "d" is dropped
        // and the load still reports success.
        QTest::newRow("1.50 flag 2 ends") << ContainerSignature(150) + Record150(0, "a", "b") + Record150(2, "c", "d")
                                          << "a | b\n | "
                                          << "Successfully loaded container (version id : 1.50 beta 1,2).";
        // Same fields as the earlier betas, one flag and three texts, but the texts are encoded
        // with the short code table from the head.
        QTest::newRow("1.50 beta 3") << Head(151) + Encoded({"0"}, {"a b", "c", ""}) + Encoded({"1"}, {"l", "r", "e"})
                                     << "a b | c\nl / e | r [S]\n | "
                                     << "Successfully loaded container (version id : 1.50 beta 3).";
        // Five flags in the order S, B, I, C, W: 0 0 1 0 0 gives [I] and 1 1 0 1 1 gives [SBCW].
        // The third text is the source end.
        QTest::newRow("1.71") << Head(152) + Encoded({"0", "0", "1", "0", "0"}, {"x", "y", ""})
                                     + Encoded({"1", "1", "0", "1", "1"}, {"s", "t", "e"})
                              << "x | y [I]\ns / e | t [SBCW]\n | "
                              << "Successfully loaded container (version id : 1.71).";
        // A sixth flag, P, and a fourth text, the target end, join the record. In the last record
        // the 2 stands in the fourth flag, so any position tested here can end the rows, not just
        // the first.
        QTest::newRow("1.75") << Head(153) + Encoded({"1", "1", "0", "0", "0", "1"}, {"s", "t", "se", "te"})
                                     + Encoded({"0", "0", "0", "0", "0", "0"}, {"a", "b", "", ""})
                                     + Encoded({"0", "0", "0", "2", "0", "0"}, {"never", "read", "", ""})
                              << "s / se | t / te [SBP]\na | b\n | "
                              << "Successfully loaded container (version id : 1.75).";
        // The seventh number is no flag: 9 is accepted there and the row loads. The -1 in the
        // sixth place ends the rows in the same way as a 2.
        QTest::newRow("1.76") << Head(154) + Encoded({"0", "0", "0", "0", "0", "0", "9"}, {"a", "b", "", ""})
                                     + Encoded({"0", "0", "0", "0", "0", "-1", "1"}, {"c", "d", "", ""})
                              << "a | b\n | "
                              << "Successfully loaded container (version id : 1.76).";
        // One case for each rule of the text form: a line starting with a backslash and an empty
        // line are skipped, an empty source is allowed, the first bar splits so "x|y|z" becomes
        // "x" and "y|z", tabs are dropped, and the last line counts without a line end.
        QTest::newRow("no signature") << QByteArray("from|to\r\n\\note|ignored\r\n\r\n|leading\r\nx|y|z\r\nt\tab|\tx")
                                      << "from | to\n | leading\nx | y|z\ntab | x\n | " << kDosOk;
        // Without any bytes there is no signature either, so the text reader takes the file and
        // finds nothing wrong.
        QTest::newRow("no signature, empty file") << QByteArray() << " | " << kDosOk;
    }

    void fixtures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rows);
        QFETCH(QString, status);
        Fixture f;
        // Puts a filled row in the table first, so the comparison below also proves that a plain
        // load replaces what was there.
        f.table.Row(1).Source = "replaced";
        f.table.AppendRow();
        QVERIFY(Load(f, bytes));
        QCOMPARE(Rows(f.table), rows);
        QCOMPARE(f.host.status(0), status);
        QVERIFY(f.host.messages.isEmpty());
        QVERIFY(f.host.exceptions.isEmpty());
    }

    void errorANamesTheReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("rows");

        // A good record that is used without its first byte, so the reader meets a digit where the
        // separator should be.
        const QByteArray enc3 = Encoded({"0"}, {"c", "d", ""});
        // clang-format off
        QTest::newRow("150 first record") << ContainerSignature(150) + Record150(0, "a", "b").mid(1) << "1.50 beta 1 or 2"
                                          << " | ";
        // The stray byte stands where the separator of the next record is due. The row read before
        // it stays in the table, here and in the cases for the other versions.
        QTest::newRow("150 second record") << ContainerSignature(150) + Record150(0, "a", "b") + "?" << "1.50 beta 1 or 2"
                                           << "a | b\n | ";
        QTest::newRow("151") << Head(151) + Encoded({"0"}, {"a", "b", ""}) + enc3.mid(1) << "1.50 beta 3"
                             << "a | b\n | ";
        QTest::newRow("152") << Head(152) + Encoded({"0", "0", "0", "0", "0"}, {"a", "b", ""}) + "x" << "1.71"
                             << "a | b\n | ";
        // The fault comes right after the short code table, before any row, so only the empty row
        // is expected.
        QTest::newRow("153") << Head(153) + "x" << "1.75" << " | ";
        QTest::newRow("153 second record") << Head(153) + Encoded({"0", "0", "0", "0", "0", "0"}, {"a", "b", "", ""})
                                                  // clang-format on
                                                  + "x"
                                           // clang-format off
                                           << "1.75" << "a | b\n | ";
        QTest::newRow("154") << Head(154) + Encoded({"0", "0", "0", "0", "0", "0", "1"}, {"a", "b", "", ""}) + "x"
                             << "1.76" << "a | b\n | ";
        // clang-format on
    }

    void errorANamesTheReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QFETCH(QString, rows);
        Fixture f;
        // These faults are reported by the reader itself as one message box naming the version, in
        // contrast to the length faults below, which end up as exceptions.
        QVERIFY(!Load(f, bytes));
        QCOMPARE(Rows(f.table), rows);
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Invalid Tessarin-32 container file."));
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("The container was identified as being created by version ") + version
                     + QStringLiteral(" of Tessarin. Neithertheless it contains an error and cannot be loaded "
                                      "entirely."));
        QCOMPARE(f.host.status(0), QStringLiteral("Ready."));
        // A load that fails must not leave a container name behind, although rows read before the
        // fault stay.
        QVERIFY(f.files.gridContainer.isEmpty());
    }

    void plainLengthFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first record is good; the second claims a source of -3 bytes.
        QTest::newRow("100 negative") << ContainerSignature(100) + Record100("a", "b") + N(-3) + "abc";
        // Claims 1000 bytes while 3 follow. The length is checked against the file instead of
        // returning a short text.
        QTest::newRow("100 larger than the file") << ContainerSignature(100) + N(1000) + "abc";
        // The "x" stands where the digits of the length should end with a separator.
        QTest::newRow("150 stray byte") << ContainerSignature(150) + kSep + N(0) + "5x" + kSep + "abc";
        QTest::newRow("151 larger than the file") << Head(151) + kSep + N(0) + N(70000) + "abc";
    }

    void plainLengthFaults()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        QVERIFY(!Load(f, bytes));
        // A bad length reaches the host as one exception and no message box, and the busy state is
        // undone on that way out too.
        QCOMPARE(f.host.exceptions.size(), 1);
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(f.host.status(0), QStringLiteral("Ready."));
        QCOMPARE(f.host.busyDepth, 0);
    }

    void splitRowsGoThroughTheGrid()
    {
        Fixture f;
        RecordingView view;
        view.table = &f.table;
        f.table.SetView(&view);
        QVERIFY(Load(f, ContainerSignature(150) + Record150(0, "a", "b") + Record150(1, "c", "d", "e")
                            + Record150(1, "f", "g", "h")));
        // Rows count from 1: the first record is unsplit, so only rows 2 and 3 are announced to
        // the view as split.
        QCOMPARE(view.splitRows, (QList<int>{2, 3}));
        QCOMPARE(view.hides, 1);
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nc / e | d [S]\nf / h | g [S]\n | "));
        // The view is declared after the fixture and so destroyed first; the table has to let go
        // of the pointer before that.
        f.table.SetView(nullptr);
    }

    void versionLessLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("status");

        // Lines two and four have no bar, so a full run meets exactly two faults, one after each
        // good row.
        const QByteArray text = "a|b\r\nnot a row\r\nc|d\r\nnor this\r\n";
        QTest::newRow("ignore") << text << QList<int>{mrIgnore, mrIgnore} << true << true << "a | b\nc | d\n | " << 2
                                << kDosErrors;
        // Abort at the first bad line keeps "a | b" and never gets to "c|d", hence one prompt.
        QTest::newRow("abort") << text << QList<int>{mrAbort} << true << false << "a | b\n | " << 1 << "Ready.";
        QTest::newRow("ignore then abort") << text << QList<int>{mrIgnore, mrAbort} << true << false
                                           << "a | b\nc | d\n | " << 2 << "Ready.";
        // While the program has not started, nobody is asked: bad lines are skipped as if ignored,
        // and the status still tells of errors.
        QTest::newRow("before start: no question") << text << QList<int>{} << false << true << "a | b\nc | d\n | " << 0
                                                   << kDosErrors;
        // Only a line feed ends a line. The carriage return is dropped, so the two halves join
        // into one line and the first bar splits it into "a" and "bc|d".
        QTest::newRow("lone CR does not end a line") << QByteArray("a|b\rc|d\n") << QList<int>{} << true << true
                                                     << "a | bc|d\n | " << 0 << kDosOk;
        // The literal is split after \x7f because a hex escape takes in every hex digit that
        // follows, and the "E" would become part of it.
        QTest::newRow("a file of another kind") << QByteArray("\x7f"
                                                              "ELF\x02\x01\x01")
                                                << QList<int>{mrAbort} << true
                                                << false << " | " << 1 << "Ready.";
    }

    void versionLessLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, answers);
        QFETCH(bool, started);
        QFETCH(bool, ok);
        QFETCH(QString, rows);
        QFETCH(int, prompts);
        QFETCH(QString, status);
        Fixture f;
        f.flags.started = started;
        // The scripted host gives these answers in order, one per message box.
        for (int answer : answers)
            f.host.msgAnswers.enqueue(answer);
        QCOMPARE(Load(f, bytes), ok);
        QCOMPARE(Rows(f.table), rows);
        // Checks the number of questions before the loop looks at their texts, since the loop
        // passes when there are none.
        QCOMPARE(f.host.messages.size(), prompts);
        for (const ScriptedHost::Message& m : f.host.messages) {
            QCOMPARE(m.msg, QStringLiteral("Container file has an error or is not a valid container file!"));
            QCOMPARE(m.comment,
                     QStringLiteral("Tessarin-32 has encountered an error in the replacements file you attempt to "
                                    "load. The file had no identification for it's version and was assumed as "
                                    "being a DOS version of Tessarin-32 container. Current line may be ignored or "
                                    "you may cancel loading."));
            QCOMPARE(m.kind, quint8(mkError));
            QCOMPARE(m.buttons, quint16(mbAbort | mbIgnore));
        }
        QCOMPARE(f.host.status(0), status);
    }

    // A file the reader rejects before its first row (a user dropping a text
    // file to tag it) leaves the table as it was; rows read before a later
    // fault stay; a container without rows empties the table.
    void failedLoadKeepsTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("rows");

        const QString kept = QStringLiteral("kept | row\n | ");
        QTest::newRow("a file of another kind") << QByteArray("\x7f"
                                                              "ELF\x02\x01\x01")
                                                << QList<int>{mrAbort} << false << kept;
        // Its first line has no bar and the answer is abort, so no row was read and the old ones
        // must still be there.
        QTest::newRow("a text file") << QByteArray("Dear all,\r\nsee you\r\n") << QList<int>{mrAbort} << false
                                     << kept;
        QTest::newRow("unknown version") << ContainerSignature(999) << QList<int>{} << false << kept;
        QTest::newRow("150 first record") << ContainerSignature(150) + Record150(0, "a", "b").mid(1) << QList<int>{}
                                          << false << kept;
        QTest::newRow("153 first record") << Head(153) + "x" << QList<int>{} << false << kept;
        // Once a first row was read the old rows are gone: the result is "a | b" and not "kept |
        // row".
        QTest::newRow("150 second record") << ContainerSignature(150) + Record150(0, "a", "b") + "?" << QList<int>{}
                                           << false << QStringLiteral("a | b\n | ");
        QTest::newRow("text, abort at the second line")
            << QByteArray("a|b\r\nnot a row\r\n") << QList<int>{mrAbort} << false << QStringLiteral("a | b\n | ");
        // A file with nothing but a comment is a success, so the table ends up empty, unlike after
        // a rejected file.
        QTest::newRow("no rows at all") << QByteArray("\\ only a comment\r\n") << QList<int>{} << true
                                        << QStringLiteral(" | ");
    }

    void failedLoadKeepsTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, answers);
        QFETCH(bool, ok);
        QFETCH(QString, rows);
        Fixture f;
        f.table.Row(1).Source = "kept";
        f.table.Row(1).Target = "row";
        f.table.AppendRow();
        for (int answer : answers)
            f.host.msgAnswers.enqueue(answer);
        QCOMPARE(Load(f, bytes), ok);
        QCOMPARE(Rows(f.table), rows);
        QCOMPARE(f.host.busyDepth, 0);
    }

    void deviceWithoutEndEnds()
    {
        // The device exists on Unix-like systems only; elsewhere the case is skipped and not
        // failed.
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
            QSKIP("no /dev/zero");
        Fixture f;
        // The device delivers zero bytes without end, so a reader waiting for the end of the file
        // would hang here. The return value is left open; what counts is that the call comes back
        // with an empty table and no busy state.
        tess::Load(f.context, QStringLiteral("/dev/zero"));
        QCOMPARE(Rows(f.table), QStringLiteral(" | "));
        QCOMPARE(f.host.busyDepth, 0);
    }

    void shiftKeepsTheRowsForEveryFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << QByteArray("n|m\r\n");
        QTest::newRow("100") << ContainerSignature(100) + Record100("n", "m");
        QTest::newRow("150") << ContainerSignature(150) + Record150(0, "n", "m");
        QTest::newRow("151") << Head(151) + Encoded({"0"}, {"n", "m", ""});
        QTest::newRow("154") << Head(154) + Encoded({"0", "0", "0", "0", "0", "0", "1"}, {"n", "m", "", ""});
    }

    void shiftKeepsTheRowsForEveryFormat()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        f.table.Row(1).Source = "kept";
        f.table.AppendRow();
        // Shift held during a load appends instead of replacing. The new row must follow "kept"
        // whichever reader handles the file.
        f.host.modifiers = Qt::ShiftModifier;
        QVERIFY(Load(f, bytes));
        QCOMPARE(Rows(f.table), QStringLiteral("kept | \nn | m\n | "));
    }
};

QTEST_GUILESS_MAIN(TestLegacyReaders)
#include "tst_legacyreaders.moc"
