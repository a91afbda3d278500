/*
 * Builds containers field by field, runs ReadRowRecords on them from a temporary file and compares
 * the rows a recording sink was given with the result, written as one line of text. Small helpers
 * assemble the input, so a table entry shows its fields in file order. Rows reach the sink while
 * they are being read, so those before a fault, a cancel or an abort stay there whatever the
 * result says. The short code table is shared between reads and is reset before each test.
 */
#include "formats/RowRecords.h"

#include "formats/ContainerFields.h"
#include "formats/ShortCodeTable.h"
#include "formats/TextCodec.h"

#include "ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

const QByteArray kSep(1, char(0xBF));

QByteArray N(const QByteArray& digits)
{
    return digits + kSep;
}

// The length counts the encoded bytes, not those of the text. A fresh table is used for each text,
// the same state that init() gives the shared one.
QByteArray Enc(const QByteArray& text)
{
    const QByteArray bytes = EncodeText(text, TShortCodeTable());
    return N(QByteArray::number(bytes.size())) + bytes;
}

// For formats 100 and 150, whose texts are stored as they are: "a" becomes 1, separator, a.
QByteArray Plain(const QByteArray& text)
{
    return N(QByteArray::number(text.size())) + text;
}

// The table bytes follow the signature directly, so a reader placed at offset 11 meets them first.
QByteArray Head(int version)
{
    return ContainerSignature(version) + QByteArray(TShortCodeTable::StartPart, TShortCodeTable::AdaptiveSize);
}

// What a reader gave, one row a line: its four texts and, when set, its
// flags (SBICWPD) or the split through the grid (/).
class RecordingSink : public TRowSink {
public:
    QStringList rows;
    int abortAfter = -1; // rows read before the user cancels; -1: never

    // Has to come before the other calls, which rewrite rows.last() and need a row to be there.
    // Clearing the texts keeps a row with fewer of them from showing those of the row before.
    void StartRow() override
    {
        m_texts = {};
        m_marks.clear();
        rows.append(Line());
    }
    void SetText(TRowText text, const QByteArray& bytes) override
    {
        m_texts[size_t(text)] = bytes;
        // Rebuilt after each text, so a row cut short by a fault stays visible as far as it got,
        // as in "a|||".
        rows.last() = Line();
    }
    void SetFlags(const TRowFlags& f) override
    {
        // Index i picks the flag here and its letter in "SBICWPD", so the two orders have to
        // change together.
        const bool set[] = {f.split, f.bound, f.includeSource, f.caseSensitive, f.wholeWords, f.prompt, f.disabled};
        for (int i = 0; i < 7; ++i) {
            if (set[i])
                m_marks += QLatin1Char("SBICWPD"[i]);
        }
        rows.last() = Line();
    }
    void SplitRow() override
    {
        m_marks += QLatin1Char('/');
        rows.last() = Line();
    }
    // rows already grows in StartRow, so with abortAfter at 1 this is true while the first row is
    // still being filled. That row is expected complete, so a reader has to ask between rows.
    bool Aborted() const override { return abortAfter >= 0 && rows.size() >= abortAfter; }
    void Progress(int) override {}

private:
    QString Line() const
    {
        QStringList texts;
        for (const QByteArray& text : m_texts)
            texts.append(QString::fromLatin1(text));
        return texts.join(QLatin1Char('|')) + (m_marks.isEmpty() ? QString() : QStringLiteral(" [") + m_marks + ']');
    }

    std::array<QByteArray, 4> m_texts; // in TRowText order
    QString m_marks;
};

// The result as one line of text.
QString Outcome(const TReadResult<QString>& read)
{
    if (!read.HasError())
        return QStringLiteral("ok: ") + read.Value();
    const TFormatError& e = read.Error();
    switch (e.report) {
    case TFormatError::Report::Message:
        // Message and comment go in with a single call, so a percent sign and digit inside the
        // message are not taken for a place to fill.
        return QStringLiteral("message %1: %2 / %3").arg(e.kind).arg(e.message, e.comment);
    case TFormatError::Report::Fault: return QStringLiteral("fault: ") + e.message;
    case TFormatError::Report::None: return QStringLiteral("nothing to show");
    }
    return {};
}

} // namespace

// The row readers alone: what they give the sink, the result they return and
// where they leave the file, for the caller to show and to read on from.
class TestRowRecords : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Write(const QByteArray& bytes)
    {
        const QString name = m_dir.filePath(QStringLiteral("rows"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return name;
    }

    // Reads the bytes as a container would be read: from offset 11.
    TReadResult<QString> Read(const QByteArray& bytes, TRowFormat format, RecordingSink& sink, Host* questions,
                              qint64* position = nullptr)
    {
        QFile file(Write(bytes));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot open the fixture");
        // Version-less text is read from here as well; its reader has to go back by itself, since
        // the "a|b" at offset 0 is expected as a row.
        file.seek(kSignatureSize);
        TReadResult<QString> read = ReadRowRecords(file, format, sink, questions);
        // Taken here because the file closes when this function returns.
        if (position)
            *position = file.pos();
        return read;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each of its data rows, so codes left by one
    // read cannot change how the next one decodes.
    void init() { SharedShortCodeTable() = TShortCodeTable(); }

    void results_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("outcome");

        const QByteArray record155 = kSep + N("1") + N("1") + N("0") + N("1") + N("0") + N("1") + N("1") + N("1")
                                     + Enc("a") + Enc("b") + Enc("c") + Enc("d");
        QTest::newRow("155 with flags") << int(TRowFormat::Rows155) << Head(155) + record155
                                        << QStringList{"a|b|c|d [SBCPD]"}
                                        << "ok: Successfully loaded container (version id : 1.82).";
        const QByteArray record153 =
            kSep + N("0") + N("0") + N("0") + N("0") + N("0") + N("0") + Enc("a") + Enc("b") + Enc("") + Enc("");
        // An x stands where the next record's separator belongs. The row before it is kept, and
        // the result is a message, not a fault.
        QTest::newRow("damaged record after a row")
            << int(TRowFormat::Rows153) << Head(153) + record153 + "x" << QStringList{"a|b||"}
            << "message 1: Invalid Tessarin-32 container file. / The container was identified as being created by "
               "version 1.75 of Tessarin. Neithertheless it contains an error and cannot be loaded entirely.";
        // The row has begun when the target's length turns out impossible.
        QTest::newRow("fault inside a record")
            << int(TRowFormat::Rows151) << Head(151) + kSep + N("0") + Enc("a") + N("70000") + "abc"
            << QStringList{"a|||"} << "fault: Text length 70000 exceeds the container size.";
        // The very first length is bad, so no row has been started and the sink stays empty.
        QTest::newRow("negative plain length") << int(TRowFormat::Rows100) << ContainerSignature(100) + N("-3") + "abc"
                                               << QStringList{} << "fault: Invalid text length -3 in container.";
        // A record here is one number and three texts: 1 gives the split mark, 0 gives none, and
        // the fourth text stays empty.
        QTest::newRow("150 splits through the grid")
            << int(TRowFormat::Rows150)
            << ContainerSignature(150) + kSep + N("1") + Plain("a") + Plain("b") + Plain("c") + kSep + N("0")
                   + Plain("x") + Plain("y") + Plain("")
            << QStringList{"a|b|c| [/]", "x|y||"} << "ok: Successfully loaded container (version id : 1.50 beta 1,2).";
        // Without a host the line lacking a bar is passed over and reading goes on, but the
        // outcome says "with errors". The line that begins with a backslash gives no row either,
        // although it has a bar.
        QTest::newRow("version-less lines without a bar, nobody to ask")
            << int(TRowFormat::VersionLess) << QByteArray("a|b\r\nnot a row\r\n\\c|d\r\ne|f") << QStringList{"a|b||", "e|f||"}
            << "ok: Loaded container (version id : none, assumed as DOS) with errors.";
    }

    void results()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, outcome);
        RecordingSink sink;
        QCOMPARE(Outcome(Read(bytes, TRowFormat(format), sink, nullptr)), outcome);
        QCOMPARE(sink.rows, rows);
    }

    void rowsOfAFullStateEndWhereItsListStarts()
    {
        const QByteArray rows = Head(175) + kSep + N("0") + N("0") + N("0") + N("0") + N("0") + N("0") + N("1")
                                + N("0") + Enc("a") + Enc("b") + Enc("") + Enc("");
        const QByteArray list = ContainerSignature(172) + kSep + "0" + kSep + "/" + kSep;
        RecordingSink sink;
        qint64 position = -1;
        // A separator and -2, three bytes, stand in place of another record and end the rows; the
        // list's signature follows at once.
        QVERIFY(!Read(rows + kSep + "-2" + list, TRowFormat::Rows155, sink, nullptr, &position).HasError());
        QCOMPARE(sink.rows, QStringList{"a|b||"});
        // Past the list's signature and the separator that leads its first record.
        QCOMPARE(position, rows.size() + 3 + kSignatureSize + 1);
    }

    void stopAtALineWithoutBarShowsNothingMore()
    {
        ScriptedHost host;
        // Answers are used in order: Ignore for "not a row", Abort for "nor this". The row e|f
        // comes after the abort and is not read.
        host.msgAnswers.enqueue(mrIgnore);
        host.msgAnswers.enqueue(mrAbort);
        RecordingSink sink;
        const TReadResult<QString> read =
            Read("a|b\nnot a row\nc|d\nnor this\ne|f\n", TRowFormat::VersionLess, sink, &host);
        QCOMPARE(Outcome(read), QStringLiteral("nothing to show"));
        QCOMPARE(sink.rows, (QStringList{"a|b||", "c|d||"}));
        QCOMPARE(host.messages.size(), 2);
        QCOMPARE(host.messages[1].buttons, quint16(mbAbort | mbIgnore));
    }

    void cancelKeepsTheRowsRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");
        QTest::newRow("100") << int(TRowFormat::Rows100)
                             << ContainerSignature(100) + Plain("a") + Plain("b") + Plain("c") + Plain("d")
                             << "Successfully loaded container. (version id : 1.00)";
        QTest::newRow("version-less") << int(TRowFormat::VersionLess) << QByteArray("a|b\nc|d\n")
                                      << "Successfully loaded container (version id : none, assumed as DOS).";
    }

    // A cancel is no error: the outcome reads as a successful load. Two texts make a row in both
    // formats, so c and d would have been the second one.
    void cancelKeepsTheRowsRead()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        RecordingSink sink;
        sink.abortAfter = 1;
        const TReadResult<QString> read = Read(bytes, TRowFormat(format), sink, nullptr);
        QCOMPARE(Outcome(read), QStringLiteral("ok: ") + status);
        QCOMPARE(sink.rows, QStringList{"a|b||"});
    }
};

QTEST_GUILESS_MAIN(TestRowRecords)
#include "tst_rowrecords.moc"
