/*
 * Checks the exact and the case-folding byte search, the folding itself and the comparison of two
 * byte runs. Both searches return the index of the first hit at or after the start position, or
 * -1, and are tested on fixed cases and against Reference on random texts. The folded search
 * expects a needle that is already folded, so callers pass it through FoldAscii but leave the hay
 * as it is. Reference folds with the same function, so a folding mistake has to be caught by the
 * fixed cases and the 256-byte test at the end.
 */
#include "engine/ByteSearch.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tess;

namespace {

// The answer by the simplest means, to compare with.
qsizetype Reference(const QByteArray& hay, const QByteArray& needle, qsizetype from, bool fold)
{
    // indexOf would report an empty needle as found, whereas the searches answer -1.
    if (needle.isEmpty())
        return -1;
    // Folding changes bytes in place and keeps the length, so an index in the folded copy is valid
    // in hay too.
    const QByteArray h = fold ? FoldAscii(hay) : hay;
    const QByteArray n = fold ? FoldAscii(needle) : needle;
    return h.indexOf(n, from);
}

// The generator is taken by reference so that each call continues its sequence; a copy would
// repeat the same bytes.
QByteArray RandomBytes(QRandomGenerator& rng, int size, const QByteArray& alphabet)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = alphabet[rng.bounded(int(alphabet.size()))];
    return bytes;
}

} // namespace

class TestByteSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixedCases_data()
    {
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<QByteArray>("needle");
        // Values in the rows are wrapped in qsizetype() because Qt Test requires the streamed type
        // to match the column type exactly.
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("exact");
        QTest::addColumn<qsizetype>("folded");
        QTest::newRow("empty needle") << QByteArray("abc") << QByteArray() << qsizetype(0) << qsizetype(-1) << qsizetype(-1);
        QTest::newRow("needle longer") << QByteArray("ab") << QByteArray("abc") << qsizetype(0) << qsizetype(-1) << qsizetype(-1);
        // The hit at 20 ends with the text and lies beyond the first 16-byte block.
        QTest::newRow("at the very end") << QByteArray("xxxxxxxxxxxxxxxxxxxxab") << QByteArray("ab") << qsizetype(0) << qsizetype(20) << qsizetype(20);
        QTest::newRow("case differs") << QByteArray("the CAT sat") << QByteArray("cat") << qsizetype(0) << qsizetype(-1) << qsizetype(4);
        // The last bytes, 0x89 and 0xa9, differ by 0x20 just as letter cases do, but lie outside
        // ASCII and must stay distinct.
        QTest::newRow("only ascii folds") << QByteArray("caf\xc3\x89") << QByteArray("CAF\xc3\xa9") << qsizetype(0) << qsizetype(-1) << qsizetype(-1);
        // '[' and '{' also differ by 0x20, so folding by that bit alone would wrongly hit at 0.
        QTest::newRow("brackets are not letters") << QByteArray("[{") << QByteArray("{") << qsizetype(0) << qsizetype(1) << qsizetype(1);
        QTest::newRow("from past a hit") << QByteArray("abcabc") << QByteArray("abc") << qsizetype(1) << qsizetype(3) << qsizetype(3);
        QTest::newRow("from beyond") << QByteArray("abc") << QByteArray("c") << qsizetype(3) << qsizetype(-1) << qsizetype(-1);
        QTest::newRow("single byte folded") << QByteArray("xyZ") << QByteArray("Z") << qsizetype(0) << qsizetype(2) << qsizetype(2);
        // Explicit lengths keep the embedded zeros, which must be searched like other bytes.
        QTest::newRow("zero bytes") << QByteArray("a\0b\0c", 5) << QByteArray("\0c", 2) << qsizetype(0) << qsizetype(3) << qsizetype(3);
    }

    void fixedCases()
    {
        QFETCH(QByteArray, hay);
        QFETCH(QByteArray, needle);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, exact);
        QFETCH(qsizetype, folded);
        QCOMPARE(FindBytes(hay, needle, from), exact);
        QCOMPARE(FindBytesFolded(hay, FoldAscii(needle), from), folded);
    }

    // Random texts over small alphabets make many near misses, across the
    // 16-byte blocks of the fast path and its byte-wise tail.
    void agreesWithReferenceOnRandomTexts()
    {
        // The fixed seed makes a failing round repeatable.
        QRandomGenerator rng(4711);
        const QByteArray alphabets[] = {QByteArray("ab"), QByteArray("aAbB \n"),
                                        QByteArray("xyzXYZ\xff\x80", 8)};
        for (const QByteArray& alphabet : alphabets) {
            for (int round = 0; round < 3000; ++round) {
                // Hay has 0 to 79 bytes and the needle 1 to 6, so needles longer than the hay
                // occur as well.
                const QByteArray hay = RandomBytes(rng, rng.bounded(80), alphabet);
                const QByteArray needle = RandomBytes(rng, 1 + rng.bounded(6), alphabet);
                // The + 1 lets the search start right at the end and keeps the bound above zero
                // for an empty hay.
                const qsizetype from = rng.bounded(int(hay.size()) + 1);
                QCOMPARE(FindBytes(hay, needle, from), Reference(hay, needle, from, false));
                QCOMPARE(FindBytesFolded(hay, FoldAscii(needle), from),
                         Reference(hay, needle, from, true));
            }
        }
    }

    // Every length the overlapping loads handle, with one byte changed at
    // each place in turn: each change must be seen, whatever load reads it.
    void sameBytesSeesEveryDifferingByte()
    {
        // Holds 32 bytes, so even at length 24 there are bytes past the compared range.
        const QByteArray base("0123456789abcdefghijklmnopqrstuv");
        for (qsizetype n = 0; n <= 24; ++n) {
            QByteArray other = base;
            QVERIFY(SameBytes(base.constData(), other.constData(), n));
            for (qsizetype at = 0; at < n; ++at) {
                other = base;
                // On a letter this flips only the case, so a comparison that ignored case would be
                // caught.
                other[at] = char(other[at] ^ 0x20);
                QVERIFY2(!SameBytes(base.constData(), other.constData(), n),
                         qPrintable(QString("length %1, byte %2").arg(n).arg(at)));
                // A change past the length is none of its business.
                QVERIFY(SameBytes(base.constData(), other.constData(), at));
            }
        }
    }

    void foldMapsOnlyAsciiLetters()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int c = 0; c < 256; ++c)
            all[c] = char(c);
        const QByteArray folded = FoldAscii(all);
        for (int c = 0; c < 256; ++c) {
            // 'a' (97) becomes 'A' (65), while '{' (123), just past 'z', stays.
            const int expected = (c >= 'a' && c <= 'z') ? c - 32 : c;
            QCOMPARE(int(uchar(folded[c])), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestByteSearch)
#include "tst_bytesearch.moc"
