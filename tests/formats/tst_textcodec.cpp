/*
 * Checks the text codec, which turns bytes into codes of 2, 4 or 12 bits, against exact hex and by
 * round trips. A blank takes the pair 0 0, the ten adaptive entries and the fixed 'l' take the
 * 4-bit codes 4 to 14, and other bytes take the escape 15 followed by their 8 bits; byte 0 ends a
 * text. Tests build tables of their own, except two that use the shared one, and the one that
 * changes it puts the old contents back.
 */
#include "formats/ShortCodeTable.h"
#include "formats/TextCodec.h"

#include "ShortCodeTables.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tess;
using namespace tess::test;

namespace {

// The table a container save would choose for these texts.
TShortCodeTable ChosenFor(const QByteArrayList& texts)
{
    // Must begin at zero, because CountBytes adds each text to what the array already holds.
    TByteCounts counts{};
    for (const QByteArray& text : texts)
        CountBytes(text, counts);
    TShortCodeTable table;
    ChooseAdaptivePart(counts, table);
    return table;
}

QByteArray RandomText(QRandomGenerator& random, const QByteArray& favourites, int maxLength)
{
    // Mostly blanks and short-code entries, the rest any byte but 0.
    QByteArray text;
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        const int kind = int(random.bounded(4));
        if (kind == 0)
            text.append(' ');
        else if (kind == 1 && !favourites.isEmpty())
            text.append(favourites.at(random.bounded(favourites.size())));
        else
            text.append(char(1 + random.bounded(255)));
    }
    // Favourites may contain 0, which the codec takes as the end of a text; left in, the decoded
    // text would stop there and the round trip would fail.
    text.replace('\0', 'x');
    return text;
}

} // namespace

// Qt Test pairs a test with its rows by name, so a _data slot must keep the name of its test plus
// that suffix. Slots run in the order of declaration, so the shared table's starting contents are
// checked before another test changes them.
class TestTextCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharedTableStartsWithStartContents();
    void encodeAndDecode_data();
    void encodeAndDecode();
    void controlBytesTakeTheEscape();
    void everyByteRoundTrips();
    void randomTextsWithRandomTablesRoundTrip();
    void decodeIncompleteData_data();
    void decodeIncompleteData();
    void decodeStopsAtTheEndCode();
    void decodeNeverReadsPastItsLength();
    void adaptivePartOfWrongSizeIsRefused();
    void chooseAdaptivePart_data();
    void chooseAdaptivePart();
    void sharedTableServesTheOneArgumentForms();
};

void TestTextCodec::sharedTableStartsWithStartContents()
{
    // Adaptive entry i has code 4 + i: 'e' at index 0 is code 4 and 'd' at index 9 is code 13.
    // Lower values cannot serve as 4-bit codes, since their first pair 0 0 already means a blank.
    const TShortCodeTable& shared = SharedShortCodeTable();
    QCOMPARE(shared.AdaptivePart(), StartPart);
    QCOMPARE(shared.Entry(TShortCodeTable::FixedCode), uchar('l'));
    QCOMPARE(shared.Entry(4), uchar('e'));
    QCOMPARE(shared.Entry(13), uchar('d'));
}

void TestTextCodec::encodeAndDecode_data()
{
    QTest::addColumn<QByteArray>("adaptivePart");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encodedHex");

    // a = code 6; b and c escapes; end code 3 3 0 0 0 0: 20 pairs, 5 bytes.
    QTest::newRow("worked example") << StartPart << QByteArray("abc") << QByteArray("6f62f63f00");
    QTest::newRow("empty text") << StartPart << QByteArray() << QByteArray("f000");
    // 00 for the blank and 1111 00000000 for the end make 14 bits; two padding bits complete 3c
    // 00.
    QTest::newRow("one blank") << StartPart << QByteArray(" ") << QByteArray("3c00");
    // 1 0 | 3 3 0 0 0 0 fills two bytes exactly: no third byte.
    QTest::newRow("pairs fill whole bytes") << StartPart << QByteArray("e") << QByteArray("4f00");
    QTest::newRow("fixed entry l") << StartPart << QByteArray("l") << QByteArray("ef00");
    // Here 'l' also stands at index 9, code 13 (d), which must win over the fixed code 14 (e).
    // Both decode to 'l', so only the exact hex tells them apart.
    QTest::newRow("l in adaptive part takes the lower code")
        << QByteArray("etaonirshl") << QByteArray("l") << QByteArray("df00");
    QTest::newRow("repeated entry takes the lower code")
        << QByteArray("eeaonirshd") << QByteArray("e") << QByteArray("4f00");
    // The end code is then 1 0: "a" and its end fit in one byte.
    QTest::newRow("adaptive part holding 0")
        << QByteArray("\0taonirshd", 10) << QByteArray("a") << QByteArray("64");
    QTest::newRow("blank stays 2 bits even as an entry")
        << QByteArray(" taonirshd") << QByteArray("  ") << QByteArray("0f00");
    QTest::newRow("tab escapes") << StartPart << QByteArray("\t") << QByteArray("f09f00");
    QTest::newRow("CR LF escape") << StartPart << QByteArray("\r\n")
                                  << QByteArray("f0df0af000");
    QTest::newRow("byte 255 escapes") << StartPart << QByteArray("\xff") << QByteArray("ffff00");
    // The blank's 2 bits shift what follows off the half-byte grid: e n d, 0100 1000 1101, are
    // spread over 41 23 7c.
    QTest::newRow("mixed") << StartPart << QByteArray("the end")
                           << QByteArray("5c41237c00");
}

void TestTextCodec::encodeAndDecode()
{
    QFETCH(QByteArray, adaptivePart);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, encodedHex);

    const TShortCodeTable table = TableWith(adaptivePart);
    const QByteArray encoded = EncodeText(text, table);
    // The exact hex is needed too, since an error shared by both directions would survive the
    // round trip.
    QCOMPARE(encoded.toHex(), encodedHex);
    QCOMPARE(DecodeText(encoded, table), text);
}

void TestTextCodec::controlBytesTakeTheEscape()
{
    // With the start table and with any table built from the texts, control
    // bytes cost 12 bits: first pairs 3 3, three bytes with the end code.
    QByteArray controls;
    // Forty of each, and nothing else, are counted, so a table chosen purely by count would give
    // ten control bytes a 4-bit code.
    for (int b = 1; b < 32; ++b)
        controls.append(QByteArray(40, char(b)));
    const TShortCodeTable built = ChosenFor({controls});

    for (const TShortCodeTable& table : {TShortCodeTable(), built}) {
        for (int b = 1; b < 32; ++b) {
            const QByteArray encoded = EncodeText(QByteArray(1, char(b)), table);
            // A 4-bit code would give 4 + 12 = 16 bits, two bytes; three bytes and a high half of
            // 15 prove the escape.
            QCOMPARE(encoded.size(), 3);
            QCOMPARE(uchar(encoded.at(0)) >> 4, 0xF);
        }
    }
}

void TestTextCodec::everyByteRoundTrips()
{
    const TShortCodeTable start;
    QByteArray all;
    for (int b = 1; b <= 255; ++b) {
        const QByteArray one(1, char(b));
        QCOMPARE(DecodeText(EncodeText(one, start), start), one);
        // Also amid other codes, so that a wrong code length shows.
        const QByteArray amid = "e " + one + one + "l" + one;
        // 'e' and the blank take 6 bits together, so the first copy of the byte starts off the
        // half-byte grid.
        QCOMPARE(DecodeText(EncodeText(amid, start), start), amid);
        all.append(char(b));
    }
    QCOMPARE(DecodeText(EncodeText(all, start), start), all);

    // The same with a table that holds high bytes and 'l' itself.
    const TShortCodeTable high = TableWith(QByteArray("\xff\xfe\x80l!~\xe9\x7f"
                                                      "ab"));
    // With this table bytes above 127 get 4-bit codes, 'l' at index 3 takes code 7 instead of 14,
    // and 'e' and 't' need the escape.
    QCOMPARE(DecodeText(EncodeText(all, high), high), all);
}

void TestTextCodec::randomTextsWithRandomTablesRoundTrip()
{
    QRandomGenerator random(0x7e55a1u);
    for (int round = 0; round < 400; ++round) {
        TShortCodeTable table;
        if (round % 2 == 0) {
            // Any ten bytes, 0, blanks and repeats included.
            QByteArray part;
            for (int i = 0; i < TShortCodeTable::AdaptiveSize; ++i)
                part.append(char(random.bounded(256)));
            QVERIFY(table.SetAdaptivePart(part));
        } else {
            // A table chosen for the four texts of random rows, as a container save does.
            QByteArrayList texts;
            const int rowCount = 1 + int(random.bounded(6));
            for (int r = 1; r <= rowCount; ++r) {
                for (int part = 0; part < 4; ++part)
                    texts.append(RandomText(random, "qzjx\xe4\xf6", 60));
            }
            table = ChosenFor(texts);
        }

        // The text is a new one, so it may hold bytes the table was not chosen for. The table's
        // entries serve as favourites, with 0 replaced because a text cannot contain it.
        const QByteArray text = RandomText(random, table.AdaptivePart().replace('\0', 'x'), 300);
        const QByteArray encoded = EncodeText(text, table);
        QVERIFY2(DecodeText(encoded, table) == text,
                 qPrintable(QStringLiteral("round %1, table %2, text %3")
                                .arg(round)
                                .arg(QString::fromLatin1(table.AdaptivePart().toHex()),
                                     QString::fromLatin1(text.toHex()))));
    }
}

void TestTextCodec::decodeIncompleteData_data()
{
    QTest::addColumn<QByteArray>("dataHex");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("no data") << QByteArray() << QByteArray();
    QTest::newRow("whole codes, no end code") << QByteArray("6f62") << QByteArray("ab");
    QTest::newRow("escape cut short") << QByteArray("6f62f6") << QByteArray("ab");
    QTest::newRow("end code cut short") << QByteArray("6f62f63f") << QByteArray("abc");
    // 0100 is 'e', 00 a blank, and the last pair 11 opens a longer code that never finishes, so it
    // is dropped.
    QTest::newRow("short code cut short") << QByteArray("43") << QByteArray("e ");
    QTest::newRow("escape prefix only") << QByteArray("ff") << QByteArray();
    // Zero pairs are blanks until the data ends.
    QTest::newRow("zero byte") << QByteArray("00") << QByteArray("    ");
    // 0100 is 'e'; the two zero pairs after it cannot be told from padding and count as blanks.
    QTest::newRow("entry and blanks") << QByteArray("40") << QByteArray("e  ");
}

void TestTextCodec::decodeIncompleteData()
{
    QFETCH(QByteArray, dataHex);
    QFETCH(QByteArray, text);
    QCOMPARE(DecodeText(QByteArray::fromHex(dataHex), TShortCodeTable()), text);
}

void TestTextCodec::decodeStopsAtTheEndCode()
{
    const TShortCodeTable start;
    // Whatever follows the end code is not part of the text.
    QCOMPARE(DecodeText(QByteArray::fromHex("6f62f63f00ffff4040"), start), QByteArray("abc"));
    QCOMPARE(DecodeText(QByteArray::fromHex("f0004f00"), start), QByteArray());

    // With 0 in the adaptive part both the 4-bit code and the escape of 0 end the text.
    const TShortCodeTable zero = TableWith(QByteArray("\0taonirshd", 10));
    // 6 is 'a' and 4 is the entry holding 0, which ends the text; the 55 behind it would be "tt".
    QCOMPARE(DecodeText(QByteArray::fromHex("6455"), zero), QByteArray("a"));
    QCOMPARE(DecodeText(QByteArray::fromHex("6f0055"), zero), QByteArray("a"));
}

void TestTextCodec::decodeNeverReadsPastItsLength()
{
    const TShortCodeTable start;
    // "ab" and the start of an escape, followed in memory by bytes that would
    // complete the escape and add "tt".
    const QByteArray memory = QByteArray::fromHex("6f62f6"
                                                  "5555");
    QCOMPARE(DecodeText(QByteArrayView(memory.constData(), 3), start), QByteArray("ab"));
    QCOMPARE(DecodeText(QByteArrayView(memory.constData(), 0), start), QByteArray());

    // Any byte sequence decodes; at most four characters per byte.
    QRandomGenerator random(4242);
    for (int round = 0; round < 2000; ++round) {
        QByteArray data(int(random.bounded(64)), Qt::Uninitialized);
        for (char& c : data)
            c = char(random.bounded(256));
        const qsizetype length = random.bounded(data.size() + 1);
        const QByteArray text = DecodeText(QByteArrayView(data.constData(), length), start);
        // The shortest code is the 2-bit blank, hence the factor 4. Byte 0 ends the text, so it
        // cannot appear in the result.
        QVERIFY(text.size() <= 4 * length);
        QVERIFY(!text.contains('\0'));
    }
}

void TestTextCodec::adaptivePartOfWrongSizeIsRefused()
{
    TShortCodeTable table;
    QVERIFY(!table.SetAdaptivePart("short"));
    QVERIFY(!table.SetAdaptivePart("eleven byte"));
    QCOMPARE(table.AdaptivePart(), StartPart);
    QVERIFY(table.SetAdaptivePart(QByteArray(10, '\0')));
    QCOMPARE(table.AdaptivePart(), QByteArray(10, '\0'));
    QCOMPARE(table.Entry(TShortCodeTable::FixedCode), uchar('l'));
}

void TestTextCodec::chooseAdaptivePart_data()
{
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QByteArray>("adaptivePart");

    QTest::newRow("no texts") << QByteArrayList{} << StartPart;
    // Counts run across texts: q 4, x 4, w 2. q precedes x by value, and the seven places left go
    // to the start letters from 'e' on.
    QTest::newRow("by count, then the start letters")
        << QByteArrayList{"qqq", "ww", "xxxx", "q"} << QByteArray("qxwetaonir");
    // Equal counts outside the start letters go by value.
    QTest::newRow("ties by value") << QByteArrayList{"~!~!zz\xe9\xe9"} << QByteArray("!z~\xe9"
                                                                                     "etaoni");
    // Blanks already have a shorter code and control bytes stay escaped, so counts of 100 win them
    // no place, while a single '!' gets the first one.
    QTest::newRow("never blank or control bytes")
        << QByteArrayList{QByteArray(100, ' ') + QByteArray(100, '\r') + QByteArray(100, '\x1f'), "!"}
        << QByteArray("!etaonirsh");
    // d and h both occur three times. By value d would come first, but between start letters the
    // start order decides, and there h precedes d.
    QTest::newRow("start letters keep their order when counted")
        << QByteArrayList{"dddhhh", "e"} << QByteArray("hdetaonirs");
}

void TestTextCodec::chooseAdaptivePart()
{
    QFETCH(QByteArrayList, texts);
    QFETCH(QByteArray, adaptivePart);
    // What the table held before does not matter.
    TShortCodeTable table = TableWith("0123456789");
    TByteCounts counts{};
    for (const QByteArray& text : texts)
        CountBytes(text, counts);
    ChooseAdaptivePart(counts, table);
    QCOMPARE(table.AdaptivePart(), adaptivePart);
}

void TestTextCodec::sharedTableServesTheOneArgumentForms()
{
    // A reference, not a copy: the forms of EncodeText and DecodeText without a table read this
    // same object.
    TShortCodeTable& shared = SharedShortCodeTable();
    const QByteArray saved = shared.AdaptivePart();

    QVERIFY(shared.SetAdaptivePart(QByteArray("\0taonirshd", 10)));
    QCOMPARE(EncodeText("a").toHex(), QByteArray("64"));
    QCOMPARE(DecodeText(QByteArray::fromHex("64")), QByteArray("a"));

    // 'b' moves to index 0, code 4, and 'd' drops out to keep ten entries.
    QVERIFY(shared.SetAdaptivePart(QByteArray("b") + StartPart.left(9)));
    QCOMPARE(EncodeText("b").toHex(), QByteArray("4f00"));
    QCOMPARE(DecodeText(QByteArray::fromHex("4f00")), QByteArray("b"));

    // The shared table outlives this test, so its old contents go back.
    QVERIFY(shared.SetAdaptivePart(saved));
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
