/*
 * Covers saving and loading of container format 155 together with what the commands do around it:
 * messages, status line, file names, wait window, log and abort. Records are put together as raw
 * bytes, so the tests can compare saved files exactly and feed in values a save would not write. A
 * load or save runs on a fixture holding table, host, flags and file names, and the tests then
 * look at what was left there. The short code table is shared by the whole process, and a load
 * replaces it with the one from the file.
 */
#include "containers/ReplacementContainer.h"

#include "formats/ContainerFormat.h"
#include "log/Log.h"
#include "system/FileIo.h"

#include "ContainerTestKit.h"
#include "TreeBuilder.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using namespace tess::test;

namespace {

// One record with its numbers kept as text, so a test can put in "2" or "-1" where 0 or 1 belongs.
// The defaults make a plain row: no flags and a copy count of 1.
struct Row {
    QByteArray split = "0", bound = "0", include = "0", caseSensitive = "0", whole = "0", prompt = "0";
    QByteArray copies = "1", disabled = "0";
    QByteArray source, target, sourceEnd, targetEnd;
};

// One row record of format 155, field by field.
QByteArray Record(const Row& r)
{
    // The order is the file format: separator, six flags, copy count, disabled flag, then source,
    // target, source end and target end. Changing it here breaks every test that builds a record.
    return kSep + N(r.split) + N(r.bound) + N(r.include) + N(r.caseSensitive) + N(r.whole) + N(r.prompt)
           + N(r.copies) + N(r.disabled) + EncodedField(r.source) + EncodedField(r.target)
           + EncodedField(r.sourceEnd) + EncodedField(r.targetEnd);
}

QByteArray Header()
{
    return ContainerSignature(155) + StartPart();
}

// Shortcut for a row with default numbers and no end texts.
Row Texts(const QByteArray& source, const QByteArray& target)
{
    Row r;
    r.source = source;
    r.target = target;
    return r;
}

// A host whose wait window asks to abort the load at its second progress step,
// as the cancel command would while the load runs.
class AbortingHost : public ScriptedHost {
public:
    // Has to be set before a wait window is started; the window copies the pointer and writes
    // through it.
    RunFlags* flags = nullptr;
    bool saving = false; // stops a save instead
    std::unique_ptr<WaitIndicator> StartWait() override
    {
        // A local struct cannot reach the host's members, so it carries its own copy of the
        // pointer and the choice.
        struct Indicator : WaitIndicator {
            RunFlags* flags;
            bool saving = false;
            int steps = 0;
            void SetText(const QString&) override {}
            void SetProgress(int) override
            {
                // Only the second step sets the flag, so the run is surely under way and has
                // passed at least one step when it is told to stop.
                if (++steps == 2)
                    (saving ? flags->abortSaving : flags->abortLoading) = true;
            }
            void Stop() override {}
        };
        auto indicator = std::make_unique<Indicator>();
        indicator->flags = flags;
        indicator->saving = saving;
        return indicator;
    }
};

} // namespace

class TestReplacementContainer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // All files go to one temporary directory for the whole run, so tests that must not see each
    // other's files use different names.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Writes the bytes to a file and loads it through the Load command.
    bool Load(Fixture& f, const QByteArray& bytes, const QString& name = QStringLiteral("in.rpl"))
    {
        return LoadFile(f, Path(name), bytes);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
    }

    void emptyTableSavesAs54Bytes()
    {
        Fixture f;
        QVERIFY(Save(f.context, Path("empty.rpl")));
        // An empty text still takes two bytes in a saved file, so its length field says 2 and not
        // 0.
        const QByteArray emptyText = QByteArray::fromHex("f000");
        // The 54 bytes are 11 of signature, 10 of short code table, 1 separator, eight numbers of
        // a digit and a separator each, which makes 16, and four texts of 2 bytes length plus 2
        // bytes content, again 16.
        const QByteArray expected = "Tess32v0155" + StartPart() + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0)
                                    + N(1) + N(0) + N(2) + emptyText + N(2) + emptyText + N(2) + emptyText + N(2)
                                    + emptyText;
        QCOMPARE(expected.size(), 54);
        QCOMPARE(ReadBytes(Path("empty.rpl")), expected);
        QCOMPARE(f.host.busyDepth, 0);
        // Saving an empty table must not change it.
        QCOMPARE(Rows(f.table), QStringLiteral(" | "));
    }

    void fillContainerWritesEveryField()
    {
        Fixture f;
        TCellProps& row = f.table.Row(1);
        row.Source = "abc";
        row.Target = " ";
        row.SourceEnd = "end";
        row.Split = row.Bound = row.Prompt = row.Disabled = true;
        row.CaseSensitive = true;
        // The expected bytes below hold 2 in the place of the copy count for this 23.
        row.TargetCopies = 23;

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The signature is passed in and written as given, so a number other than the one of the
        // format shows up unchanged at the start.
        QVERIFY(FillContainer(buffer, QStringLiteral("mem"), "Tess32v0175", f.context));
        // "abc" with the start table: a is a short code, b and c escapes, then the end code.
        const QByteArray expected = "Tess32v0175" + StartPart() + kSep + N(1) + N(1) + N(0) + N(1) + N(0) + N(1)
                                    + N(2) + N(1) + N(5) + QByteArray::fromHex("6f62f63f00") + N(2)
                                    + QByteArray::fromHex("3c00") + EncodedField("end") + N(2)
                                    + QByteArray::fromHex("f000");
        QCOMPARE(buffer.data(), expected);
    }

    void savedTableLoadsBack_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds give the same tables on each run, so a failing case can be repeated by its
        // name.
        for (quint32 seed : {1u, 2u, 3u, 77u, 1234u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void savedTableLoadsBack()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        auto text = [&random](int maxLength) {
            QByteArray bytes;
            const int length = int(random.bounded(maxLength + 1));
            // bounded(255) yields 0 to 254, so the bytes run from 1 to 255. Zero is left out
            // because it would end the text.
            for (int i = 0; i < length; ++i)
                bytes.append(char(1 + random.bounded(255)));
            return bytes;
        };

        Fixture saved;
        const int rows = 1 + int(random.bounded(40));
        for (int r = 1; r <= rows; ++r) {
            TCellProps& row = saved.table.Row(r);
            row.Source = text(60);
            row.Source.prepend(char(1 + random.bounded(255))); // never an empty row
            row.Target = text(60);
            row.Split = random.bounded(2);
            // Bound is set only on split rows and the end texts only where their flag is set. A
            // load drops Bound from an unsplit row, so such a row would not compare equal after
            // the round trip.
            row.Bound = row.Split && random.bounded(2);
            row.SourceEnd = row.Split ? text(30) : QByteArray();
            row.TargetEnd = row.Bound ? text(30) : QByteArray();
            row.IncludeSource = random.bounded(2);
            row.CaseSensitive = random.bounded(2);
            row.WholeWords = random.bounded(2);
            row.Prompt = random.bounded(2);
            row.Disabled = random.bounded(2);
            // Makes the next row to fill and, after the last turn, leaves the empty row at the end
            // of the table.
            saved.table.AppendRow();
        }
        const QString before = Rows(saved.table);
        QVERIFY(Save(saved.context, Path("random.rpl")));
        // A save must leave the table as it was, encoding included.
        QCOMPARE(Rows(saved.table), before);

        Fixture loaded;
        // Spoils the shared table on purpose. If the load decoded with it instead of the table
        // stored in the file, the texts would come out wrong.
        SharedShortCodeTable().SetAdaptivePart("0123456789"); // the file brings its own
        QVERIFY(tess::Load(loaded.context, Path("random.rpl")));
        QCOMPARE(Rows(loaded.table), before);
        QVERIFY(loaded.host.messages.isEmpty());
        QVERIFY(loaded.host.exceptions.isEmpty());
    }

    void loadsRecords_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("errorsA");
        QTest::addColumn<int>("exceptions");

        const QString success = QStringLiteral("Successfully loaded container (version id : 1.82).");
        const QString ready = QStringLiteral("Ready.");
        const QByteArray a = Record(Texts("a", "b"));
        // Reused by the cases below. Where it is not assigned anew, values set for an earlier case
        // carry over into the next.
        Row r;

        QTest::newRow("two rows") << a + Record(Texts("abc", "x y")) << "a | b\nabc | x y\n | " << true << success
                                  << 0 << 0;
        r = Texts("from", "to");
        r.split = r.bound = "1";
        r.sourceEnd = "end";
        r.targetEnd = "tend";
        QTest::newRow("split and bound") << Record(r) << "from / end | to / tend [SB]\n | " << true << success << 0
                                         << 0;
        r = Texts("a", "b");
        r.include = r.caseSensitive = r.whole = r.prompt = r.disabled = "1";
        QTest::newRow("per-row flags kept") << Record(r) << "a | b [ICWPD]\n | " << true << success << 0 << 0;
        r = Texts("a", "b");
        r.bound = "1";
        r.targetEnd = "kept";
        // Without the split flag the B mark is dropped, but the target end text stays in the row.
        QTest::newRow("bound only on a split row") << Record(r) << "a | b / kept\n | " << true << success << 0 << 0;
        r = Texts("a", "b");
        r.copies = "7";
        QTest::newRow("copy count other than 1") << Record(r) << "a | b\n | " << true << success << 0 << 0;
        r = Texts("c", "d");
        r.prompt = "2";
        // The 2 ends the rows without an error: neither this record nor the good one after it is
        // loaded, and the load counts as a success.
        QTest::newRow("flag 2 ends the rows") << a + Record(r) + Record(Texts("e", "f")) << "a | b\n | " << true
                                              << success << 0 << 0;
        // Still the "c", "d" record: the prompt flag is put right so that only the disabled flag
        // is out of range.
        r.prompt = "0";
        r.disabled = "-1";
        QTest::newRow("Disabled tested too") << a + Record(r) << "a | b\n | " << true << success << 0 << 0;
        // Cutting off the first byte removes the separator. This gives the message box and a
        // failed load, but the row before it stays.
        QTest::newRow("missing separator") << a + Record(Texts("c", "d")).mid(1) << "a | b\n | " << false << ready
                                           << 1 << 0;
        // Rejected before its first row: the table stays as it was.
        QTest::newRow("stray byte before the first record") << "x" + a << "old row | \n | " << false << ready << 1
                                                            << 0;
        // A header without records is a valid empty container, so "old row" is replaced by
        // nothing.
        QTest::newRow("nothing after the table") << QByteArray() << " | " << true << success << 0 << 0;
        // Ends after three of the ten characters of the short code table and still counts as an
        // empty container. The body starts with a signature, so no header is put in front of it.
        QTest::newRow("cut inside the table") << QByteArray("Tess32v0155eta") << " | " << true << success << 0 << 0;
        // The length field's separator as the last byte counts as the end of the file.
        QTest::newRow("cut after a length") << a + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1) + N(0)
                                                   + N(4)
                                            << "a | b\n | " << true << success << 0 << 0;
        // 0x55 is two short codes (t, t); the two missing bytes are four blanks each.
        QTest::newRow("cut inside a text: missing bytes are zero")
            << a + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1) + N(0) + N(3) + "\x55"
            << "a | b\ntt         | \n | " << true << success << 0 << 0;
        // The length is checked before reading. It fails on the source, the first text, so the
        // record leaves no row behind.
        QTest::newRow("length larger than the file")
            << a + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1) + N(0) + N(999999) + "xx"
            << "a | b\n | "
            << false << ready << 0 << 1;
        // Here the source was already read when the target length fails, so the row stays with "c"
        // and an empty target.
        QTest::newRow("negative length") << a + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1) + N(0)
                                                + EncodedField("c") + N(-5) + "xx"
                                         << "a | b\nc | \n | " << false << ready << 0 << 1;
        // Digits must run up to the separator; the "x" after the 1 raises an exception instead of
        // ending the number.
        QTest::newRow("stray byte in a length")
            << a + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1) + N(0) + "1x" + kSep << "a | b\n | "
            << false << ready << 0 << 1;
    }

    void loadsRecords()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, rows);
        QFETCH(bool, ok);
        QFETCH(QString, status);
        QFETCH(int, errorsA);
        QFETCH(int, exceptions);

        Fixture f;
        f.table.Row(1).Source = "old row";
        f.table.AppendRow();
        // A body with its own signature is taken as the whole file; others get the standard
        // header.
        QCOMPARE(Load(f, body.startsWith("Tess32v") ? body : Header() + body), ok);
        QCOMPARE(Rows(f.table), rows);
        QCOMPARE(f.host.status(0), status);
        QCOMPARE(f.host.exceptions.size(), exceptions);
        // A broken record gives a message box and a bad number gives an exception; none of the
        // cases expects both.
        QCOMPARE(f.host.messages.size(), errorsA);
        if (errorsA) {
            QCOMPARE(f.host.messages[0].msg, QStringLiteral("Invalid Tessarin-32 container file."));
            QCOMPARE(f.host.messages[0].comment,
                     QStringLiteral("The container was identified as being created by version 1.82 of Tessarin. "
                                    "Neithertheless it contains an error and cannot be loaded entirely."));
            QCOMPARE(f.host.messages[0].kind, quint8(mkError));
            QCOMPARE(f.host.messages[0].buttons, quint16(mbOK));
        }
        // Whatever the outcome, the busy state and the loading flag must be taken back.
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(!f.flags.loadingContainer);
        // Only a finished load leaves its file name as the current container; a failed one clears
        // it.
        QCOMPARE(f.files.gridContainer, ok ? Path("in.rpl") : QString());
    }

    void errorAIsSilentBeforeStart()
    {
        Fixture f;
        f.flags.started = false;
        // The load still fails and the status is reset; only the message box is left out while the
        // program has not started.
        QVERIFY(!Load(f, Header() + "x"));
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(f.host.status(0), QStringLiteral("Ready."));
    }

    void loadedTableReplacesItsShortCodes()
    {
        Fixture f;
        // The start table is not used here: these ten characters in reverse order make a table the
        // loader can only know from the file.
        const QByteArray part = "zyxwvutsrq";
        TShortCodeTable codes;
        QVERIFY(codes.SetAdaptivePart(part));
        const QByteArray stored = EncodeText("quartz", codes);
        // The three other texts have length 0 and no bytes at all, which is read as empty,
        // although a save writes two bytes for an empty text.
        QVERIFY(Load(f, ContainerSignature(155) + part + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0) + N(1)
                            + N(0) + N(int(stored.size())) + stored + N(0) + N(0) + N(0)));
        QCOMPARE(Rows(f.table), QStringLiteral("quartz | \n | "));
        // The table from the file stays in force after the load.
        QCOMPARE(SharedShortCodeTable().AdaptivePart(), part);
    }

    void shiftAppendsAfterTheRowsThere()
    {
        Fixture f;
        RecordingView view;
        view.table = &f.table;
        f.table.SetView(&view);
        f.table.Row(1).Source = "p";
        f.table.Row(1).Target = "q";
        f.table.AppendRow();
        // The editor holds text typed into the last row: it is committed and kept.
        view.edited = EditedText{2, CellPart::Source, "typed"};
        f.files.fullContainer = Path("state.xpl");
        f.host.modifiers = Qt::ShiftModifier;
        // The typed text has to be committed before the append. Otherwise row 2 would still be
        // empty and the new rows would not come after it.
        QVERIFY(Load(f, Header() + Record(Texts("a", "b")) + Record(Texts("c", "d"))));
        QCOMPARE(Rows(f.table), QStringLiteral("p | q\ntyped | \na | b\nc | d\n | "));
        QCOMPARE(view.firstCellPlacements, 1);
        // Even when rows were only added, the table now goes by the name of the file loaded last,
        // and the name of a full container is forgotten.
        QCOMPARE(f.files.gridContainer, Path("in.rpl"));
        QVERIFY(f.files.fullContainer.isEmpty());

        // Without Shift the same table is replaced as a whole, including the rows appended before.
        f.host.modifiers = Qt::NoModifier;
        QVERIFY(Load(f, Header() + Record(Texts("x", "y"))));
        QCOMPARE(Rows(f.table), QStringLiteral("x | y\n | "));
        // The view is destroyed before the fixture, so the table must let go of it first.
        f.table.SetView(nullptr);
    }

    void shiftSaveReusesTheGridContainer()
    {
        Fixture f;
        // An empty name means there is nothing to reuse, neither without Shift nor, further down,
        // with Shift and no current container.
        QVERIFY(ContainerSaveName(f.host, f.files).isEmpty());
        f.table.Row(1).Source = "a";
        QVERIFY(Save(f.context, Path("first.rpl")));
        f.host.modifiers = Qt::ShiftModifier;
        // The save above made this the current container, so Shift returns its name.
        QCOMPARE(ContainerSaveName(f.host, f.files), Path("first.rpl"));
        f.files.gridContainer.clear();
        QVERIFY(ContainerSaveName(f.host, f.files).isEmpty());
    }

    void cancelledSaveWritesNothing()
    {
        Fixture f;
        f.table.Row(1).Source = "a";
        f.files.gridContainer = QStringLiteral("kept");
        // An empty name stands for a cancelled dialog. The save must return before it opens a wait
        // window or touches the current name.
        QVERIFY(!Save(f.context, QString()));
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(f.host.waits.isEmpty());
        QCOMPARE(f.files.gridContainer, QStringLiteral("kept"));
        QCOMPARE(Rows(f.table), QStringLiteral("a | \n | "));
    }

    // A save stopped halfway leaves what stood at the name as it was, also
    // through a link; one that runs through replaces it whole, keeping the
    // old file's permissions and the link.
    void stoppedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QByteArray>("old"); // empty: no file there yet
        QTest::addColumn<bool>("link");
        QTest::newRow("no file yet") << QByteArray() << false;
        QTest::newRow("an old file") << QByteArray("the old container") << false;
        QTest::newRow("through a link") << QByteArray("the old container") << true;
    }
    void stoppedSaveKeepsTheOldFile()
    {
        QFETCH(QByteArray, old);
        QFETCH(bool, link);
        // A directory of its own for each case, so the listing below contains nothing from other
        // tests.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("table.rpl"));
        const QString name = link ? dir.filePath(QStringLiteral("link.rpl")) : file;
        if (!old.isEmpty()) {
            QVERIFY(WriteBytes(file, old));
            // Owner read and write plus group read is 0640, the mode expected again after the
            // finished save.
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup));
        }
        if (link)
            QVERIFY(QFile::link(file, name));
        // Hidden files are listed too, so a temporary file left by the stopped save would show as
        // a difference.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        Fixture f;
        // Three rows give the save enough progress steps for the second one to stop it before the
        // end.
        for (int r = 1; r <= 3; ++r) {
            f.table.SetSource(r, "row " + QByteArray::number(r));
            f.table.AppendRow();
        }
        f.files.gridContainer = QStringLiteral("kept.rpl");
        AbortingHost host;
        host.flags = &f.flags;
        host.saving = true;
        // Shares table, flags and file names with the fixture and swaps only the host, so the
        // stopped save and the later one work on the same state.
        TContainerContext stopping{f.table, f.tree, host, f.flags, f.files, nullptr, nullptr, nullptr};
        QVERIFY(!Save(stopping, name));
        QVERIFY(!f.flags.savingContainer);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        QCOMPARE(QFileInfo::exists(file), !old.isEmpty());
        if (!old.isEmpty())
            QCOMPARE(ReadFile(file), old);
        // A stopped save must not take over the new name.
        QCOMPARE(f.files.gridContainer, QStringLiteral("kept.rpl"));

        // The abort flag is still set from the stopped run, so this save succeeds only if it
        // clears the flag first.
        QVERIFY(Save(f.context, name));
        QVERIFY(!f.flags.abortSaving); // cleared at the start of a save
        // The file behind the link was replaced, and the link itself is still a link.
        QCOMPARE(QFileInfo(name).isSymLink(), link);
        QVERIFY(ReadFile(file).startsWith(ContainerSignature(kReplacementContainerVersion)));
        if (!old.isEmpty()) {
            QCOMPARE(FileMode(file) & 0777, 0640);
        }
        Fixture back;
        QVERIFY(tess::Load(back.context, name));
        QCOMPARE(Rows(back.table), QStringLiteral("row 1 | \nrow 2 | \nrow 3 | \n | "));
    }

    void saveKeepsNamesAndRefreshesTheFileList()
    {
        Fixture f;
        f.files.fullContainer = QStringLiteral("/old.xpl");
        // The file list is showing the directory saved into, so it has to be refreshed to show the
        // new file.
        f.ui.fileListDirectory = m_dir.path();
        QVERIFY(Save(f.context, Path("saved.rpl")));
        QCOMPARE(f.files.gridContainer, Path("saved.rpl"));
        QVERIFY(f.files.fullContainer.isEmpty());
        QCOMPARE(f.containerDirectory, m_dir.path() + QLatin1Char('/'));
        QCOMPARE(f.ui.fileListRefreshes, 1);
        QCOMPARE(f.ui.dialogNames.size(), 1);
        // After a save the open dialog is given the name; after a load it is the save dialog.
        QCOMPARE(f.ui.dialogNames[0].first, TContainerDialog::OpenDialog1);
        QCOMPARE(f.host.waits.size(), 1);
        QVERIFY(f.host.waits[0]->stopped);

        f.ui.fileListDirectory = QStringLiteral("/elsewhere");
        QVERIFY(Save(f.context, Path("saved.rpl")));
        // The list now shows another directory, so the second save leaves the count at 1.
        QCOMPARE(f.ui.fileListRefreshes, 1);
    }

    void saveFailures()
    {
        Fixture f;
        f.table.Row(1).Source = "a";
        f.files.gridContainer = QStringLiteral("kept.rpl");
        const QString missing = Path("no/such/dir/x.rpl");
        // The directories do not exist, so opening fails and the system error 2, ENOENT, appears
        // in the message.
        QVERIFY(!Save(f.context, missing));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error opening ") + missing);
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("Tessarin-32 has reported a system error while opening a file."));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbAbort));
        QCOMPARE(f.host.messages[0].status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(f.files.gridContainer, QStringLiteral("kept.rpl"));
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(f.host.waits[0]->stopped);

        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            QSKIP("no /dev/full to fail the writes");
        // Emptied so that index 0 below is the message of the second failure.
        f.host.messages.clear();
        // This device opens normally and fails on writing with error 28, ENOSPC, which leads to
        // the other message text.
        QVERIFY(!Save(f.context, QStringLiteral("/dev/full")));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error writing to /dev/full"));
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("Tessarin-32 has reported a system error while writing to a file."));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbAbort));
        QCOMPARE(f.host.messages[0].status, QStringLiteral("[28] ENOSPC"));
        QCOMPARE(f.files.gridContainer, QStringLiteral("kept.rpl"));
        QCOMPARE(f.host.busyDepth, 0);
    }

    void unknownVersionIsTooOld()
    {
        Fixture f;
        f.table.Row(1).Source = "kept";
        f.files.gridContainer = QStringLiteral("g.rpl");
        f.files.fullContainer = QStringLiteral("f.xpl");
        // Version 156 is one above the format known here. The record behind it is well formed, so
        // only the number can be the reason for the refusal.
        QVERIFY(!Load(f, "Tess32v0156" + StartPart() + Record(Texts("a", "b"))));
        QCOMPARE(Rows(f.table), QStringLiteral("kept | \n | "));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error parsing ") + Path("in.rpl"));
        QCOMPARE(f.host.messages[0].comment, TooOldComment());
        // Compares just the fixed opening; the web address that follows is left to the constant.
        QVERIFY(f.host.messages[0].comment.startsWith(
            QStringLiteral("Your version of Tessarin is too old for this container. You may find the latest "
                           "release of Tessarin on the world wide web at ")));
        // Unlike a failed save, a failed load forgets both file names while the rows stay.
        QVERIFY(f.files.gridContainer.isEmpty());
        QVERIFY(f.files.fullContainer.isEmpty());
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(!f.flags.loadingContainer);
        QVERIFY(f.host.waits[0]->stopped);
    }

    void missingFileIsReported()
    {
        Fixture f;
        f.table.Row(1).Source = "kept";
        // Calls the command directly, since the class's own Load would create the file first.
        QVERIFY(!tess::Load(f.context, Path("missing.rpl")));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error opening ") + Path("missing.rpl"));
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("Tessarin-32 has reported a system error while opening a container file."));
        QCOMPARE(f.host.messages[0].status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(Rows(f.table), QStringLiteral("kept | \n | "));
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(!f.flags.loadingContainer);
    }

    void loadTellsTheWindows()
    {
        Fixture f;
        f.files.fullContainer = QStringLiteral("/other.xpl");
        QVERIFY(Load(f, Header() + Record(Texts("a", "b")), QStringLiteral("named.rpl")));
        QCOMPARE(f.files.gridContainer, Path("named.rpl"));
        QVERIFY(f.files.fullContainer.isEmpty());
        QCOMPARE(f.ui.recent, QStringList{Path("named.rpl")});
        QCOMPARE(f.ui.treeCommandUpdates, 1);
        QCOMPARE(f.ui.dialogNames.size(), 1);
        QCOMPARE(f.ui.dialogNames[0].first, TContainerDialog::SaveDialog1);
        QCOMPARE(f.containerDirectory, m_dir.path() + QLatin1Char('/'));
        QCOMPARE(f.host.waits.size(), 1);
        // The wait window shows the bare file name without its directory.
        QCOMPARE(f.host.waits[0]->texts, QStringList{QStringLiteral("Loading named.rpl")});
        QVERIFY(!f.host.waits[0]->progress.isEmpty());
        QVERIFY(f.host.waits[0]->stopped);
        QVERIFY(!f.flags.loadingContainer);
    }

    void abortStopsBetweenRows()
    {
        AbortingHost host;
        Fixture f;
        host.flags = &f.flags;
        TContainerContext context{f.table, f.tree, host, f.flags, f.files, nullptr, nullptr, nullptr};
        f.flags.abortLoading = true; // left from an earlier load: cleared at the start
        // Three records, so that one is left over when the second progress step asks for the
        // abort.
        QVERIFY(WriteBytes(Path("abort.rpl"), Header() + Record(Texts("a", "b")) + Record(Texts("c", "d"))
                                                  + Record(Texts("e", "f"))));
        // A load stopped by the user returns true, and the rows read up to then stay.
        QVERIFY(LoadContainer(context, Path("abort.rpl")));
        QCOMPARE(Rows(f.table), QStringLiteral("a | b\nc | d\n | "));
    }

    void logsTheLoad()
    {
        Fixture f;
        TLog log(f.host, f.flags);
        TLogOptions options;
        options.create = true;
        options.everything = true;
        options.interfaceEvents = true;
        options.logFile = Path("tess.log");
        log.Open(options);
        QVERIFY(log.IsOpen());
        // The log takes its options when it is opened, while the loader looks at the context, so
        // both have to be switched on.
        f.context.log = &log;
        f.context.logEverything = true;
        f.context.logInterface = true;
        QVERIFY(Load(f, Header() + Record(Texts("a", "b"))));
        // Nothing follows the unknown signature, and that is enough for the parse error line in
        // the log.
        QVERIFY(!Load(f, "Tess32v0999", QStringLiteral("new.rpl")));
        // Closed before reading, so that all lines are in the file.
        log.Close();
        const QByteArray name = QFile::encodeName(Path("in.rpl"));
        const QByteArray newer = QFile::encodeName(Path("new.rpl"));
        const QByteArray expected = "loading container: " + name + "\r\ninterface::cd /shell/dir\r\ncontainer "
                                    + name + " loaded.\r\nloading container: " + newer
                                    + "\r\ninterface::cd /shell/dir\r\nerror parsing container " + newer + "\r\n";
        // Only the end is compared, because the log may start with lines of its own.
        QVERIFY2(ReadBytes(Path("tess.log")).endsWith(expected), ReadBytes(Path("tess.log")).constData());
    }
};

QTEST_GUILESS_MAIN(TestReplacementContainer)
#include "tst_replacementcontainer.moc"
