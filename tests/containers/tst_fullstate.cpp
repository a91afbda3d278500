/*
 * Checks that one file can carry the replacement rows and the selection tree together, in the
 * format written now and in the older ones that can still be loaded. Older files are put together
 * by hand from a head, row records, a marker and a node list; current ones come from
 * SaveFullState. After a load the tests compare the table and the tree as text, along with the
 * status, the messages and the remembered file names. The short-code table is shared by the whole
 * process, and each new Fixture sets it back to its start contents.
 */
#include "containers/FullStateContainer.h"

#include "containers/ReplacementContainer.h"
#include "formats/ContainerFormat.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TreeListing.h"

#include "ContainerTestKit.h"
#include "TreeBuilder.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using namespace tess::test;

namespace {

// What comes before the first row in every format used here: the signature, then the adaptive part
// of the short-code table.
QByteArray Head(int version)
{
    return ContainerSignature(version) + StartPart();
}


// The rows "a | b" and "s / e | t [S]" in each row format.
QByteArray Rows151()
{
    // The one number is the split flag. The texts come as source, target, source end, so "s", "t",
    // "e" with flag 1 reads back as "s / e | t [S]".
    return Encoded({"0"}, {"a", "b", ""}) + Encoded({"1"}, {"s", "t", "e"});
}
QByteArray Rows152()
{
    // Four more numbers follow the split flag; the texts are those of 151.
    return Encoded({"0", "0", "0", "0", "0"}, {"a", "b", ""}) + Encoded({"1", "0", "0", "0", "0"}, {"s", "t", "e"});
}
QByteArray Rows153()
{
    // A sixth number and a fourth text are added, both left at their plain values.
    return Encoded({"0", "0", "0", "0", "0", "0"}, {"a", "b", "", ""})
           + Encoded({"1", "0", "0", "0", "0", "0"}, {"s", "t", "e", ""});
}
QByteArray Rows154()
{
    // The seventh number is 1, not 0, in a plain row; emptyTableAndTree expects the same value
    // from a save.
    return Encoded({"0", "0", "0", "0", "0", "0", "1"}, {"a", "b", "", ""})
           + Encoded({"1", "0", "0", "0", "0", "0", "1"}, {"s", "t", "e", ""});
}
QByteArray Rows155()
{
    // An eighth number is added. This is the row layout SaveFullState writes, under signature 175.
    return Encoded({"0", "0", "0", "0", "0", "0", "1", "0"}, {"a", "b", "", ""})
           + Encoded({"1", "0", "0", "0", "0", "0", "1", "0"}, {"s", "t", "e", ""});
}
// The last line is the empty row that a table has after its loaded rows.
const QString kRows = QStringLiteral("a | b\ns / e | t [S]\n | ");

// Node records: layout 152 (depth, separator, name, separator) and layout
// 172 (separator, depth, separator, name, separator, target).
QByteArray List152()
{
    // A record here starts directly with its depth, so nothing stands between the marker and the
    // first node.
    return N(0) + "/" + kSep + N(1) + "srv" + kSep + N(2) + "a.txt" + kSep + N(2) + "b.txt" + kSep + N(1) + "c.txt"
           + kSep;
}
QByteArray List172()
{
    // The target is left empty: the record ends on the separator after the name, and the next one
    // opens with its own.
    auto rec = [](int depth, const QByteArray& name) { return kSep + QByteArray::number(depth) + kSep + name + kSep; };
    return rec(0, "/") + rec(1, "srv") + rec(2, "a.txt") + rec(2, "b.txt") + rec(1, "c.txt");
}
// Two blanks for each level of depth: a.txt at depth 2 is indented by four.
const QString kTree = QStringLiteral("/\n  srv\n    a.txt\n    b.txt\n  c.txt\n");

// The markers between the rows and the list: the older full state formats of
// 1.50 beta 3 end the rows with "-2" as a field of its own; the later ones
// follow it with the list's signature.
QByteArray Marker157()
{
    // The marker stands where a row record would begin, with -2 in the place of the split flag,
    // which is 0 or 1 in a row.
    return kSep + N(-2);
}
QByteArray MarkerWith(int listVersion)
{
    // No separator follows the -2 here; the first letter of the signature ends the number.
    return kSep + "-2" + ContainerSignature(listVersion);
}

} // namespace

class TestFullState : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The folder is shared by all tests of the class, so tests that save use file names of their
    // own, while state.xpl is overwritten by each hand-made fixture.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Hides the program's Load inside this class, which is why tests that open a file already on
    // disk call tess::Load.
    bool Load(Fixture& f, const QByteArray& bytes) { return LoadFile(f, Path("state.xpl"), bytes); }

    // Some rows and a tree of two folders.
    void Fill(Fixture& f)
    {
        // Data rows count from 1, and the Fixture's cleared table already has the first one,
        // empty.
        f.table.Row(1).Source = "from";
        f.table.Row(1).Target = "to";
        f.table.AppendRow();
        // The reference is taken after the row was appended and is not used past the next append.
        TCellProps& split = f.table.Row(2);
        split.Source = "begin";
        split.SourceEnd = "end";
        split.Split = true;
        // Leaves an empty row at the end, as a loaded table has, so that saved and loaded tables
        // compare equal.
        f.table.AppendRow();
        TagPath(f.tree, QStringLiteral("/data/one/x.txt"));
        TagPath(f.tree, QStringLiteral("/data/one/y.txt"));
        TagPath(f.tree, QStringLiteral("/data/two/z.txt"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void savesRowsMarkerAndList()
    {
        Fixture f;
        Fill(f);
        // Both names are set so that the save can be seen to clear them: the full container takes
        // their place.
        f.files.gridContainer = QStringLiteral("g.rpl");
        f.files.treeFile = QStringLiteral("t.dir");
        const QByteArray part = "0123456789"; // the table in force is written unchanged
        SharedShortCodeTable().SetAdaptivePart(part);
        QVERIFY(SaveFullState(f.context, Path("saved.xpl")));
        QCOMPARE(SharedShortCodeTable().AdaptivePart(), part);
        QCOMPARE(f.files.fullContainer, Path("saved.xpl"));
        QVERIFY(f.files.gridContainer.isEmpty());
        QVERIFY(f.files.treeFile.isEmpty());
        QCOMPARE(f.host.busyDepth, 0);
        QVERIFY(f.host.waits.isEmpty());

        const QByteArray bytes = ReadBytes(Path("saved.xpl"));
        // The rows are written a second time, into memory, to get the bytes the file must start
        // with. The short-code table still holds the part set above, so both writings encode the
        // texts alike.
        QBuffer rows;
        rows.open(QIODevice::WriteOnly);
        f.table.RemoveFirstEmptyRow();
        QVERIFY(FillContainer(rows, QString(), "Tess32v0175", f.context));
        f.table.TidyTable();
        const QByteArray prefix = rows.data() + kSep + "-2";
        QVERIFY(bytes.startsWith(prefix));

        // From field 6 on, the file is a selection tree file of the same tree.
        QVERIFY(WriteBytes(Path("list.dir"), bytes.mid(prefix.size())));
        QVERIFY(bytes.mid(prefix.size()).startsWith("Tess32v0172"));
        // Must come after the expected bytes were made, since building a Fixture puts the shared
        // short-code table back to its start contents.
        Fixture other;
        TTreeFileContext treeContext{other.tree, other.host, other.flags, nullptr, &other.files, nullptr};
        QVERIFY(LoadSelectionTree(Path("list.dir"), treeContext));
        QCOMPARE(TreeListing(other.tree), TreeListing(f.tree));
    }

    void roundTrip()
    {
        Fixture saved;
        Fill(saved);
        QVERIFY(SaveFullState(saved.context, Path("round.xpl")));

        Fixture loaded;
        // This path and the two names below must be gone after the load, which replaces the tree
        // rather than adding to it.
        TagPath(loaded.tree, QStringLiteral("/replaced/away.txt"));
        loaded.files.gridContainer = QStringLiteral("g.rpl");
        loaded.files.treeFile = QStringLiteral("t.dir");
        QVERIFY(tess::Load(loaded.context, Path("round.xpl")));
        QCOMPARE(Rows(loaded.table), Rows(saved.table));
        QCOMPARE(TreeListing(loaded.tree), TreeListing(saved.tree));
        QCOMPARE(loaded.files.fullContainer, Path("round.xpl"));
        QVERIFY(loaded.files.gridContainer.isEmpty());
        QVERIFY(loaded.files.treeFile.isEmpty());
        QCOMPARE(loaded.ui.recent, QStringList{Path("round.xpl")});
        QVERIFY(loaded.ui.dialogNames.contains({TContainerDialog::SaveDialog3, Path("round.xpl")}));
        // The message names a program version, not the number in the signature: format 175 is
        // reported as 1.82.
        QCOMPARE(loaded.host.status(0), QStringLiteral("Successfully loaded container (version id : 1.82)."));

        // Shift saves to the loaded file without asking.
        loaded.host.modifiers = Qt::ShiftModifier;
        QCOMPARE(FullSaveName(loaded.host, loaded.files), Path("round.xpl"));
        loaded.table.Row(1).Target = "changed";
        QVERIFY(SaveFullState(loaded.context, FullSaveName(loaded.host, loaded.files)));
        // A fresh Fixture has no "changed" in its table, so the text can only come from the file.
        Fixture again;
        QVERIFY(tess::Load(again.context, Path("round.xpl")));
        QCOMPARE(again.table.Row(1).Target, QByteArray("changed"));
    }

    void randomTablesAndTrees_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 6u, 7u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomTablesAndTrees()
    {
        QFETCH(quint32, seed);
        // A fixed seed gives the same table and tree on every run, so a failure can be repeated.
        QRandomGenerator random(seed);
        Fixture saved;
        const int rows = 1 + int(random.bounded(20));
        for (int r = 1; r <= rows; ++r) {
            TCellProps& row = saved.table.Row(r);
            // From 1 to 30 bytes, so no source is empty. The values run from 1 to 255 and so
            // include the separator 0xBF, which must pass as text because the length field, not a
            // separator, ends it.
            for (int i = 0, n = 1 + int(random.bounded(30)); i < n; ++i)
                row.Source.append(char(1 + random.bounded(255)));
            for (int i = 0, n = int(random.bounded(30)); i < n; ++i)
                row.Target.append(char(1 + random.bounded(255)));
            row.Split = random.bounded(2);
            // Bound is set only on split rows, and the second random number is drawn only for
            // those.
            row.Bound = row.Split && random.bounded(2);
            row.Prompt = random.bounded(2);
            saved.table.AppendRow();
        }
        // With one to four levels and four names for each, paths repeat and some are the start of
        // others, such as /r/n1 and /r/n1/n2, so nodes are also tagged when they already exist.
        for (int i = 0, n = 1 + int(random.bounded(30)); i < n; ++i) {
            QString path = QStringLiteral("/r");
            for (int depth = 0, d = 1 + int(random.bounded(4)); depth < d; ++depth)
                path += QStringLiteral("/n%1").arg(random.bounded(4));
            TagPath(saved.tree, path);
        }
        QVERIFY(SaveFullState(saved.context, Path("random.xpl")));
        Fixture loaded;
        QVERIFY(tess::Load(loaded.context, Path("random.xpl")));
        QCOMPARE(Rows(loaded.table), Rows(saved.table));
        QCOMPARE(TreeListing(loaded.tree), TreeListing(saved.tree));
    }

    void emptyTableAndTree()
    {
        Fixture f;
        QVERIFY(SaveFullState(f.context, Path("empty.xpl")));
        // Even an empty text takes two bytes once encoded, hence the length 2 before each one
        // below.
        const QByteArray emptyText = QByteArray::fromHex("f000");
        // An empty table is saved as one empty row: eight numbers and four empty texts. The list
        // is its signature alone, with no node records.
        const QByteArray expected = "Tess32v0175" + StartPart() + kSep + N(0) + N(0) + N(0) + N(0) + N(0) + N(0)
                                    + N(1) + N(0) + N(2) + emptyText + N(2) + emptyText + N(2) + emptyText + N(2)
                                    + emptyText + kSep + "-2" + "Tess32v0172";
        QCOMPARE(ReadBytes(Path("empty.xpl")), expected);

        Fixture loaded;
        TagPath(loaded.tree, QStringLiteral("/was/here.txt"));
        QVERIFY(tess::Load(loaded.context, Path("empty.xpl")));
        QVERIFY(loaded.tree.IsEmpty());
        QCOMPARE(Rows(loaded.table), QStringLiteral(" | "));
        QCOMPARE(loaded.files.fullContainer, Path("empty.xpl"));
    }

    void fixtures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tree");

        // Formats that share a row layout share a version text: 170 and 172 both use the rows of
        // 152 and both report 1.71.
        const QString v150b3 = QStringLiteral("Successfully loaded container (version id : 1.50 beta 3).");
        const QString v171 = QStringLiteral("Successfully loaded container (version id : 1.71).");
        const QString v175 = QStringLiteral("Successfully loaded container (version id : 1.75).");
        const QString v176 = QStringLiteral("Successfully loaded container (version id : 1.76).");
        const QString v182 = QStringLiteral("Successfully loaded container (version id : 1.82).");
        // A tree without nodes is listed as its placeholder text.
        const QString none = QString::fromLatin1(TTagTree::PlaceholderText) + QLatin1Char('\n');

        // A list of layout 152 goes through the text form of a tree, which ends saying "Done.".
        const QString done = QStringLiteral("Done.");
        QTest::newRow("157") << Head(157) + Rows151() + Marker157() + List152() << done << kTree;
        // Without nodes no "Done." follows, so the message about the container stays as the
        // status; the same holds for 170 below.
        QTest::newRow("157 empty list") << Head(157) + Rows151() + Marker157() << v150b3 << none;
        QTest::newRow("170") << Head(170) + Rows152() + MarkerWith(152) + List152() << done << kTree;
        QTest::newRow("170 empty list") << Head(170) + Rows152() + MarkerWith(152) << v171 << none;
        QTest::newRow("172") << Head(172) + Rows152() + MarkerWith(172) + List172() << v171 << kTree;
        QTest::newRow("172 empty list") << Head(172) + Rows152() + MarkerWith(172) << v171 << none;
        QTest::newRow("173") << Head(173) + Rows153() + MarkerWith(172) + List172() << v175 << kTree;
        QTest::newRow("173 empty list") << Head(173) + Rows153() + MarkerWith(172) << v175 << none;
        QTest::newRow("174") << Head(174) + Rows154() + MarkerWith(172) + List172() << v176 << kTree;
        QTest::newRow("174 empty list") << Head(174) + Rows154() + MarkerWith(172) << v176 << none;
        QTest::newRow("175") << Head(175) + Rows155() + MarkerWith(172) + List172() << v182 << kTree;
        QTest::newRow("175 empty list") << Head(175) + Rows155() + MarkerWith(172) << v182 << none;
        // The marker may follow the head directly; the table then ends up with a single empty row.
        QTest::newRow("175 without rows") << Head(175) + MarkerWith(172) + List172() << v182 << kTree;
    }

    void fixtures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        QFETCH(QString, tree);
        Fixture f;
        // Must be gone in every case, also where the file's list is empty and the placeholder is
        // all that remains.
        TagPath(f.tree, QStringLiteral("/old/node.txt"));
        QVERIFY(Load(f, bytes));
        // The row block is searched for in the bytes, so the data needs no column of its own for
        // it; only "175 without rows" contains none.
        QCOMPARE(Rows(f.table), bytes.contains(Rows151()) || bytes.contains(Rows152()) || bytes.contains(Rows153())
                                        || bytes.contains(Rows154()) || bytes.contains(Rows155())
                                    ? kRows
                                    : QStringLiteral(" | "));
        QCOMPARE(TreeListing(f.tree), tree);
        QCOMPARE(f.host.status(0), status);
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(f.files.fullContainer, Path("state.xpl"));
    }

    void runningDrop_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("tree");

        const QString old = QStringLiteral("/\n  old\n    node.txt\n");
        const QByteArray f175 = Head(175) + Rows155() + MarkerWith(172) + List172();
        const QByteArray f172 = Head(172) + Rows152() + MarkerWith(172) + List172();
        const QByteArray f170 = Head(170) + Rows152() + MarkerWith(152) + List152();
        QTest::newRow("175 no") << f175 << int(mrNo) << false << old;
        QTest::newRow("175 yes") << f175 << int(mrYes) << true << kTree;
        // Keeping the old tree makes the load fail for 170 and 175, but for 172 the result is that
        // of the rows, which loaded well.
        QTest::newRow("172 no: the rows decide") << f172 << int(mrNo) << true << old;
        QTest::newRow("170 no") << f170 << int(mrNo) << false << old;
        QTest::newRow("170 yes") << f170 << int(mrYes) << true << kTree;
    }

    void runningDrop()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        QFETCH(bool, ok);
        QFETCH(QString, tree);
        Fixture f;
        TagPath(f.tree, QStringLiteral("/old/node.txt"));
        f.tree.idle = false; // a drop is still filling the tree
        // Queued before the load, which asks its question while it runs.
        f.host.msgAnswers.enqueue(answer);
        QCOMPARE(Load(f, bytes), ok);
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Do you really want to cancel the drag and drop operation?"));
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("If you choose to cancel the current drag and drop operation, Tessarin-32 will load "
                                "the full state container's list instead."));
        QCOMPARE(f.host.messages[0].kind, quint8(mkConfirmation));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbYes | mbNo));
        QCOMPARE(bool(f.tree.cancel), answer == mrYes);
        QCOMPARE(TreeListing(f.tree), tree);
        // The rows are replaced whatever the answer: refusing protects only the tree that is being
        // filled.
        QCOMPARE(Rows(f.table), kRows);
        // The file's name is remembered only when the load succeeds, which for 172 includes the
        // answer No.
        QCOMPARE(f.files.fullContainer, ok ? Path("state.xpl") : QString());
    }

    void damagedRowsLeaveTheTree()
    {
        Fixture f;
        TagPath(f.tree, QStringLiteral("/old/node.txt"));
        f.files.fullContainer = QStringLiteral("before.xpl");
        // The stray "x" stands where the separator of the next row or of the marker has to be, so
        // reading stops before the list is reached.
        QVERIFY(!Load(f, Head(173) + Rows153() + "x" + MarkerWith(172) + List172()));
        QCOMPARE(f.host.messages.size(), 1);
        QVERIFY(f.host.messages[0].comment.contains(QStringLiteral("version 1.75 ")));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n  old\n    node.txt\n"));
        // The earlier name is dropped although the load failed, so a later save with Shift cannot
        // take before.xpl for the container now in the table.
        QVERIFY(f.files.fullContainer.isEmpty());
    }

    void shiftAppendsRowsAndReplacesTheTree()
    {
        Fixture f;
        f.table.Row(1).Source = "kept";
        f.table.AppendRow();
        TagPath(f.tree, QStringLiteral("/old/node.txt"));
        f.host.modifiers = Qt::ShiftModifier;
        QVERIFY(Load(f, Head(175) + Rows155() + MarkerWith(172) + List172()));
        // The loaded rows take the place of the empty row after "kept"; no blank line is left
        // between them.
        QCOMPARE(Rows(f.table), QStringLiteral("kept | \n") + kRows);
        QCOMPARE(TreeListing(f.tree), kTree);
    }

    void saveFailures()
    {
        Fixture f;
        Fill(f);
        f.files.fullContainer = QStringLiteral("before.xpl");
        f.files.gridContainer = QStringLiteral("g.rpl");
        QVERIFY(!SaveFullState(f.context, Path("missing/dir/x.xpl")));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error opening ") + Path("missing/dir/x.xpl"));
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("Tessarin-32 has reported a system error while opening a file."));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbOK));
        QCOMPARE(f.host.messages[0].status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(f.host.busyDepth, 0);

        // An empty name fails without a message, so the count stays at the one from the missing
        // folder.
        QVERIFY(!SaveFullState(f.context, QString()));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.busyDepth, 0);

        // This device opens normally and refuses the data with ENOSPC, which tests the failure
        // after a successful open. The step is left out where the device does not exist.
        if (QFileInfo(QStringLiteral("/dev/full")).isWritable()) {
            QVERIFY(!SaveFullState(f.context, QStringLiteral("/dev/full")));
            QCOMPARE(f.host.messages.size(), 2);
            QCOMPARE(f.host.messages[1].msg, QStringLiteral("Error writing to /dev/full"));
            QCOMPARE(f.host.messages[1].status, QStringLiteral("[28] ENOSPC"));
        }
        // None of the failed saves may touch the remembered names; only a successful one sets the
        // container and clears the grid and tree files.
        QCOMPARE(f.files.fullContainer, QStringLiteral("before.xpl"));
        QCOMPARE(f.files.gridContainer, QStringLiteral("g.rpl"));
        QCOMPARE(f.host.busyDepth, 0);
    }
};

QTEST_GUILESS_MAIN(TestFullState)
#include "tst_fullstate.moc"
