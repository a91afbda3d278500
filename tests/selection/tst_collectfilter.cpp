/*
 * Checks which names a folder scan passes over, first by asking the filter directly and then by
 * collecting a real folder into a tag tree. The second test writes the files, collects the folder
 * with or without a filter, waits until the tree is idle and compares the tagged files. It then
 * collects two names into the same tree, to show that a name given outright gets past the filter.
 */
#include "selection/CollectFilter.h"
#include "selection/Collector.h"
#include "selection/TagTree.h"

#include "TreeBuilder.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using namespace tess::test;

namespace {

// The complete paths of the tagged files below base, relative to it, in the
// tree's order.
QStringList TaggedBelow(const TTagTree& tree, const QString& base)
{
    QStringList files;
    // A lambda cannot call itself by name, so it receives itself as the first argument; the
    // written return type lets the recursive call compile. Top-level nodes are only starting
    // points and are not listed themselves.
    auto walk = [&](auto&& self, const TTreeNode* node) -> void {
        for (int row = 0; row < node->ChildCount(); ++row) {
            const TTreeNode* child = node->Child(row);
            // Nodes without data and folders are left out of the list, but their children are
            // still visited. The + 1 drops the separator after base, so "/x/p/a.txt" with base
            // "/x" gives "p/a.txt"; base must not end in a slash.
            if (child->HasData() && child->Kind() == nkFile)
                files << tree.GetCompletePath(child).mid(base.size() + 1);
            self(self, child);
        }
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        walk(walk, tree.TopLevel(row));
    return files;
}

} // namespace

// What a folder scan passes over when the option asks it to: version-control
// stores and backups of earlier runs.
class TestCollectFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesPassedOver_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("skipped");
        for (const char* store : {".git", ".hg", ".svn", ".bzr", "_darcs"})
            QTest::newRow(store) << "TSP" << store << true << true;
        QTest::newRow("a folder like a store") << "TSP"
                                               << ".github" << true << false;
        QTest::newRow("a store's name as a file") << "TSP"
                                                  << ".git" << false << false;
        QTest::newRow("letter case counts") << "TSP"
                                            << ".GIT" << true << false;
        QTest::newRow("backup") << "TSP"
                                << "a.txt.TSP" << false << true;
        QTest::newRow("backup of a backup") << "TSP"
                                            << "a.txt.TSP.TSP" << false << true;
        // Up to two digits may follow the extension, so TSP0 and TSP99 count as backups and TSP100
        // does not.
        QTest::newRow("numbered 0") << "TSP"
                                    << "a.txt.TSP0" << false << true;
        QTest::newRow("numbered 99") << "TSP"
                                     << "a.txt.TSP99" << false << true;
        QTest::newRow("three digits") << "TSP"
                                      << "a.txt.TSP100" << false << false;
        QTest::newRow("other letter case") << "TSP"
                                           << "a.txt.tsp" << false << false;
        // Something must stand before the dot for a name to be a backup.
        QTest::newRow("extension only") << "TSP"
                                        << ".TSP" << false << false;
        QTest::newRow("extension inside") << "TSP"
                                          << "a.TSP.txt" << false << false;
        QTest::newRow("short form") << "TSP"
                                    << "repor~00.TSP" << false << true;
        // In the short form the extension is cut to three characters, "orig" to "ori", and is
        // accepted only after a tilde and two digits. Without the cut this name would not match.
        QTest::newRow("short form of a long extension") << "orig"
                                                        << "repor~07.ori" << false << true;
        QTest::newRow("not short: letters") << "orig"
                                            << "repor~ab.ori" << false << false;
        QTest::newRow("a folder named like a backup") << "TSP"
                                                      << "x.TSP" << true << false;
        // The dot inside the extension is an ordinary character, and the digit after it is the
        // backup number.
        QTest::newRow("dotted extension") << "b.k"
                                          << "a.txt.b.k3" << false << true;
        QTest::newRow("plain file") << "TSP"
                                    << "HEAD" << false << false;
    }

    void namesPassedOver()
    {
        QFETCH(QString, extension);
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, skipped);
        const TCollectFilter filter(extension);
        QCOMPARE(folder ? filter.SkipsFolder(name) : filter.SkipsFile(name), skipped);
        // The default filter passes everything.
        const TCollectFilter none;
        QVERIFY(!none.SkipsFolder(name) && !none.SkipsFile(name));
    }

    // Off (the desktop's default), a drop tags everything; on, the stores and
    // backups stay out, whether the folder is dropped or holds the folder
    // dropped; a file dropped by name is tagged whatever its name.
    void theOptionShapesADrop_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"p/.git/HEAD", "p/.git/refs/heads/master", "p/sub/.hg/store", "p/sub/c.txt",
                              "p/a.txt", "p/a.txt.TSP", "p/a.txt.TSP4"};
        // The whole .git and .hg folders drop out along with both backups, while sub itself is
        // still entered for c.txt.
        const QStringList kept{"p/sub/c.txt", "p/a.txt"};
        QTest::newRow("off") << false << false << all;
        QTest::newRow("on") << true << false << kept;
        QTest::newRow("on, concurrent") << true << true << kept;
    }

    void theOptionShapesADrop()
    {
        QFETCH(bool, skip);
        QFETCH(bool, parallel);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char* name : {"p/.git/HEAD", "p/.git/refs/heads/master", "p/sub/.hg/store", "p/sub/c.txt",
                                 "p/a.txt", "p/a.txt.TSP", "p/a.txt.TSP4"})
            QVERIFY(WriteFile(dir.filePath(QLatin1String(name)), "master"));

        TCollectOptions options;
        options.parallel = parallel;
        // Otherwise the default filter stays, which passes everything.
        if (skip)
            options.filter = TCollectFilter(QStringLiteral("TSP"));
        TTagTree tree;
        tree.SetOptions({parallel, false});
        // No list of names is given, so the folder is collected as a whole.
        Collect(tree, nullptr, options, std::nullopt, QStringLiteral("*.*"),
                dir.filePath(QStringLiteral("p")));
        // Concurrent collecting may go on after Collect returns. This macro keeps the event loop
        // running while it waits, for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(tree.idle, 60000);
        QStringList tagged = TaggedBelow(tree, dir.path());
        // Both lists are sorted, so the order of nodes in the tree does not matter.
        tagged.sort();
        expected.sort();
        QCOMPARE(tagged, expected);

        // Named: tagged as named.
        Collect(tree, nullptr, options, QStringList{QStringLiteral("a.txt.TSP"), QStringLiteral(".git")}, QStringLiteral("*.*"),
                dir.filePath(QStringLiteral("p")));
        QTRY_VERIFY_WITH_TIMEOUT(tree.idle, 60000);
        const QStringList named = TaggedBelow(tree, dir.path());
        // The tree still holds the first collection, hence contains() and not equality. In the
        // rows with the filter on, neither file was tagged before, so finding them proves that the
        // names got through; naming .git brings in the files inside it.
        QVERIFY(named.contains(QStringLiteral("p/a.txt.TSP")));
        QVERIFY(named.contains(QStringLiteral("p/.git/HEAD")));
    }
};

QTEST_GUILESS_MAIN(TestCollectFilter)
#include "tst_collectfilter.moc"
