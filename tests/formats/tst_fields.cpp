/*
 * Feeds hand-made bytes through memory buffers to the field and line readers, and checks
 * signatures on plain values. Each _data slot fills a table, and Qt Test runs the slot of the same
 * name once per row. The field test reads a number first and a field second, so the field also
 * shows where the number read left the buffer.
 */
#include "formats/ContainerFields.h"
#include "formats/ContainerFormat.h"

#include <QBuffer>
#include <QtTest>

using namespace tess;

namespace {

const QByteArray kSep(1, char(0xBF));

} // namespace

// The signatures and the field and line readers every file format is made of.
class TestFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A number that cannot be read gives -2, which is also a legal value, so the result alone
    // cannot tell the two apart. Failed() must stay false in each row: bad content is not a device
    // failure.
    void fieldReaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("field"); // the field read right after the number

        QTest::newRow("digits") << QByteArray("172" + kSep + "ab" + kSep + "x") << 172 << QByteArray("ab");
        QTest::newRow("negative") << QByteArray("-2" + kSep + "b" + kSep + "x") << -2 << QByteArray("b");
        QTest::newRow("no digits") << QByteArray(kSep + "b" + kSep + "x") << -2 << QByteArray("b");
        // The 1 and the x are both used up and give -1, so the next field starts at 2, not after
        // the separator.
        QTest::newRow("stray byte stays consumed") << QByteArray("1x2" + kSep + "x") << -1 << QByteArray("2");
        // Even a complete 12 reads as -2 when nothing follows its separator.
        QTest::newRow("separator is the last byte") << QByteArray("12" + kSep) << -2 << QByteArray();
        QTest::newRow("end inside the digits") << QByteArray("12") << -2 << QByteArray();
        QTest::newRow("largest") << QByteArray("2147483647" + kSep + "f" + kSep) << 2147483647 << QByteArray("f");
        QTest::newRow("smallest") << QByteArray("-2147483648" + kSep + "f" + kSep) << int(-2147483648LL)
                                  << QByteArray("f");
        // One past the largest int gives -2, but the digits and their separator are consumed, so f
        // is still found.
        QTest::newRow("too large") << QByteArray("2147483648" + kSep + "f" + kSep) << -2 << QByteArray("f");
        QTest::newRow("field up to the end") << QByteArray("7" + kSep + "tail") << 7 << QByteArray("tail");
        QTest::newRow("empty field") << QByteArray("7" + kSep + kSep + "x") << 7 << QByteArray();
    }

    void fieldReaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        QFETCH(QByteArray, field);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TFieldReader reader(buffer);
        QCOMPARE(reader.ReadNumberField(), number);
        QCOMPARE(reader.ReadField(), field);
        QVERIFY(!reader.Failed());
    }

    void signatures()
    {
        QCOMPARE(ContainerSignature(172), QByteArray("Tess32v0172"));
        QCOMPARE(SignatureVersion("Tess32v0152"), std::optional<int>(152));
        QCOMPARE(SignatureVersion("Tess32v0152 and more"), std::optional<int>(152));
        QCOMPARE(SignatureVersion("Tess32v015"), std::nullopt);
        QCOMPARE(SignatureVersion("tess32v0152"), std::nullopt);
        // A damaged digit still names a version, one nobody knows.
        QCOMPARE(SignatureVersion("Tess32v01:2"), std::optional<int>(1 * 100 + 10 * 10 + 2));
    }

    void readTextLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<int>("lastAtEnd");
        QTest::newRow("CR LF lines") << QByteArray("a|b\r\nc\r\n") << QByteArrayList{"a|b", "c", ""} << 2;
        QTest::newRow("last line unended") << QByteArray("a\nb") << QByteArrayList{"a", "b"} << 1;
        // Tab and 01 are dropped, 7F and FF are kept. The closing LF yields one more, empty line,
        // which carries atEnd.
        QTest::newRow("control bytes dropped") << QByteArray("a\tb\x01\x7f\xff\n") << QByteArrayList{"ab\x7f\xff", ""}
                                               << 1;
        QTest::newRow("empty file") << QByteArray() << QByteArrayList{""} << 0;
    }

    void readTextLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, lines);
        QFETCH(int, lastAtEnd);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QByteArrayList read;
        for (;;) {
            const TTextLine line = ReadTextLine(buffer);
            read.append(line.text);
            if (line.atEnd)
                break;
            // Keeps a reader that fails to report atEnd from looping forever; the longest row
            // needs three lines.
            QVERIFY(read.size() < 10);
        }
        QCOMPARE(read, lines);
        QCOMPARE(read.size() - 1, lastAtEnd);
    }
};

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
