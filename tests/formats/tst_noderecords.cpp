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
    qint64 size() const override { return m_bytes.size(); }
    bool isSequential() const override { return false; }
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qMin<qint64>(m_bytes.size(), m_limit) - pos());
        if (count <= 0) {
            errno = EIO;
            return pos() < m_bytes.size() ? -1 : 0;
        }
        memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char* data, qint64 maxSize) override
    {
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

    QString Write(const QByteArray& bytes)
    {
        const QString name = m_dir.filePath(QStringLiteral("file"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return name;
    }

private Q_SLOTS:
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
        QTest::newRow("none") << QByteArray("from|to\r\n") << int(kNoSignature) << int(TRowFormat::VersionLess)
                              << false << l152;
        QTest::newRow("unknown") << ContainerSignature(176) << -2 << 0 << false << 0;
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
        QTest::addColumn<qint64>("position");
        QTest::newRow("172") << ContainerSignature(172) + kSep + "0" << int(TTreeFileForm::Records172) << qint64(12);
        QTest::newRow("152") << ContainerSignature(152) + "0" << int(TTreeFileForm::Records152) << qint64(11);
        QTest::newRow("text form") << QByteArray("/\n\tetc\n") << int(TTreeFileForm::Text) << qint64(-1);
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

    void recordsRoundTrip()
    {
        QByteArray bytes;
        {
            FailingDevice device({}, 1 << 30);
            QVERIFY(device.open(QIODevice::WriteOnly));
            TNodeRecordWriter writer(device);
            QVERIFY(writer.Add(0, "/", {}));
            QVERIFY(writer.Add(1, "etc", "/redirect"));
            QVERIFY(writer.Add(2, "b.txt", {}));
            QVERIFY(writer.Finish());
            bytes = device.written;
        }
        QCOMPARE(bytes, kSep + "0" + kSep + "/" + kSep + kSep + "1" + kSep + "etc" + kSep + "/redirect" + kSep + "2"
                            + kSep + "b.txt" + kSep);

        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        buffer.seek(1);
        TNodeRecordReader reader(buffer);
        QStringList records;
        while (!reader.AtEnd()) {
            const std::optional<TNodeRecord> record = reader.Next();
            if (!record)
                break;
            records.append(QStringLiteral("%1 %2").arg(record->depth).arg(QString::fromLatin1(record->name)));
        }
        QVERIFY(!reader.HasError());
        QCOMPARE(records, (QStringList{"0 /", "1 etc", "2 b.txt"}));
    }

    void writeFailureKeepsItsSystemError()
    {
        FailingDevice device({}, 5);
        QVERIFY(device.open(QIODevice::WriteOnly));
        TNodeRecordWriter writer(device);
        QVERIFY(writer.Add(0, "a name longer than the room", {}));
        QVERIFY(!writer.Finish());
        QCOMPARE(writer.Error(), ENOSPC);
    }

    void list152_data()
    {
        QTest::addColumn<QByteArray>("records"); // after a signature "Tess32v0152"
        QTest::addColumn<QString>("lines");
        // The reader starts two bytes back: the signature's "52" leads the first depth.
        QTest::newRow("records") << "0" + kSep + "/" + kSep + "1" + kSep + " etc\r\n" + kSep << "520 /\n1  etc\r\n";
        QTest::newRow("unreadable depth") << "0" + kSep + "/" + kSep + "x" + kSep + "gone" + kSep + "1" + kSep + "b"
                                          << "520 /\n1 b";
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
            FailingDevice device(bytes, kSignatureSize + 4);
            QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            device.seek(kSignatureSize);
            const std::atomic<bool> abort{false};
            const TReadResult<QList<TTextTreeLine>> read = ReadNodeList152(device, QStringLiteral("/x/t.dir"), abort, nullptr);
            QVERIFY(read.HasError());
            const TFormatError& error = read.Error();
            QCOMPARE(int(error.report), int(TFormatError::Report::Message));
            QCOMPARE(error.message, QStringLiteral("Error reading from /x/t.dir"));
            QCOMPARE(error.comment, QStringLiteral("Tessarin-32 has reported a system error while reading a file."));
            QCOMPARE(error.status, QStringLiteral("[5] EIO"));
        }
        {
            QFile file(Write(bytes));
            QVERIFY(file.open(QIODevice::ReadOnly));
            file.seek(kSignatureSize);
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
