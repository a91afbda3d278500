#include "selection/Collector.h"

#include "ScriptedHost.h"
#include "TreeBuilder.h"
#include "selection/TagTree.h"
#include "selection/TreeListing.h"
#include "selection/TreeObserver.h"
#include "system/SysError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

// Records the status texts and lets a test act when a node arrives.
class RecordingObserver : public TTreeObserver {
public:
    explicit RecordingObserver(TTagTree& tree) : m_tree(tree) { tree.SetObserver(this); }
    ~RecordingObserver() override { m_tree.SetObserver(nullptr); }

    QStringList statusTexts;
    std::function<void(TTreeNode*)> onInserted;

    void NodeAboutToBeInserted(TTreeNode* parent, int row) override
    {
        m_parent = parent;
        m_row = row;
    }
    void NodeInserted() override
    {
        if (onInserted)
            onInserted(m_parent ? m_parent->Child(m_row) : m_tree.TopLevel(m_row));
    }
    void NodeAboutToBeRemoved(TTreeNode*, int) override {}
    void NodeRemoved() override {}
    void LayoutAboutToChange() override {}
    void LayoutChanged() override {}
    void NodeChanged(TTreeNode*) override {}
    void ExpansionChanged(TTreeNode*) override {}
    void NodeSelected(TTreeNode*) override {}
    void StatusText(const QString& text, bool) override { statusTexts.append(text); }

private:
    TTagTree& m_tree;
    TTreeNode* m_parent = nullptr;
    int m_row = 0;
};

// Makes files and folders below root: a path ending in "/" is a folder.
void Make(const QString& root, const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString full = root + QLatin1Char('/') + path;
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(full));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// The node of an absolute path below the drive "/", or none.
TTreeNode* NodeOf(const TTagTree& tree, const QString& path)
{
    TTreeNode* node = tree.FindChild(nullptr, QStringLiteral("/"));
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!node)
            break;
        node = tree.FindChild(node, part);
    }
    return node;
}

void ListBelow(const TTreeNode* node, int depth, QString& out)
{
    for (int row = 0; row < node->ChildCount(); ++row) {
        const TTreeNode* child = node->Child(row);
        out += QString(depth * 2, QLatin1Char(' ')) + child->Text() + QLatin1Char('\n');
        ListBelow(child, depth + 1, out);
    }
}

// What stands below the node of a path, indented; "(gone)" without the node.
QString Below(const TTagTree& tree, const QString& path)
{
    const TTreeNode* node = NodeOf(tree, path);
    if (!node)
        return QStringLiteral("(gone)");
    QString out;
    ListBelow(node, 0, out);
    return out;
}

// Every complete path in the tree.
std::set<QString> AllPaths(const TTagTree& tree)
{
    std::set<QString> paths;
    auto visit = [&](auto&& self, const TTreeNode* node) -> void {
        paths.insert(tree.GetCompletePath(node));
        for (int row = 0; row < node->ChildCount(); ++row)
            self(self, node->Child(row));
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        visit(visit, tree.TopLevel(row));
    return paths;
}

// True when every drive and directory has a file somewhere below it.
bool NoEmptyFolders(const TTagTree& tree)
{
    auto hasFile = [](auto&& self, const TTreeNode* node) -> bool {
        if (node->Kind() == nkFile)
            return true;
        for (int row = 0; row < node->ChildCount(); ++row) {
            if (self(self, node->Child(row)))
                return true;
        }
        return false;
    };
    auto check = [&](auto&& self, const TTreeNode* node) -> bool {
        if (node->Kind() != nkFile && !hasFile(hasFile, node))
            return false;
        for (int row = 0; row < node->ChildCount(); ++row) {
            if (!self(self, node->Child(row)))
                return false;
        }
        return true;
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row) {
        const TTreeNode* top = tree.TopLevel(row);
        if (top->HasData() && !check(check, top))
            return false;
    }
    return true;
}

// Creates a chain of directories deeper than the longest path the system
// opens (names of 250 characters); with a file at the bottom. By descriptor,
// since the path itself is too long for the usual calls.
bool MakeDeepChain(const QString& parent, const QString& name, int levels)
{
    int fd = ::open(QFile::encodeName(parent).constData(), O_DIRECTORY | O_RDONLY);
    if (fd < 0)
        return false;
    QByteArray component = QFile::encodeName(name);
    for (int level = 0; level < levels; ++level) {
        if (::mkdirat(fd, component.constData(), 0755) != 0)
            return false;
        const int next = ::openat(fd, component.constData(), O_DIRECTORY | O_RDONLY);
        ::close(fd);
        if (next < 0)
            return false;
        fd = next;
        component = QByteArray(250, char('d' + level % 20));
    }
    const int file = ::openat(fd, "bottom.txt", O_CREAT | O_WRONLY, 0644);
    ::close(file);
    ::close(fd);
    return file >= 0;
}

// Removes a tree that may be too deep for path-based removal.
void RemoveAt(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_DIRECTORY | O_RDONLY | O_NOFOLLOW);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(fd)) {
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray child(entry->d_name);
                if (child == "." || child == "..")
                    continue;
                if (::unlinkat(fd, child.constData(), 0) != 0)
                    RemoveAt(fd, child.constData());
            }
            ::closedir(dir); // closes fd
        } else {
            ::close(fd);
        }
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

// The options of the next drop, as its caller hands them in.
TCollectOptions g_collect;
bool g_dropDetail = false;

} // namespace

// Collects and waits for the end of the drop as the drop entry points do.
#define DROP(tree, host, deep, names, masks, base)             \
    do {                                                       \
        (tree).SetOptions({g_collect.parallel, g_dropDetail}); \
        TCollectOptions options = g_collect;                   \
        options.recurse = deep;                                \
        Collect(tree, host, options, names, masks, base);      \
        QTRY_VERIFY_WITH_TIMEOUT((tree).idle, 60000);          \
        QCOMPARE(LiveScans.load(), 0);                         \
    } while (false)

class TestCollector : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_top;

private Q_SLOTS:
    void init()
    {
        g_collect = TCollectOptions{};
        g_dropDetail = false;
        QVERIFY(m_dir.isValid());
        m_top = m_dir.path() + QStringLiteral("/top");
        QDir(m_top).removeRecursively();
        QVERIFY(QDir().mkpath(m_top));
    }

    void nodeOrder_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<QString>("expected");
        // Directories stand first, the one found last first; files follow
        // in the order found. Sorting gives names in order.
        QTest::newRow("found order") << false << false << "b\n  2.txt\na\n  1.txt\nx.txt\ny.txt\n";
        QTest::newRow("sorted") << true << false << "a\n  1.txt\nb\n  2.txt\nx.txt\ny.txt\n";
        QTest::newRow("concurrent") << false << true << "b\n  2.txt\na\n  1.txt\nx.txt\ny.txt\n";
    }

    void nodeOrder()
    {
        QFETCH(bool, sorted);
        QFETCH(bool, parallel);
        QFETCH(QString, expected);
        g_collect.sorted = sorted;
        g_collect.parallel = parallel;
        Make(m_top, {"a/1.txt", "b/2.txt", "x.txt", "y.txt"});

        TTagTree tree;
        RecordingObserver observer(tree);
        ScriptedHost host;
        DROP(tree, &host, true, std::nullopt, "*.*", m_top);
        QCOMPARE(Below(tree, m_top), expected);
        // One drive, the root, holding the chain down to the dropped folder.
        QCOMPARE(tree.TopLevelCount(), 1);
        QCOMPARE(tree.TopLevel(0)->Text(), QStringLiteral("/"));
        QCOMPARE(tree.TopLevel(0)->Kind(), nkDrive);
        const TTreeNode* a = NodeOf(tree, m_top + "/a");
        const TTreeNode* one = NodeOf(tree, m_top + "/a/1.txt");
        QVERIFY(a && one);
        QCOMPARE(a->Kind(), nkDirectory);
        QCOMPARE(one->Kind(), nkFile);
        QVERIFY(host.messages.isEmpty());
    }

    void statusTextsComeInTheOrderOfTheWork()
    {
        Make(m_top, {"a/1.txt", "x.txt"});
        TTagTree tree;
        RecordingObserver observer(tree);
        DROP(tree, nullptr, true, std::nullopt, "*.*", m_top);

        const QString parsingTop = "Parsing " + m_top;
        const QString parsingA = "Parsing " + m_top + "/a";
        const qsizetype start = observer.statusTexts.indexOf(parsingTop);
        QVERIFY(start > 0);
        QCOMPARE(observer.statusTexts.mid(start),
                 QStringList({parsingTop, "Adding a",                 // directory pass of top
                              parsingA,                               // directory pass of a
                              parsingA, parsingA, "Adding 1.txt",     // file pass of a
                              parsingTop, parsingTop, "Adding x.txt", // file pass of top
                              "Cleaning up..."}));
        // Before: the chain from the drive down to top, one node at a time.
        QCOMPARE(observer.statusTexts.first(), QStringLiteral("Adding /"));
        QCOMPARE(observer.statusTexts.at(start - 1), QStringLiteral("Adding top"));
    }

    void ctrlHeldCollectsOnlyTheFolderItself()
    {
        Make(m_top, {"a/1.txt", "b/2.txt", "x.txt", "y.txt"});
        TTagTree tree;
        DROP(tree, nullptr, false, std::nullopt, "*.*", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("x.txt\ny.txt\n"));
    }

    void emptyFoldersAreRemoved_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("masks");
        QTest::addColumn<QString>("expected"); // below top
        // clang-format off
        QTest::newRow("no match below")
            << QStringList{"a/deep/n.dat", "b/f.txt", "b/c/n.dat"} << "*.txt" << "b\n  f.txt\n";
        QTest::newRow("empty folders") << QStringList{"e/", "e/f/", "z.txt"} << "*.*" << "z.txt\n";
        QTest::newRow("nothing at all") << QStringList{"a/n.dat", "m.dat"} << "*.txt" << "(gone)";
        // clang-format on
    }

    void emptyFoldersAreRemoved()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, masks);
        QFETCH(QString, expected);
        Make(m_top, paths);
        TTagTree tree;
        DROP(tree, nullptr, true, std::nullopt, masks, m_top);
        QCOMPARE(Below(tree, m_top), expected);
        QVERIFY(NoEmptyFolders(tree));
        // When nothing is found, even the drive goes and the placeholder is back.
        if (expected == QLatin1String("(gone)"))
            QCOMPARE(TreeListing(tree), QStringLiteral("[no files tagged]\n"));
    }

    void earlierDropsStayWhenALaterOneFindsNothing()
    {
        Make(m_top, {"keep/k.txt", "none/n.dat"});
        TTagTree tree;
        DROP(tree, nullptr, true, std::nullopt, "*.txt", m_top + "/keep");
        DROP(tree, nullptr, true, std::nullopt, "*.txt", m_top + "/none");
        QCOMPARE(Below(tree, m_top), QStringLiteral("keep\n  k.txt\n"));
    }

    void secondDropAddsNoDuplicates()
    {
        QStringList paths{"a/1.txt", "a/2.dat", "x.txt"};
        // Enough children for the tree's look-up table to be used.
        for (int i = 0; i < 40; ++i)
            paths << QStringLiteral("many/f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        Make(m_top, paths);
        TTagTree tree;
        DROP(tree, nullptr, true, std::nullopt, "*.txt", m_top);
        QCOMPARE(tree.CountFiles(), 42);
        DROP(tree, nullptr, true, std::nullopt, "*.*", m_top);
        QCOMPARE(tree.CountFiles(), 43);
        const QString listing = TreeListing(tree);
        QVERIFY(Below(tree, m_top).startsWith(QStringLiteral("many\n  f00.txt\n")));
        QVERIFY(Below(tree, m_top).endsWith(QStringLiteral("a\n  1.txt\n  2.dat\nx.txt\n")));
        // Again, the folder itself and by name from its parent.
        DROP(tree, nullptr, true, std::nullopt, "*.*", m_top);
        DROP(tree, nullptr, true, QStringList({"top"}), "*.*", m_dir.path());
        DROP(tree, nullptr, true, QStringList({"x.txt", "many"}), "*.*", m_top);
        QCOMPARE(TreeListing(tree), listing);
    }

    void overlappingMasksTagEachFileOnce()
    {
        Make(m_top, {"a.txt", "README", "b.dat"});
        TTagTree tree;
        DROP(tree, nullptr, true, std::nullopt, "*.*;*.txt;", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("a.txt\nb.dat\nREADME\n"));
    }

    void namedItemsFromTheFileList()
    {
        Make(m_top, {"notes.dat", "other.txt", "sub/a.txt", "sub/b.dat", "sub/deeper/c.txt"});
        TTagTree tree;
        // A named file is tagged though it does not match; a named directory
        // is scanned with the masks; what is not named stays out.
        DROP(tree, nullptr, true, QStringList({"notes.dat", "sub"}), "*.txt", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("sub\n  deeper\n    c.txt\n  a.txt\nnotes.dat\n"));
    }

    void hiddenAndReadOnlyFilesAreTagged()
    {
        Make(m_top, {".hidden.txt", ".hid/in.txt", "ro.txt"});
        QVERIFY(QFile::setPermissions(m_top + "/ro.txt", QFile::ReadOwner));
        TTagTree tree;
        DROP(tree, nullptr, true, std::nullopt, "*.txt", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral(".hid\n  in.txt\n.hidden.txt\nro.txt\n"));
    }

    void cancelKeepsWhatWasAddedAndEndsTheDrop()
    {
        Make(m_top, {"a/1.txt", "b/2.txt", "c/3.txt", "x.txt"});
        TTagTree tree;
        RecordingObserver observer(tree);
        ScriptedHost host;
        // Cancel the moment b arrives: b stays empty, c and x are never reached.
        observer.onInserted = [&tree](TTreeNode* node) {
            if (node->Text() == QLatin1String("b"))
                tree.Kill();
        };
        DROP(tree, &host, true, std::nullopt, "*.*", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("a\n  1.txt\n"));
        QVERIFY(observer.statusTexts.contains(QStringLiteral("Cleaning up...")));
        QVERIFY(host.messages.isEmpty());
    }

    void cancelEndsAConcurrentDrop()
    {
        g_collect.parallel = true;
        QStringList paths;
        for (int d = 0; d < 20; ++d)
            paths << QStringLiteral("d%1/e/f.txt").arg(d) << QStringLiteral("d%1/g.txt").arg(d);
        Make(m_top, paths);
        TTagTree tree;
        RecordingObserver observer(tree);
        ScriptedHost host;
        int files = 0;
        observer.onInserted = [&](TTreeNode* node) {
            if (node->Kind() == nkFile && ++files == 5)
                tree.Kill();
        };
        DROP(tree, &host, true, std::nullopt, "*.*", m_top);
        QCOMPARE(tree.CountFiles(), 5);
        QVERIFY(NoEmptyFolders(tree));
        QVERIFY(host.messages.isEmpty());
    }

    void linksAreNotFollowed_data()
    {
        QTest::addColumn<bool>("parallel");
        QTest::newRow("default") << false;
        QTest::newRow("concurrent") << true;
    }

    // What a folder holds is what is tagged: no link is followed, to a
    // folder (it could loop) or to a file (it could lead out of the folder).
    // A link named on its own is tagged like any named file.
    void linksAreNotFollowed()
    {
        QFETCH(bool, parallel);
        g_collect.parallel = parallel;
        Make(m_top, {"f.txt", "sub/s.txt"});
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(tess::test::WriteFile(outside, "x"));
        QVERIFY(QFile::link("f.txt", m_top + "/link.txt"));       // a file inside
        QVERIFY(QFile::link(outside, m_top + "/sub/out.txt"));    // a file outside
        QVERIFY(QFile::link("..", m_top + "/sub/up"));            // an ancestor: a loop
        QVERIFY(QFile::link(m_top, m_top + "/sub/again"));        // the same, absolute
        QVERIFY(QFile::link("missing.txt", m_top + "/dangling")); // nothing
        QCOMPARE(::mkfifo(QFile::encodeName(m_top + "/pipe").constData(), 0644), 0);
        TTagTree tree;
        ScriptedHost host;
        DROP(tree, &host, true, std::nullopt, "*.*", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("sub\n  s.txt\nf.txt\n"));
        QVERIFY(host.messages.isEmpty());

        DROP(tree, &host, true, QStringList{QStringLiteral("link.txt")}, "*.*", m_top);
        QCOMPARE(Below(tree, m_top), QStringLiteral("sub\n  s.txt\nf.txt\nlink.txt\n"));
    }

    void foldersTooDeepAreSkipped_data()
    {
        QTest::addColumn<bool>("parallel");
        QTest::newRow("default") << false;
        QTest::newRow("concurrent") << true;
    }

    void foldersTooDeepAreSkipped()
    {
        QFETCH(bool, parallel);
        g_collect.parallel = parallel;
        // Two folders too deep to be opened: each is skipped with its error,
        // and the rest of the drop is collected.
        QVERIFY(MakeDeepChain(m_top, "deep1", 20));
        QVERIFY(MakeDeepChain(m_top, "deep2", 20));
        Make(m_top, {"ok.txt"});
        struct Cleanup {
            QString top;
            ~Cleanup()
            {
                const int fd = ::open(QFile::encodeName(top).constData(), O_DIRECTORY | O_RDONLY);
                RemoveAt(fd, "deep1");
                RemoveAt(fd, "deep2");
                ::close(fd);
            }
        } cleanup{m_top};

        TTagTree tree;
        RecordingObserver observer(tree);
        ScriptedHost host;
        DROP(tree, &host, true, std::nullopt, "*.*", m_top);
        QVERIFY(host.messages.isEmpty());
        QVERIFY(!tree.cancel);
        QCOMPARE(Below(tree, m_top), QStringLiteral("ok.txt\n"));
        QCOMPARE(tree.SkippedFolders().size(), size_t(2));
        for (const TTagTree::SkippedFolder& folder : tree.SkippedFolders()) {
            QCOMPARE(folder.error, ENAMETOOLONG);
            QVERIFY(QFile::encodeName(folder.path).size() > 4096);
        }
        QVERIFY(observer.statusTexts.contains(QStringLiteral("Cleaning up...")));
        QVERIFY(NoEmptyFolders(tree));
        tree.ClearTree();
        QVERIFY(tree.SkippedFolders().empty());
    }

    void concurrentModeFindsTheSameNodes()
    {
        QStringList paths;
        for (int a = 0; a < 6; ++a) {
            paths << QStringLiteral("d%1/top.txt").arg(a) << QStringLiteral("d%1/skip.o").arg(a);
            for (int b = 0; b < 5; ++b) {
                paths << QStringLiteral("d%1/s%2/x.c").arg(a).arg(b)
                      << QStringLiteral("d%1/s%2/only.o").arg(a).arg(b);
                if (b % 2)
                    paths << QStringLiteral("d%1/s%2/t/u/v.txt").arg(a).arg(b);
            }
        }
        for (int i = 0; i < 600; ++i) // past 500 entries the status tells every file
            paths << QStringLiteral("big/f%1.txt").arg(i);
        Make(m_top, paths);

        TTagTree sequential;
        DROP(sequential, nullptr, true, std::nullopt, "*.txt;*.c", m_top);
        g_collect.parallel = true;
        TTagTree concurrent;
        RecordingObserver observer(concurrent);
        DROP(concurrent, nullptr, true, std::nullopt, "*.txt;*.c", m_top);

        QCOMPARE(concurrent.CountFiles(), 6 + 30 + 12 + 600);
        QCOMPARE(AllPaths(concurrent), AllPaths(sequential));
        QVERIFY(observer.statusTexts.contains(
            QStringLiteral("Parallelizing... (experimental), please wait.")));
        QVERIFY(observer.statusTexts.last().startsWith(QStringLiteral("Cleaning up...")));
        QVERIFY(!observer.statusTexts.contains(QStringLiteral("Adding top"))); // not forced: not shown
        QVERIFY(observer.statusTexts.contains(
            QStringLiteral("Parallelizing... (experimental), please wait.\r\n0 thread(s).")));
    }
};

QTEST_GUILESS_MAIN(TestCollector)
#include "tst_collector.moc"
