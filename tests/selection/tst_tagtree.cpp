/*
 * Drives TTagTree through its public calls and compares the outcome with a text listing of the
 * tree or with fields of single nodes. Each test builds a tree of its own on the stack, so no
 * state passes between tests and they may run in any order. Most trees are built by hand from a
 * drive node downwards; the tests of half expansion and of kinds read from the disk also create
 * real entries in a temporary folder. One test makes its changes from a second thread and needs
 * the event loop of the test program to see the last of them arrive.
 */
#include "selection/TagTree.h"
#include "selection/TreeListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace tess;

namespace {

// Adds the directory chain of an absolute path below the drive node "/".
TTreeNode* EnsurePath(TTagTree& tree, const QString& path)
{
    // A null parent makes FindChild look among the top-level nodes.
    TTreeNode* node = tree.FindChild(nullptr, QStringLiteral("/"));
    // In a fresh tree FirstNode is the placeholder, and adding a sibling to it puts the drive in
    // its place.
    if (!node)
        node = tree.AddSiblingNode(tree.FirstNode(), QStringLiteral("/"), nkDrive);
    // Skipping empty parts drops the leading slash: "/tmp/x" gives "tmp" and "x", both below the
    // drive.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Nodes already there are reused, so a second call with the same path returns the same
        // node. halfExpand relies on this to look nodes up by path.
        TTreeNode* child = tree.FindChild(node, part);
        node = child ? child : tree.AddNode(node, part, nkDirectory);
    }
    return node;
}

// The parent folders come first because QFile::open does not create them. The helper has to return
// void, since QVERIFY leaves the function with a plain return when it fails.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestTagTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholderComesAndGoes()
    {
        TTagTree tree;
        QCOMPARE(TreeListing(tree), QStringLiteral("[no files tagged]\n"));
        QVERIFY(tree.IsEmpty());
        TTreeNode* drive = tree.AddSiblingNode(tree.FirstNode(), QStringLiteral("/"), nkDrive);
        QVERIFY(!tree.IsEmpty());
        // Still one node: the drive took the place of the placeholder and does not stand beside
        // it.
        QCOMPARE(tree.NodeCount(), 1);
        tree.RemoveNode(drive);
        QVERIFY(tree.IsEmpty());
        // NodeCount includes the placeholder, so a count of 1 fits both an empty tree and a lone
        // drive. IsEmpty is what tells them apart.
        QCOMPARE(tree.NodeCount(), 1);
        // The placeholder itself is never removed by RemoveNode.
        tree.RemoveNode(tree.FirstNode());
        QCOMPARE(TreeListing(tree), QStringLiteral("[no files tagged]\n"));
        // A node whose parent is the placeholder goes to the top level.
        tree.AddNode(tree.FirstNode(), QStringLiteral("/"), nkDrive);
        QCOMPARE(TreeListing(tree), QStringLiteral("/\n"));
    }

    // Nodes loaded as bare texts have no data yet; they are not placeholders.
    void bareTextNodesAreNotPlaceholders()
    {
        TTagTree tree;
        // Starts from no nodes at all. With the placeholder still there, the two text nodes would
        // not add up to the top-level count of 2 checked below.
        tree.DeleteAllNodes();
        tree.AddTextNode(nullptr, QStringLiteral("/"));
        tree.AddTextNode(nullptr, QStringLiteral("/"));
        // Must add nothing here, although neither node has data that marks it as something other
        // than a placeholder.
        tree.EnsurePlaceholder();
        QVERIFY(!tree.IsEmpty());
        QCOMPARE(tree.TopLevelCount(), 2);
        // Gives the bare nodes their data; a top-level "/" becomes a drive.
        tree.UpdateGlyphs();
        QCOMPARE(tree.FirstNode()->Kind(), nkDrive);
        // A deep chain builds its path in one go.
        TTreeNode* node = tree.FirstNode();
        for (int depth = 0; depth < 3000; ++depth)
            node = tree.AddTextNode(node, QStringLiteral("d"));
        // The drive gives 1 character and each "d" gives 2 with its separator, less one because
        // the first "d" follows the "/" of the drive directly: 6000 in all.
        QCOMPARE(tree.GetCompletePath(node).size(), 1 + 3000 * 2 - 1);
    }

    // Directories are inserted at the front and files appended at the end. Hence "b", added after
    // "a", is listed before it, while "x.txt" and "y.txt" keep the order in which they were added.
    void childOrderAndKinds()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        tree.AddNode(drive, QStringLiteral("x.txt"), nkFile);
        tree.AddNode(drive, QStringLiteral("a"), nkDirectory);
        tree.AddNode(drive, QStringLiteral("y.txt"), nkFile);
        tree.AddNode(drive, QStringLiteral("b"), nkDirectory);
        QCOMPARE(TreeListing(tree, true),
                 QStringLiteral("/ [drive 12/12 0:0]\n"
                                "  b [dir 6/7 0:0]\n"
                                "  a [dir 6/7 0:0]\n"
                                "  x.txt [file 0/0 0:0]\n"
                                "  y.txt [file 0/0 0:0]\n"));
        // Siblings follow the child rows, and stepping back from the first row gives null instead
        // of wrapping round.
        QCOMPARE(tree.NextSibling(drive->Child(0)), drive->Child(1));
        QCOMPARE(tree.PrevSibling(drive->Child(0)), nullptr);
        // CountFiles takes in the two files alone; NodeCount adds the drive and both directories
        // to reach 5.
        QCOMPARE(tree.CountFiles(), 2);
        QCOMPARE(tree.NodeCount(), 5);
    }

    void findChildIsExactFromTheLast()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        // AddNode does not merge equal names: both nodes stay, and the later one is what FindChild
        // returns.
        TTreeNode* first = tree.AddNode(drive, QStringLiteral("Readme.txt"), nkFile);
        TTreeNode* second = tree.AddNode(drive, QStringLiteral("Readme.txt"), nkFile);
        QCOMPARE(tree.FindChild(drive, QStringLiteral("Readme.txt")), second);
        QVERIFY(first != second);
        // Unlike the wildcard masks, a look-up by text respects letter case.
        QCOMPARE(tree.FindChild(drive, QStringLiteral("README.TXT")), nullptr);
        QCOMPARE(tree.FindChild(nullptr, QStringLiteral("/")), drive);
    }

    void findChildAmongManyMatchesTheLinearSearch()
    {
        // Past a few dozen children FindChild uses a look-up table; with
        // namesakes, front insertions, removals and sorting it must still
        // give the last child of the text, as the search from the end does.
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        // The yardstick for the comparison: a plain scan from the last row to the first, returning
        // null when no text matches.
        auto linear = [](const TTreeNode* parent, const QString& name) -> TTreeNode* {
            for (int row = parent->ChildCount() - 1; row >= 0; --row) {
                if (parent->Child(row)->Text() == name)
                    return parent->Child(row);
            }
            return nullptr;
        };
        auto agrees = [&] {
            // Asks for n0 to n44, with n0 to n4 a second time. Only n0 to n39 exist at first, so
            // n40 to n44 also check that both searches agree on a missing name.
            for (int i = 0; i < 50; ++i) {
                const QString name = QStringLiteral("n%1").arg(i % 45);
                if (tree.FindChild(drive, name) != linear(drive, name))
                    return false;
            }
            return tree.FindChild(drive, QStringLiteral("absent")) == nullptr;
        };
        for (int i = 0; i < 40; ++i)
            tree.AddNode(drive, QStringLiteral("n%1").arg(i), nkFile);
        QVERIFY(agrees());
        tree.AddNode(drive, QStringLiteral("n3"), nkDirectory); // at the front: not the last
        QVERIFY(agrees());
        tree.AddNode(drive, QStringLiteral("n5"), nkFile); // at the end: the last
        QCOMPARE(tree.FindChild(drive, QStringLiteral("n5")), drive->LastChild());
        QVERIFY(agrees());
        // The n5 just appended goes away again, so an entry pointing at it would be stale; the
        // answer must return to the n5 from the first loop.
        tree.RemoveNode(drive->LastChild()); // the earlier n5 is found again
        QVERIFY(agrees());
        // FindChild gives the file n3, so that one is removed and the directory n3 at the front
        // becomes the answer.
        tree.RemoveNode(tree.FindChild(drive, QStringLiteral("n3")));
        QVERIFY(agrees());
        tree.AddNode(drive, QStringLiteral("n44"), nkDirectory);
        tree.AddNode(drive, QStringLiteral("n44"), nkFile);
        // Sorting moves rows without adding or removing nodes, so the last namesake has to be
        // worked out again. Of the two n44, the file ends up behind the directory.
        tree.SortTree();
        QVERIFY(agrees());
        TTreeNode* sub = tree.AddNode(drive, QStringLiteral("sub"), nkDirectory);
        for (int i = 0; i < 40; ++i)
            tree.AddNode(sub, QStringLiteral("n%1").arg(i), nkFile);
        // Looks something up among the 40 children of "sub" before it is removed, so that the
        // removal meets a parent that has been searched.
        QVERIFY(tree.FindChild(sub, QStringLiteral("n7")));
        tree.RemoveNode(sub); // its table goes with it
        QVERIFY(agrees());
    }

    // GetCompletePath joins the names as tagged, while GetTargetPath applies the redirects met on
    // the way down. Without redirects the two agree.
    void paths()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* dir = tree.AddNode(drive, QStringLiteral("src"), nkDirectory);
        TTreeNode* file = tree.AddNode(dir, QStringLiteral("main.c"), nkFile);
        TTreeNode* top = tree.AddNode(drive, QStringLiteral("a.txt"), nkFile);
        QCOMPARE(tree.GetCompletePath(drive), QStringLiteral("/"));
        QCOMPARE(tree.GetCompletePath(top), QStringLiteral("/a.txt"));
        QCOMPARE(tree.GetCompletePath(file), QStringLiteral("/src/main.c"));
        QCOMPARE(tree.GetTargetPath(file), QStringLiteral("/src/main.c"));
        QCOMPARE(tree.GetTargetPath(nullptr), QString());

        // A relative redirect replaces the name; an absolute one the whole path.
        // Blanks around a typed redirect are dropped; a name from the disk
        // keeps its own.
        dir->Data()->Redirect = QStringLiteral("out//gen ");
        // "out//gen " takes the place of "src": the doubled slash shrinks to one and the blank at
        // the end goes.
        QCOMPARE(tree.GetTargetPath(file), QStringLiteral("/out/gen/main.c"));
        TTreeNode* blank = tree.AddNode(dir, QStringLiteral(" foo "), nkFile);
        // The blanks in " foo " belong to the name of the file, so trimming them would point to a
        // different file.
        QCOMPARE(tree.GetTargetPath(blank), QStringLiteral("/out/gen/ foo "));
        dir->Data()->Redirect = QStringLiteral("/elsewhere");
        QCOMPARE(tree.GetTargetPath(file), QStringLiteral("/elsewhere/main.c"));
        file->Data()->Redirect = QStringLiteral("//tmp///x.c\t");
        // The absolute redirect of the file also overrides the "/elsewhere" of its directory.
        QCOMPARE(tree.GetTargetPath(file), QStringLiteral("/tmp/x.c"));
        // Redirects leave the complete path alone, so the source is still found under its own
        // name.
        QCOMPARE(tree.GetCompletePath(file), QStringLiteral("/src/main.c"));
    }

    void countsAndModifiedGlyphs()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* dir = tree.AddNode(drive, QStringLiteral("d"), nkDirectory);
        TTreeNode* a = tree.AddNode(dir, QStringLiteral("a"), nkFile);
        TTreeNode* b = tree.AddNode(drive, QStringLiteral("b"), nkFile);
        tree.SetCounts(a, 3, 2);
        tree.SetCounts(b, 5, 0);
        tree.SetCounts(dir, 100, 100); // not a file: not summed
        tree.SetGlyph(a, glModifiedFile, glModifiedFile);
        // 3 + 5 and 2 + 0 from the two files; the 100 set on the directory stays out.
        QCOMPARE(tree.SumCounts(drive), std::make_pair(qint64(8), qint64(2)));
        QCOMPARE(tree.SumCounts(dir), std::make_pair(qint64(3), qint64(2)));
        // The sum covers the nodes below the one given. A file has none, so its own 3 and 2 do not
        // show.
        QCOMPARE(tree.SumCounts(a), std::make_pair(qint64(0), qint64(0)));
        tree.ClearModified();
        // ClearModified puts the glyph back and keeps the counts.
        QCOMPARE(a->ImageIndex(), int(glFile));
        QCOMPARE(a->FoundCount(), 3);
    }

    // Marks made by another thread (a run's worker) change no node until the
    // tree's own thread applies them, the latest of each kind winning; then
    // on their own, shortly after.
    void marksFromAnotherThreadWaitForTheTreesThread()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* a = tree.AddNode(drive, QStringLiteral("a"), nkFile);
        TTreeNode* b = tree.AddNode(drive, QStringLiteral("b"), nkFile);
        // The lambda holds references to locals of this test, which is sound because the thread is
        // waited for before they go out of scope.
        QThread* worker = QThread::create([&] {
            tree.SetCounts(a, 1, 0);
            tree.SetCounts(a, 4, 2);
            tree.SetGlyph(a, glModifiedFile, glModifiedFile);
            tree.Select(a);
            tree.Select(b);
        });
        worker->start();
        QVERIFY(worker->wait());
        delete worker;
        // The worker has finished by now, so unchanged values show that its marks are being held
        // back and are not merely late.
        QCOMPARE(a->FoundCount(), 0);
        QCOMPARE(a->ImageIndex(), int(glFile));
        QCOMPARE(tree.Selected(), nullptr);

        tree.ApplyPendingMarks();
        // The later call replaces the earlier one: 4, neither 1 nor the sum 5.
        QCOMPARE(a->FoundCount(), 4);
        QCOMPARE(tree.SumCounts(drive), std::make_pair(qint64(4), qint64(2)));
        QCOMPARE(a->ImageIndex(), int(glModifiedFile));
        QCOMPARE(tree.Selected(), b);

        QThread* later = QThread::create([&] { tree.SetCounts(b, 7, 7); });
        later->start();
        QVERIFY(later->wait());
        delete later;
        // QTRY_COMPARE runs the event loop while it waits, which lets the tree apply the mark
        // without an explicit ApplyPendingMarks.
        QTRY_COMPARE(b->FoundCount(), 7);
    }

    void sortPutsDirectoriesFirstInLocaleOrder()
    {
        TTagTree tree;
        // "/z" is added before "/" and is still listed first after the sort: the top-level nodes
        // keep their order and only what lies below them is sorted.
        TTreeNode* second = tree.AddNode(nullptr, QStringLiteral("/z"), nkDrive);
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        tree.AddNode(second, QStringLiteral("b.txt"), nkFile);
        tree.AddNode(second, QStringLiteral("a.txt"), nkFile);
        for (const char* name : {"y.txt", "b.txt", "a.txt"})
            tree.AddNode(drive, QString::fromLatin1(name), nkFile);
        TTreeNode* sub = tree.AddNode(drive, QStringLiteral("sub"), nkDirectory);
        tree.AddNode(drive, QStringLiteral("alpha"), nkDirectory);
        tree.AddNode(sub, QStringLiteral("z"), nkFile);
        tree.AddNode(sub, QStringLiteral("m"), nkFile);
        tree.SortTree();
        QCOMPARE(TreeListing(tree),
                 QStringLiteral("/z\n  a.txt\n  b.txt\n"
                                "/\n  alpha\n  sub\n    m\n    z\n  a.txt\n  b.txt\n  y.txt\n"));
        // Cancelled before it starts, sorting changes nothing.
        tree.AddNode(drive, QStringLiteral("0.txt"), nkFile);
        // A sort that ran would move "0.txt" to the front of the files. It is still the last
        // child, so SortTree stopped before touching a row.
        tree.Kill();
        tree.SortTree();
        QCOMPARE(drive->LastChild()->Text(), QStringLiteral("0.txt"));
    }

    void updateGlyphsGivesKindsFromTheDisk()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QDir().mkpath(temp.filePath(QStringLiteral("emptydir")));
        TTagTree tree;
        tree.DeleteAllNodes();
        // Text nodes as a loader makes them: the temporary folder's chain,
        // then a leaf that is an existing folder, a missing leaf and a file.
        TTreeNode* node = tree.AddTextNode(nullptr, QStringLiteral("/"));
        for (const QString& part : temp.path().split(QLatin1Char('/'), Qt::SkipEmptyParts))
            node = tree.AddTextNode(node, part);
        tree.AddTextNode(node, QStringLiteral("emptydir"));
        tree.AddTextNode(node, QStringLiteral("missing"));
        tree.UpdateGlyphs();
        QCOMPARE(tree.FirstNode()->Kind(), nkDrive);
        QCOMPARE(node->Kind(), nkDirectory);
        // The folder on the disk decides, not the lack of children in the tree.
        QCOMPARE(node->Child(0)->Kind(), nkDirectory);
        QCOMPARE(node->Child(0)->ImageIndex(), int(glClosedFolder));
        // A leaf that is not on the disk counts as a file, which is why CountFiles gives 1 below.
        QCOMPARE(node->Child(1)->Kind(), nkFile);
        QCOMPARE(node->Child(1)->Data()->ParentNode, node);
        QCOMPARE(tree.CountFiles(), 1);
    }

    // The tree opens down to the folders that hold files; those stay closed.
    void halfExpand()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString src = temp.filePath(QStringLiteral("src"));
        const QString sub = temp.filePath(QStringLiteral("doc/sub"));
        Touch(src + QStringLiteral("/a.c"));
        Touch(sub + QStringLiteral("/b.txt"));
        TTagTree tree;
        tree.AddNode(EnsurePath(tree, src), QStringLiteral("a.c"), nkFile);
        tree.AddNode(EnsurePath(tree, sub), QStringLiteral("b.txt"), nkFile);
        tree.HalfExpand();
        // EnsurePath serves as a look-up from here on, since the paths asked for were added above.
        TTreeNode* top = EnsurePath(tree, temp.path());
        QVERIFY(tree.FirstNode()->Expanded());
        QVERIFY(top->Expanded());
        QVERIFY(!EnsurePath(tree, src)->Expanded());
        // "doc" holds no file itself, only the folder "sub", so it is opened to show "sub", which
        // stays closed.
        QVERIFY(EnsurePath(tree, temp.filePath(QStringLiteral("doc")))->Expanded());
        QVERIFY(!EnsurePath(tree, sub)->Expanded());
    }

    void removeAndClearReleaseEverything()
    {
        TTagTree tree;
        TTreeNode* drive = tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* dir = tree.AddNode(drive, QStringLiteral("d"), nkDirectory);
        tree.AddNode(dir, QStringLiteral("f"), nkFile);
        // The selected node lies inside the branch about to go, so RemoveNode must drop the
        // selection too; otherwise it would point to a released node.
        tree.Select(dir->Child(0));
        tree.RemoveNode(dir);
        QCOMPARE(tree.Selected(), nullptr);
        QCOMPARE(tree.NodeCount(), 1);
        tree.AddNode(drive, QStringLiteral("g"), nkFile);
        tree.ClearTree();
        QVERIFY(tree.IsEmpty());
        QCOMPARE(tree.NodeCount(), 1);
        tree.Select(tree.FirstNode()); // the placeholder is never selected
        QCOMPARE(tree.Selected(), nullptr);
    }
};

// No window is needed, but the QCoreApplication made here supplies the event loop that delayed
// marks depend on.
QTEST_GUILESS_MAIN(TestTagTree)
#include "tst_tagtree.moc"
