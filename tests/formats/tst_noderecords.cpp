/*
 * Checks the way from a file's first bytes to its tree: the signature selects a layout or a tree
 * file form and leaves the position where reading goes on, then a record reader or the text
 * splitter turns the rest into depths and names. Input comes from a temporary file, a memory
 * buffer or a device that fails on demand. Expected bytes are spelled out by hand, so a writer and
 * a reader that agree on a wrong format still fail. Damaged records shorten the list without an
 * error, while system errors and a cancelled read come back as errors.
 */
#include "formats/NodeRecords.h"

#include "formats/ContainerFormat.h"
#include "formats/TextTreeLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace tess;

namespace {

const QByteArray kSep(1, char(0xBF));

// A device over bytes whose reads and writes fail, with a system error,
// once it has passed limit bytes; its size is that of all the bytes.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray bytes, qint64 limit) : m_bytes(std::move(bytes)), m_limit(limit) {}
    // QIODevice works out atEnd() from size() and the position, so reporting all the bytes keeps a
    // reader from taking the limit for the end of the file.
    qint64 size() const override { return m_bytes.size(); }
    bool isSequential() const override { return false; }
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The room left runs from pos() to the limit or the last byte, whichever comes first. With
        // 21 bytes, a limit of 15 and position 9, at most 6 bytes are given, and the next call, at
        // 15, has none left.
        const qint64 count = qMin(maxSize, qMin<qint64>(m_bytes.size(), m_limit) - pos());
        if (count <= 0) {
            errno = EIO;
            // -1 means a failed read and 0 a proper end: position 15 of 21 fails, position 21 of
            // 21 ends.
            return pos() < m_bytes.size() ? -1 : 0;
        }
        memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char* data, qint64 maxSize) override
    {
        // A write that would pass the limit is refused whole, so written holds just the writes
        // that fitted. Reaching the limit exactly is allowed.
        if (written.size() + maxSize > m_limit) {
            errno = ENOSPC;
            return -1;
        }
        written.append(data, maxSize);
        return maxSize;
    }

private:
    QByteArray m_bytes;
    qint64 m_limit;
};

// Puts a whole tree into one string for comparing, with level, space and text for each line.
// Latin-1 maps each byte to one character, so high bytes and line breaks inside a text show up
// unchanged. An empty list gives an empty string.
QString Lines(const QList<TTextTreeLine>& lines)
{
    QStringList out;
    for (const TTextTreeLine& line : lines)
        out.append(QStringLiteral("%1 %2").arg(line.level).arg(QString::fromLatin1(line.text)));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// How the selection tree files and the containers are told apart by their
// signatures, and the node records and text lines their trees are read from.
class TestNodeRecords : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call overwrites the same file, so a name returned earlier then leads to the new bytes.
    // QVERIFY returns without a value and cannot be used in a function that has to return one,
    // hence qFatal.
    QString Write(const QByteArray& bytes)
    {
        const QString name = m_dir.filePath(QStringLiteral("file"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return name;
    }

private Q_SLOTS:
    // The parts of a layout do not simply grow with the version: 155 has Rows155 but no full
    // state, while 157 has a full state with Rows151. In refused rows the last three columns are
    // fillers that the test does not look at.
    void containerLayouts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("id"); // -2: refused
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fullState");
        QTest::addColumn<int>("list");

        const int l152 = int(TListLayout::Layout152), l172 = int(TListLayout::Layout172);
        QTest::newRow("155") << ContainerSignature(155) + "rows" << 155 << int(TRowFormat::Rows155) << false << l152;
        QTest::newRow("157") << ContainerSignature(157) << 157 << int(TRowFormat::Rows151) << true << l152;
        QTest::newRow("172") << ContainerSignature(172) << 172 << int(TRowFormat::Rows152) << true << l172;
        QTest::newRow("175") << ContainerSignature(175) << 175 << int(TRowFormat::Rows155) << true << l172;
        QTest::newRow("185") << ContainerSignature(185) << 185 << int(TRowFormat::Rows155) << true
                             << int(TListLayout::Layout182);
        // These nine bytes are fewer than a signature, yet the position is expected at
        // kSignatureSize here too.
        QTest::newRow("none") << QByteArray("from|to\r\n") << int(kNoSignature) << int(TRowFormat::VersionLess)
                              << false << l152;
        QTest::newRow("unknown") << ContainerSignature(176) << -2 << 0 << false << 0;
        // By SignatureVersion's arithmetic the colon counts as 10, so this is 100 + 100 + 5 = 205,
        // refused like 176.
        QTest::newRow("damaged digit") << QByteArray("Tess32v01:5") << -2 << 0 << false << 0;
    }

    void containerLayouts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, id);
        QFETCH(int, rows);
        QFETCH(bool, fullState);
        QFETCH(int, list);
        const QString name = Write(bytes);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TReadResult<TContainerLayout> layout = ReadContainerLayout(file, name);
        if (id == -2) {
            QVERIFY(layout.HasError());
            const TFormatError& error = layout.Error();
            QCOMPARE(int(error.report), int(TFormatError::Report::Message));
            QCOMPARE(error.kind, quint8(mkError));
            QCOMPARE(error.message, QStringLiteral("Error parsing ") + name);
            QCOMPARE(error.comment, TooOldComment());
            return;
        }
        QVERIFY(!layout.HasError());
        QCOMPARE(layout.Value().id, id);
        QCOMPARE(int(layout.Value().rows), rows);
        QCOMPARE(layout.Value().fullState, fullState);
        QCOMPARE(int(layout.Value().list), list);
        QCOMPARE(file.pos(), kSignatureSize);
    }

    void treeFileForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("form"); // -1: refused
        // A negative value leaves the position unchecked, as for the text form, which ReadTextTree
        // opens anew by name.
        QTest::addColumn<qint64>("position");
        // In the 172 and 182 forms a separator follows the eleven signature bytes and must be
        // consumed too, which gives 12. A 152 file goes straight on to the first depth, so it
        // stays at 11.
        QTest::newRow("172") << ContainerSignature(172) + kSep + "0" << int(TTreeFileForm::Records172) << qint64(12);
        QTest::newRow("152") << ContainerSignature(152) + "0" << int(TTreeFileForm::Records152) << qint64(11);
        QTest::newRow("182") << ContainerSignature(182) + kSep + "0" << int(TTreeFileForm::Records182) << qint64(12);
        QTest::newRow("text form") << QByteArray("/\n\tetc\n") << int(TTreeFileForm::Text) << qint64(-1);
        // A known signature is not enough: 175 belongs to a container, so as a tree file it is
        // refused.
        QTest::newRow("a full state container") << ContainerSignature(175) << -1 << qint64(-1);
    }

    void treeFileForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, form);
        QFETCH(qint64, position);
        const QString name = Write(bytes);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TReadResult<TTreeFileForm> read = ReadTreeFileForm(file, name);
        if (form < 0) {
            QVERIFY(read.HasError());
            QCOMPARE(read.Error().message, QStringLiteral("Error parsing ") + name);
            QCOMPARE(read.Error().comment, TooOldComment());
            return;
        }
        QVERIFY(!read.HasError());
        QCOMPARE(int(read.Value()), form);
        if (position >= 0)
            QCOMPARE(file.pos(), position);
    }

    void recordsRoundTrip_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("name"); // of the third record
        QTest::addColumn<QByteArray>("redirect"); // of the second record
        QTest::addColumn<QByteArray>("bytes");
        const int separated = int(TRecordLayout::Separated172), counted = int(TRecordLayout::Counted182);
        // A record is separator, depth, separator, name, separator, target. An empty target leaves
        // nothing before the next record's separator, hence the two in a row after "/".
        QTest::newRow("172") << separated << QByteArray("b.txt") << QByteArray("/redirect")
                             << kSep + "0" + kSep + "/" + kSep + kSep + "1" + kSep + "etc" + kSep + "/redirect" + kSep
                                    + "2" + kSep + "b.txt" + kSep;
        // Name and target have their lengths in front, and the target's length follows the name
        // with no separator: "etc9" is the name etc and then 9, the length of "/redirect".
        QTest::newRow("182") << counted << QByteArray("b.txt") << QByteArray("/redirect")
                             << kSep + "0" + kSep + "1" + kSep + "/0" + kSep + kSep + "1" + kSep + "3" + kSep
                                    + "etc9" + kSep + "/redirect" + kSep + "2" + kSep + "5" + kSep + "b.txt0" + kSep;
        // Cyrillic "п" is D0 BF: the separator byte inside a name and a target.
        const QByteArray pe("\xd0\xbf");
        // The name is D0 BF BF 31 BF 78, six bytes that contain what looks like a whole separated
        // field, so only the length tells where it ends. The target, a slash and D0 BF, takes 3.
        QTest::newRow("182 with the separator byte")
            << counted << QByteArray("\xd0\xbf" + kSep + "1" + kSep + "x") << "/" + pe
            << kSep + "0" + kSep + "1" + kSep + "/0" + kSep + kSep + "1" + kSep + "3" + kSep + "etc3" + kSep + "/"
                   + pe + kSep + "2" + kSep + "6" + kSep + pe + kSep + "1" + kSep + "x0" + kSep;
        // Zero lengths are still written, so the last record closes with 0, separator, 0,
        // separator.
        QTest::newRow("182 empty name last") << counted << QByteArray() << QByteArray()
                                             << kSep + "0" + kSep + "1" + kSep + "/0" + kSep + kSep + "1" + kSep + "3"
                                                    + kSep + "etc0" + kSep + kSep + "2" + kSep + "0" + kSep + "0"
                                                    + kSep;
    }

    void recordsRoundTrip()
    {
        QFETCH(int, layout);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, redirect);
        QFETCH(QByteArray, bytes);
        QByteArray written;
        {
            FailingDevice device({}, 1 << 30);
            QVERIFY(device.open(QIODevice::WriteOnly));
            TNodeRecordWriter writer(device, TRecordLayout(layout));
            QVERIFY(writer.Add(0, "/", {}));
            QVERIFY(writer.Add(1, "etc", redirect));
            QVERIFY(writer.Add(2, name, {}));
            // The writer may hold records back until Finish, so the bytes are taken only after it.
            QVERIFY(writer.Finish());
            written = device.written;
        }
        QCOMPARE(written, bytes);

        QBuffer buffer(&written);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The reader starts at the first depth, past the separator that leads the list, which is
        // where ReadTreeFileForm leaves a file.
        buffer.seek(1);
        TNodeRecordReader reader(buffer, TRecordLayout(layout));
        QList<QByteArray> records;
        while (!reader.AtEnd()) {
            const std::optional<TNodeRecord> record = reader.Next();
            if (!record)
                break;
            // Targets are compared in the written bytes above; here a target read with the wrong
            // extent would spoil the record after it.
            records.append(QByteArray::number(record->depth) + ' ' + record->name);
        }
        QVERIFY(!reader.HasError());
        QCOMPARE(records, (QList<QByteArray>{"0 /", "1 etc", "2 " + name}));
    }

    // Records before the damage are kept, and the damaged one is not given at all, even when its
    // name was whole and just the target is cut short: 7 bytes announced, 2 present.
    void damagedCountedRecordsEndTheList_data()
    {
        QTest::addColumn<QByteArray>("records"); // from the first record's depth
        QTest::addColumn<QByteArray>("read");
        const QByteArray first = "0" + kSep + "1" + kSep + "/0" + kSep;
        QTest::newRow("length past the end") << first + kSep + "1" + kSep + "99" + kSep + "short" << QByteArray("0 /");
        QTest::newRow("negative length") << first + kSep + "1" + kSep + "-3" + kSep + "abc0" + kSep << QByteArray("0 /");
        QTest::newRow("no separator after a record") << first + "X1" + kSep + "1" + kSep + "a0" + kSep
                                                     << QByteArray("0 /");
        QTest::newRow("unreadable depth") << first + kSep + "x" + kSep + "1" + kSep + "a0" + kSep << QByteArray("0 /");
        QTest::newRow("target longer than the file") << "0" + kSep + "1" + kSep + "/7" + kSep + "ab" << QByteArray();
        QTest::newRow("huge length") << "0" + kSep + "2147483647" + kSep + "x" << QByteArray();
    }

    void damagedCountedRecordsEndTheList()
    {
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, read);
        QBuffer buffer(&records);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TNodeRecordReader reader(buffer, TRecordLayout::Counted182);
        QList<QByteArray> got;
        while (!reader.AtEnd()) {
            const std::optional<TNodeRecord> record = reader.Next();
            if (!record)
                break;
            got.append(QByteArray::number(record->depth) + ' ' + record->name);
        }
        QCOMPARE(got.join('\n'), read);
        // Next can give nothing while bytes remain. AtEnd must be true from then on, or a caller
        // looping on it alone would not stop.
        QVERIFY(reader.AtEnd());
    }

    void writeFailureKeepsItsSystemError()
    {
        FailingDevice device({}, 5);
        QVERIFY(device.open(QIODevice::WriteOnly));
        TNodeRecordWriter writer(device, TRecordLayout::Separated172);
        // Add succeeds although a 27 byte name cannot fit in 5; the failure shows in Finish, so a
        // caller has to check both.
        QVERIFY(writer.Add(0, "a name longer than the room", {}));
        QVERIFY(!writer.Finish());
        // Asked of the writer and not of errno, which any later call could have changed.
        QCOMPARE(writer.Error(), ENOSPC);
    }

    void list152_data()
    {
        QTest::addColumn<QByteArray>("records"); // after a signature "Tess32v0152"
        QTest::addColumn<QString>("lines");
        // The reader starts two bytes back: the signature's "52" leads the first depth.
        QTest::newRow("records") << "0" + kSep + "/" + kSep + "1" + kSep + " etc\r\n" + kSep << "520 /\n1  etc\r\n";
        // A record with an unreadable depth is skipped together with its name and reading goes on,
        // unlike in the counted form, where it ends the list. The last name, b, needs no closing
        // separator.
        QTest::newRow("unreadable depth") << "0" + kSep + "/" + kSep + "x" + kSep + "gone" + kSep + "1" + kSep + "b"
                                          << "520 /\n1 b";
        // The signature's "52" is still there to be read, but it makes no line.
        QTest::newRow("empty list") << QByteArray() << "";
    }

    void list152()
    {
        QFETCH(QByteArray, records);
        QFETCH(QString, lines);
        QFile file(Write(ContainerSignature(152) + records));
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.seek(kSignatureSize);
        const std::atomic<bool> abort{false};
        const TReadResult<QList<TTextTreeLine>> read = ReadNodeList152(file, file.fileName(), abort, nullptr);
        QVERIFY(!read.HasError());
        QCOMPARE(Lines(read.Value()), lines);
    }

    void list152Errors()
    {
        const QByteArray bytes = ContainerSignature(152) + "0" + kSep + "/" + kSep + "1" + kSep + "etc" + kSep;
        {
            // The data is 21 bytes: 11 of signature and 10 of records. Reading starts at 9 and the
            // limit is 15, so the first record fits and the failure falls on the second.
            FailingDevice device(bytes, kSignatureSize + 4);
            // Unbuffered keeps QIODevice from reading ahead into a buffer of its own.
            QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            device.seek(kSignatureSize);
            const std::atomic<bool> abort{false};
            const TReadResult<QList<TTextTreeLine>> read = ReadNodeList152(device, QStringLiteral("/x/t.dir"), abort, nullptr);
            QVERIFY(read.HasError());
            const TFormatError& error = read.Error();
            QCOMPARE(int(error.report), int(TFormatError::Report::Message));
            QCOMPARE(error.message, QStringLiteral("Error reading from /x/t.dir"));
            QCOMPARE(error.comment, QStringLiteral("Tessarin-32 has reported a system error while reading a file."));
            // The number is the platform's errno value; EIO is 5 on Linux.
            QCOMPARE(error.status, QStringLiteral("[5] EIO"));
        }
        {
            QFile file(Write(bytes));
            QVERIFY(file.open(QIODevice::ReadOnly));
            file.seek(kSignatureSize);
            // Set before the call, so the read is cancelled from the start. It returns an error
            // that has nothing to report, and the caller can stop without a message.
            const std::atomic<bool> abort{true};
            const TReadResult<QList<TTextTreeLine>> read = ReadNodeList152(file, file.fileName(), abort, nullptr);
            QVERIFY(read.HasError());
            QCOMPARE(int(read.Error().report), int(TFormatError::Report::None));
        }
    }

    void textTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lines");
        // The level counts leading white space, so two spaces and a tab make 3. CR LF is one break
        // and a lone CR is one too; the last LF ends the empty line without starting another.
        QTest::newRow("every line break") << QByteArray("/\r\n\tetc\r  \thosts\n\n") << "0 /\n1 etc\n3 hosts\n0 ";
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "0 a\n0 \n0 b";
        QTest::newRow("no text") << QByteArray() << "";
    }

    void textTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lines);
        QCOMPARE(Lines(SplitTextTree(text)), lines);
        const std::optional<QList<TTextTreeLine>> read = ReadTextTree(Write(text));
        // An empty file gives an empty list, not nullopt, which is what a missing file gives.
        QVERIFY(read.has_value());
        QCOMPARE(Lines(*read), lines);
    }

    void missingTextTreeIsNone()
    {
        QVERIFY(!ReadTextTree(m_dir.filePath(QStringLiteral("missing"))).has_value());
    }
};

QTEST_GUILESS_MAIN(TestNodeRecords)
#include "tst_noderecords.moc"
