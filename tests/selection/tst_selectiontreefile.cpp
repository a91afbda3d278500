/*
 * Exercises the saving and loading of the tagged files tree against real files, in-memory buffers
 * and a few devices. A typical test fills the tree of one Fixture, saves it through the Fixture's
 * context, compares the bytes on disk, loads them into a second Fixture and compares the two as
 * text. Other tests write hand-built bytes in one of the record layouts or the indented text form
 * and check which tree, messages and flags result. Inconsistency is the common check for loaded
 * trees, so it must hold for damaged input as much as for good input.
 */
#include "selection/SelectionTreeFile.h"

#include "formats/ContainerFields.h"
#include "log/Log.h"
#include "selection/NodeRecords.h"
#include "selection/TagTree.h"
#include "selection/TextTree.h"
#include "selection/TreeListing.h"
#include "system/CurrentFiles.h"
#include "system/FileNames.h"
#include "system/RunFlags.h"

#include "FileSizeLimit.h"
#include "ScriptedHost.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

// The single byte 0xBF that separates fields. It can also occur inside a name, for instance as the
// second byte of some UTF-8 letters, and several tests below turn on that.
const QByteArray kSep(1, char(0xBF));

// One record of layout 172: separator, depth, separator, name, separator, target.
QByteArray Rec(const QByteArray& depth, const QByteArray& name, const QByteArray& target = {})
{
    // An empty target leaves nothing after the last separator, so two separators meet where the
    // next record begins. Rec("1", "etc") is BF 1 BF etc BF, seven bytes.
    return kSep + depth + kSep + name + kSep + target;
}

// One record of layout 182: names and targets carry their length.
QByteArray Counted(const QByteArray& depth, const QByteArray& name, const QByteArray& target = {})
{
    // Lengths count bytes, not letters. No separator stands between the name and the length of the
    // target, because the first length already tells where the name ends: depth 1, name t BF p and
    // target x give BF 1 BF 3 BF t BF p 1 BF x.
    return kSep + depth + kSep + QByteArray::number(name.size()) + kSep + name + QByteArray::number(target.size())
           + kSep + target;
}

QByteArray Sig(int version)
{
    return ContainerSignature(version);
}

// Everything a load or a save works with, as the main window holds it.
struct Fixture {
    // The context refers to the other members of the same object, so a Fixture has to stay where
    // it was built; a copy would carry a context that still points into the original.
    ScriptedHost host;
    RunFlags flags;
    TCurrentFiles files;
    TTagTree tree;
    QString treeDirectory;
    // Must stay the last data member: members are initialized in the order of declaration, and
    // MakeContext ties the context to the ones above.
    TTreeFileContext context = MakeContext();

    TTreeFileContext MakeContext()
    {
        // The fixture supplies neither a log nor a wait window. A test that needs one assigns it
        // to the context afterwards.
        TTreeFileContext made{tree, host, flags, nullptr, &files, nullptr};
        made.treeDirectory = &treeDirectory;
        return made;
    }
};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // A failed check in here leaves just this helper; the calling test is marked as failed but
    // runs on. The file is closed when the function returns, so the bytes are written out before
    // the caller loads them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened from comparing equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The tree as text with all that a file round trip keeps or rebuilds: the
// kind, the counts, the target and whether the node is expanded ("+").
QString Shape(const TTagTree& tree)
{
    // Gives one line per node, indented by two blanks per level, such as "main.c [file 3:2 '']".
    // Two trees can then be compared as strings, and a failed comparison shows where they differ.
    QString out;
    // A lambda cannot name itself, so it receives itself as the first argument and passes it on
    // for each child.
    auto visit = [&out](auto&& self, const TTreeNode* node, int depth) -> void {
        out += QString(depth * 2, QLatin1Char(' ')) + node->Text();
        if (node->HasData()) {
            // Indexed by the node kind, so the order of these words has to follow the values of
            // nkFile, nkDirectory and nkDrive.
            static const char* const kinds[] = {"file", "dir", "drive"};
            out += QStringLiteral(" [%1 %2:%3 '%4']%5")
                       .arg(QLatin1String(kinds[node->Kind()]))
                       .arg(node->FoundCount())
                       .arg(node->ReplacedCount())
                       .arg(node->Data()->Redirect)
                       .arg(node->Expanded() ? QStringLiteral(" +") : QString());
        }
        out += QLatin1Char('\n');
        for (int row = 0; row < node->ChildCount(); ++row)
            self(self, node->Child(row), depth + 1);
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        visit(visit, tree.TopLevel(row), 0);
    return out;
}

// Adds the directory chain of an absolute path below the top-level node drive.
TTreeNode* AddPath(TTagTree& tree, TTreeNode* drive, const QString& path)
{
    // Existing children are reused, so calling this twice with the same path adds nothing the
    // second time. The leading slash yields an empty part, which is skipped: "/tmp/x" becomes tmp
    // with x below it, and "/" returns the drive itself.
    TTreeNode* node = drive;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        TTreeNode* child = tree.FindChild(node, part);
        node = child ? child : tree.AddNode(node, part, nkDirectory);
    }
    return node;
}

// Whatever a load built, the tree must hold together: counted nodes, the
// placeholder alone or not at all, a record per node that agrees with the
// tree, kinds that follow the shape, safe names, bounded depth.
QString Inconsistency(const TTagTree& tree)
{
    // The result is empty when the tree holds together, otherwise it describes what is wrong. Even
    // a tree without tagged files has one node, the placeholder, so no top-level node at all
    // counts as a problem.
    if (tree.TopLevelCount() == 0)
        return QStringLiteral("no node at all");
    if (tree.IsPlaceholder(tree.FirstNode())) {
        if (tree.TopLevelCount() != 1 || tree.NodeCount() != 1)
            return QStringLiteral("placeholder beside other nodes");
        return tree.FirstNode()->Text() == QLatin1String(TTagTree::PlaceholderText) ? QString()
                                                                                    : QStringLiteral("odd placeholder");
    }
    // The nodes are counted by walking the tree and compared at the end with the count that the
    // tree keeps itself.
    int counted = 0;
    QString problem;
    auto visit = [&](auto&& self, const TTreeNode* node, int depth) -> void {
        // Counting comes before the early return, but the walk stops descending once a problem is
        // known. The total is therefore complete only for a tree without problems, which is why it
        // is compared only then.
        ++counted;
        if (!problem.isEmpty())
            return;
        // The chain stops at the first rule broken, and the null check has to lead because the
        // later branches read the record. A target must be empty here, since loading clears
        // targets; a tree built by hand with a target would not pass.
        const TRedirect* data = node->Data();
        if (!data)
            problem = QStringLiteral("node without data: ") + node->Text();
        else if (data->ParentNode != node->Parent())
            problem = QStringLiteral("parent mismatch at ") + node->Text();
        else if (data->Name != node->Text() || !data->Redirect.isEmpty())
            problem = QStringLiteral("record mismatch at ") + node->Text();
        else if (depth == 0 && data->Kind != nkDrive)
            problem = QStringLiteral("top level not a drive: ") + node->Text();
        else if (depth > 0 && node->HasChildren() && data->Kind != nkDirectory)
            problem = QStringLiteral("parent not a directory: ") + node->Text();
        else if (!IsSafeNodeName(node->Text(), depth == 0))
            problem = QStringLiteral("unsafe name: ") + node->Text();
        else if (depth > kMaxNodeDepth)
            problem = QStringLiteral("too deep");
        // Each child must know its own row and its parent. This loop also runs when the node
        // itself has just failed, so a broken link can replace the earlier message; either way the
        // result is not empty.
        for (int row = 0; row < node->ChildCount(); ++row) {
            if (node->Child(row)->Row() != row || node->Child(row)->Parent() != node)
                problem = QStringLiteral("broken links below ") + node->Text();
            self(self, node->Child(row), depth + 1);
        }
    };
    // Top-level nodes are at depth 0, so the deepest node accepted lies kMaxNodeDepth levels below
    // its drive.
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        visit(visit, tree.TopLevel(row), 0);
    if (problem.isEmpty() && counted != tree.NodeCount())
        return QStringLiteral("node count %1, counted %2").arg(tree.NodeCount()).arg(counted);
    return problem;
}

} // namespace

// Qt Test runs the private slots as tests and calls init before each of them, once per data row
// where a _data slot supplies rows. Tests share nothing but m_dir, and that is renewed each time.
class TestSelectionTreeFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its folder
        // with the files in it. Tests and data rows can thus reuse file names without meeting
        // leftovers.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void writesLayout172ByteForByte()
    {
        Fixture f;
        // Detailed logging is switched on although the context has no log, so the save also has to
        // cope with that combination.
        f.context.logEverything = true;
        // Set beforehand so that the check after the save shows it being cleared: saving a
        // selection tree ends the link to a full state file.
        f.files.fullContainer = QStringLiteral("/old/state.xpl");
        TTreeNode* drive = f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* etc = f.tree.AddNode(drive, QStringLiteral("etc"), nkDirectory);
        f.tree.AddNode(etc, QStringLiteral("hosts"), nkFile)->Data()->Redirect = QStringLiteral("/tmp/h");
        f.tree.AddNode(drive, QStringLiteral("b.txt"), nkFile);
        f.tree.AddNode(etc, QStringLiteral("ssl"), nkDirectory); // directories go first

        const QString name = path(QStringLiteral("small.dir"));
        QVERIFY(SaveTreeCommand(name, f.context));

        // Records follow the tree depth first, so b.txt comes after everything below etc. The
        // folder ssl was added after the file hosts but is written before it. The signature is
        // spelled out here instead of taken from Sig, which pins its exact text.
        const QByteArray expected = "Tess32v0172" + Rec("0", "/") + Rec("1", "etc") + Rec("2", "ssl")
                                    + Rec("2", "hosts", "/tmp/h") + Rec("1", "b.txt");
        QCOMPARE(ReadBytes(name), expected);
        QCOMPARE(f.files.treeFile, name);
        QCOMPARE(f.files.fullContainer, QString());
        // The remembered folder ends with a slash.
        QCOMPARE(f.treeDirectory, m_dir->path() + QLatin1Char('/'));
        QCOMPARE(f.host.statusTexts[0], QStringList({QStringLiteral("Saving..."), QStringLiteral("Done.")}));
        QCOMPARE(f.host.busyCursorDepth, 0);
        // One wait window was started and has been stopped, and the busy cursor is back at depth
        // zero, so the save undid what it did to the window.
        QCOMPARE(f.host.waits.size(), 1);
        QVERIFY(f.host.waits[0]->stopped);
        QVERIFY(f.host.messages.isEmpty());
    }

    void emptyTreeIsTheSignatureAlone()
    {
        // The placeholder is a node of the tree but must not be written as a record, which leaves
        // the 11 bytes of the signature.
        Fixture f;
        const QString name = path(QStringLiteral("empty.dir"));
        QVERIFY(SaveTreeCommand(name, f.context));
        QCOMPARE(ReadBytes(name), QByteArray("Tess32v0172"));

        Fixture g;
        // The drive is there to be removed: loading a list without records succeeds and leaves the
        // tree with its placeholder, not with its former content.
        g.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        QVERIFY(LoadSelectionTree(name, g.context));
        QVERIFY(g.tree.IsEmpty());
        QCOMPARE(TreeListing(g.tree), QStringLiteral("[no files tagged]\n"));
        QCOMPARE(g.files.treeFile, name);
    }

    void roundTripOfTwoDrives()
    {
        // Real folders, so that leaves naming existing directories come back as directories.
        QVERIFY(QDir().mkpath(path(QStringLiteral("src/util"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("doc"))));
        WriteBytes(path(QStringLiteral("src/main.c")), "int main;");
        WriteBytes(path(QStringLiteral("doc/readme.txt")), "read me");

        // The tree deliberately holds things that do not survive the trip: a folder missing on
        // disk, search counts and a target.
        Fixture f;
        TTreeNode* first = f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* src = AddPath(f.tree, first, path(QStringLiteral("src")));
        f.tree.AddNode(src, QStringLiteral("util"), nkDirectory);
        f.tree.AddNode(src, QStringLiteral("gone"), nkDirectory); // not on disk: comes back as a file
        f.tree.SetCounts(f.tree.AddNode(src, QStringLiteral("main.c"), nkFile), 3, 2);
        // A second drive with the same name as the first. The two must stay separate nodes, each
        // with its own chain of folders.
        TTreeNode* second = f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* doc = AddPath(f.tree, second, path(QStringLiteral("doc")));
        f.tree.AddNode(doc, QStringLiteral("readme.txt"), nkFile)->Data()->Redirect = QStringLiteral("/x");
        f.tree.AddNode(doc, QStringLiteral("missing.txt"), nkFile);
        // Done before the shape is taken, because a load leaves the tree half expanded and Shape
        // records the expanded state.
        f.tree.HalfExpand();

        const QString name = path(QStringLiteral("two.dir"));
        QVERIFY(SaveTreeCommand(name, f.context));

        Fixture g;
        g.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive); // replaced by the load
        QVERIFY(LoadSelectionTree(name, g.context));
        // The expectation is the original shape with the three known losses edited in: gone has
        // become a file, the counts 3:2 are back to 0:0 and the target /x is empty. Anything else
        // that differs is a failure.
        QString expected = Shape(f.tree);
        expected.replace(QStringLiteral("gone [dir"), QStringLiteral("gone [file"))
            .replace(QStringLiteral(" 3:2 "), QStringLiteral(" 0:0 "))
            .replace(QStringLiteral("'/x'"), QStringLiteral("''"));
        QCOMPARE(Shape(g.tree), expected);
        // Half expanded: open down to the folders that hold files, those closed.
        QVERIFY(g.tree.TopLevel(0)->Expanded());
        // AddPath serves as a lookup here. The shape comparison above has already shown that the
        // chain exists, so it adds no nodes.
        QVERIFY(!g.tree.FindChild(AddPath(g.tree, g.tree.TopLevel(0), m_dir->path()), QStringLiteral("src"))
                     ->Expanded());
        QCOMPARE(Inconsistency(g.tree), QString());
        QVERIFY(g.host.messages.isEmpty());
        QCOMPARE(g.files.treeFile, name);
    }

    void readsLayout152()
    {
        Fixture f;
        f.files.fullContainer = QStringLiteral("/old/state.xpl");
        // In layout 152 a record is a depth and a name, each closed by a separator, with no
        // separator in front and no target.
        const QByteArray body = "0" + kSep + "/" + kSep + "1" + kSep + "tmp" + kSep + "2" + kSep + "a-7f3.txt"
                                + kSep + "2" + kSep + " lead" + kSep + "1" + kSep + "b-7f3.txt" + kSep;
        const QString name = path(QStringLiteral("old.dir"));
        WriteBytes(name, Sig(152) + body);
        QVERIFY(LoadSelectionTree(name, f.context));
        // The name " lead" keeps its blank, so its line starts with five blanks, four for the
        // level and one of its own.
        QCOMPARE(TreeListing(f.tree, true), QStringLiteral("/ [drive 12/12 0:0]\n"
                                                           "  tmp [dir 6/7 0:0]\n"
                                                           "    a-7f3.txt [file 0/0 0:0]\n"
                                                           "     lead [file 0/0 0:0]\n"
                                                           "  b-7f3.txt [file 0/0 0:0]\n"));
        QCOMPARE(f.files.treeFile, name);
        // Loading a selection tree drops the link to a full state file, just as saving one does.
        QCOMPARE(f.files.fullContainer, QString());
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(f.host.busyCursorDepth, 0);
        QCOMPARE(Inconsistency(f.tree), QString());
    }

    void readsTheTextForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("listing");

        // Covers CR LF, LF alone and CR alone as line ends. Each tab or blank in front counts as
        // one level, so a tab followed by a blank puts b.txt at level 2, beside a.txt.
        QTest::newRow("line breaks of every kind")
            << QByteArray("/\r\n\ttmp\n\t\ta.txt\r\t b.txt\r\n") << QStringLiteral("/\n  tmp\n    a.txt\n    b.txt\n");
        // From c at level 3 the next line returns to level 1, so c2 becomes a sibling of a. A
        // later line at level 0 opens a new drive.
        QTest::newRow("back up two levels, second drive")
            << QByteArray("/\n a\n  b\n   c\n c2\n/\n d\n") << QStringLiteral("/\n  a\n    b\n      c\n  c2\n/\n  d\n");
        // The first line becomes the top level whatever its indentation. The next line has one
        // tab, fewer than the first, and is still placed at level 1.
        QTest::newRow("first line at any level") << QByteArray("\t\t/\n\tx\n") << QStringLiteral("/\n  x\n");
        // The line deep stands at level 3 right after level 1, so it has no parent. Reading stops
        // there: b is missing although it would fit, and what was read before is kept.
        QTest::newRow("a skipped level ends the reading")
            << QByteArray("/\n\ta\n\t\t\tdeep\n\tb\n") << QStringLiteral("/\n  a\n");
        // A line with nothing but its indentation gives a node with an empty name.
        QTest::newRow("empty line") << QByteArray("/\n\t\n\tx\n") << QStringLiteral("/\n  \n  x\n");
        // A refused name takes its whole subtree with it, so under and deeper vanish with "..",
        // and the missing level does not end the reading as a skipped level does. Reading resumes
        // at the next line at the level of the refused one.
        QTest::newRow("refused names and what lies below them")
            << QByteArray("/\n\tok\n\t..\n\t\tunder\n\t\t\tdeeper\n\ta/b\n\t.\n\tfine\n\t\tkid\n")
            << QStringLiteral("/\n  ok\n  fine\n    kid\n");
        // An empty file has no signature and is read as text without lines. That is a success with
        // an empty tree, not an error.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("[no files tagged]\n");
    }

    void readsTheTextForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, listing);
        Fixture f;
        const QString name = path(QStringLiteral("text.dir"));
        WriteBytes(name, text);
        QVERIFY(LoadSelectionTree(name, f.context));
        QCOMPARE(TreeListing(f.tree), listing);
        // Refused names and skipped levels are passed over silently, so no row may produce a
        // message.
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(f.host.status(0), QStringLiteral("Done."));
        QCOMPARE(f.host.busyCursorDepth, 0);
        QCOMPARE(Inconsistency(f.tree), QString());
    }

    void refusesATextFormThatIsNoTree_data()
    {
        // The same broken file is loaded in two roles. Only the wording differs, and the texts are
        // compared letter for letter.
        QTest::addColumn<bool>("fullState");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("comment");
        QTest::newRow("selection tree")
            << false << QStringLiteral("Error! Attemted to load an invalid file container!")
            << QStringLiteral("The file you have attempted to load is either corrupt or has not been saved "
                              "with Tessarin-32!");
        QTest::newRow("full state")
            << true << QStringLiteral("Error! The file container of the full state save is invalid!")
            << QStringLiteral("The file you have attempted to load is either corrupt or has not been saved "
                              "with Tessarin-32! The tagged files list will not be restored.");
    }

    void refusesATextFormThatIsNoTree()
    {
        QFETCH(bool, fullState);
        QFETCH(QString, message);
        QFETCH(QString, comment);
        Fixture f;
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        const QString name = path(QStringLiteral("notes.txt"));
        // The second top-level line is no root: the whole file is refused.
        WriteBytes(name, "/\n\tetc\nhome\n\tuser\n");
        // The full state case calls the text reader directly, with the flag that selects its
        // wording. Both calls return true although the file is refused, so the result alone does
        // not tell a caller that a tree was read.
        if (fullState)
            QVERIFY(LoadTextTree(name, true, f.context));
        else
            QVERIFY(LoadSelectionTree(name, f.context));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, message);
        QCOMPARE(f.host.messages[0].comment, comment);
        // The casts give both sides of QCOMPARE the same type, which the macro requires.
        QCOMPARE(f.host.messages[0].kind, quint8(mkError));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbOK));
        // The drive added at the start is gone: refusing the text form empties the tree, whereas
        // an unknown signature version leaves it alone.
        QCOMPARE(TreeListing(f.tree), QStringLiteral("[no files tagged]\n"));
        QVERIFY(f.tree.IsEmpty());
    }

    void refusesAnUnknownVersion()
    {
        Fixture f;
        f.context.logEverything = true;
        TLog log(f.host, f.flags);
        TLogOptions logOptions;
        logOptions.create = true;
        logOptions.everything = true;
        logOptions.logFile = path(QStringLiteral("tess.log"));
        log.Open(logOptions);
        // The context keeps a bare pointer, so the log has to exist for as long as loads use this
        // context.
        f.context.log = &log;
        f.files.treeFile = QStringLiteral("/kept.dir");
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);

        const QString name = path(QStringLiteral("newer.dir"));
        // The records are well formed for layout 172, so nothing but the version number can be the
        // reason for the refusal.
        WriteBytes(name, Sig(175) + Rec("0", "/") + Rec("1", "x"));
        QVERIFY(!LoadSelectionTree(name, f.context));
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Error parsing ") + name);
        QCOMPARE(f.host.messages[0].comment,
                 QStringLiteral("Your version of Tessarin is too old for this container. You may find the latest "
                                "release of Tessarin on the world wide web at ")
                     + QLatin1String(kProductWebAddress));
        QCOMPARE(f.host.messages[0].kind, quint8(mkError));
        // The version is judged before anything is changed: the old tree and the name of the
        // loaded file stay, and the loading flag is down again.
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n"));
        QCOMPARE(f.files.treeFile, QStringLiteral("/kept.dir"));
        QVERIFY(!f.flags.loadingContainer);
        // Closed before reading, so that the lines are in the file. They end in CR LF and carry
        // the file name in its encoded bytes.
        log.Close();
        const QByteArray logged = ReadBytes(logOptions.logFile);
        QVERIFY(logged.contains("loading tagged files list: " + QFile::encodeName(name) + "\r\n"));
        QVERIFY(logged.contains("error parsing container " + QFile::encodeName(name) + "\r\n"));
        QVERIFY(!logged.contains(" loaded."));
    }

    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("target");
        // The layout that the save is expected to pick. It is 182 as soon as a name or a target
        // contains the byte 0xBF and 172 otherwise.
        QTest::addColumn<int>("version");
        QTest::newRow("plain") << QByteArray("top") << QByteArray("plain.txt") << QByteArray() << 172;
        // The byte E9 followed by a plain letter or a dot is not valid UTF-8. Such names still
        // have to come back unchanged, so decoding must not replace bytes it cannot read.
        QTest::newRow("latin-1 bytes") << QByteArray("d\xe9j\xe0") << QByteArray("caf\xe9.txt") << QByteArray()
                                       << 172;
        QTest::newRow("trailing blank") << QByteArray("top") << QByteArray("name ") << QByteArray() << 172;
        // The first letter is the byte pair D0 BF, so layout 172 would cut the name in two.
        QTest::newRow("cyrillic") << QByteArray("\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0")
                                  << QByteArray("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.txt")
                                  << QByteArray() << 182;
        // The letter omicron is CE BF, which again contains the separator.
        QTest::newRow("greek") << QByteArray("top") << QByteArray("\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82.txt")
                               << QByteArray() << 182;
        // Targets count as well as names, even though a load does not keep them.
        QTest::newRow("separator in the target only") << QByteArray("top") << QByteArray("a.txt")
                                                      << QByteArray("/\xd0\xbf") << 182;
        // Written as BF 2 BF 1 BF BF 0 BF: the length 1 makes the second of the two adjacent
        // separators the name.
        QTest::newRow("separator alone as a name") << QByteArray("top") << QByteArray("\xbf") << QByteArray()
                                                   << 182;
    }

    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, target);
        QFETCH(int, version);
        Fixture f;
        TTreeNode* drive = f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        TTreeNode* dir = f.tree.AddNode(drive, DecodeFileName(folder), nkDirectory);
        TTreeNode* leaf = f.tree.AddNode(dir, DecodeFileName(file), nkFile);
        leaf->Data()->Redirect = DecodeFileName(target);
        // A sibling after the special name and a node one level up show that the reader is still
        // in step once it has passed that name.
        f.tree.AddNode(dir, QStringLiteral("after.txt"), nkFile);
        f.tree.AddNode(drive, QStringLiteral("last.txt"), nkFile);

        const QString name = path(QStringLiteral("names.dir"));
        QVERIFY(SaveTreeCommand(name, f.context));
        const QByteArray saved = ReadBytes(name);
        if (version == 172) { // byte for byte what every earlier release writes
            QCOMPARE(saved, Sig(172) + Rec("0", "/") + Rec("1", folder) + Rec("2", file, target)
                                + Rec("2", "after.txt") + Rec("1", "last.txt"));
        } else {
            // The layout holds for the whole file, so one name with the separator also puts "/"
            // and after.txt into the counted form.
            QCOMPARE(saved, Sig(182) + Counted("0", "/") + Counted("1", folder) + Counted("2", file, target)
                                + Counted("2", "after.txt") + Counted("1", "last.txt"));
        }

        Fixture g;
        QVERIFY(LoadSelectionTree(name, g.context));
        QVERIFY(g.host.messages.isEmpty());
        QCOMPARE(TreeListing(g.tree), TreeListing(f.tree));
        const TTreeNode* loaded = g.tree.FindChild(g.tree.FindChild(g.tree.FirstNode(), DecodeFileName(folder)),
                                                   DecodeFileName(file));
        QVERIFY(loaded);
        // Compared as bytes, because two different byte names could look alike once decoded.
        QCOMPARE(EncodeFileName(loaded->Name()), file);
        QCOMPARE(loaded->Data()->Redirect, QString()); // a load clears the targets
    }

    void aDeviceIsReadNoFurtherThanItsSize()
    {
        // Endless bytes: a device is no selection tree, and is not read on and on.
        Fixture f;
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        // The load has to fail with an open error and must not touch the tree. A reader that
        // looked for the end of the data would not return from this call.
        QVERIFY(!LoadSelectionTree(QStringLiteral("/dev/zero"), f.context));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n"));
        QCOMPARE(f.host.messages.size(), 1);
        QVERIFY(f.host.messages[0].msg.startsWith(QStringLiteral("Error opening /dev/zero")));
    }

    void separatorInsideANameSplitsTheRecord()
    {
        // What the writer makes of a name holding the byte 0xBF: the record
        // gains a field, and the reader loses step from there on.
        Fixture f;
        const QString name = path(QStringLiteral("split.dir"));
        // Read by the layout, the second record has the name x and the target y. The separator
        // after y then passes for the start of a record, so the next depth is empty and "1" lands
        // in the place of the name. The last record meets the same fate, and neither z nor w is
        // added.
        WriteBytes(name, Sig(172) + Rec("0", "/") + Rec("1", "x" + kSep + "y") + Rec("1", "z") + Rec("1", "w"));
        QVERIFY(LoadSelectionTree(name, f.context));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n  x\n"));
        QCOMPARE(Inconsistency(f.tree), QString());
    }

    void layout172BuildsWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("listing");

        QTest::newRow("siblings, children, back up")
            << QByteArray(Rec("0", "/") + Rec("1", "a") + Rec("2", "b") + Rec("3", "c") + Rec("1", "d")
                          + Rec("0", "/") + Rec("1", "e"))
            << QStringLiteral("/\n  a\n    b\n      c\n  d\n/\n  e\n");
        // As in the text form, the first record sets the top level whatever its depth, and depth 3
        // after depth 2 is its child.
        QTest::newRow("first record below the top") << QByteArray(Rec("2", "/") + Rec("3", "a"))
                                                    << QStringLiteral("/\n  a\n");
        // A jump from 0 to 3 does not end the reading as it does in the text form. The node
        // becomes a child of the drive, and the next record with depth 3 its sibling.
        QTest::newRow("a jump of depth makes a child")
            << QByteArray(Rec("0", "/") + Rec("3", "a") + Rec("3", "b")) << QStringLiteral("/\n  a\n  b\n");
        // The record is passed over and those after it are still read.
        QTest::newRow("negative depth adds nothing")
            << QByteArray(Rec("0", "/") + Rec("-1", "a") + Rec("1", "b")) << QStringLiteral("/\n  b\n");
        // The two bytes cut off are the closing separator and the c. The end of the data closes
        // the name, so ab is kept.
        QTest::newRow("truncated inside the last name")
            << QByteArray(Rec("0", "/") + Rec("1", "abc").chopped(2)) << QStringLiteral("/\n  ab\n");
        // A depth with no name after it adds no node.
        QTest::newRow("truncated after the last depth")
            << QByteArray(Rec("0", "/") + kSep + "1" + kSep) << QStringLiteral("/\n");
        // The refused "..", "." and "a/b" lose their subtrees, here etc, passwd and c. Three dots
        // are an ordinary name, so that node stays and keeps its child d.
        QTest::newRow("refused names and what lies below them")
            << QByteArray(Rec("0", "/") + Rec("1", "..") + Rec("2", "etc") + Rec("3", "passwd") + Rec("1", "ok")
                          + Rec("1", ".") + Rec("1", "a/b") + Rec("2", "c") + Rec("1", "...") + Rec("2", "d"))
            << QStringLiteral("/\n  ok\n  ...\n    d\n");
        // A top-level name must be a root, so "/etc" goes together with x. The next drive is read
        // normally, whereas in the text form one bad top-level line refuses the whole file.
        QTest::newRow("a path at the top level")
            << QByteArray(Rec("0", "/etc") + Rec("1", "x") + Rec("0", "/") + Rec("1", "y"))
            << QStringLiteral("/\n  y\n");
        // Neither a letter nor an empty field is a depth, so both records are dropped, without a
        // message.
        QTest::newRow("nothing readable") << QByteArray(Rec("x", "/") + Rec("", "a"))
                                          << QStringLiteral("[no files tagged]\n");
    }

    void layout172BuildsWhatItCan()
    {
        QFETCH(QByteArray, records);
        QFETCH(QString, listing);
        Fixture f;
        const QString name = path(QStringLiteral("damaged.dir"));
        WriteBytes(name, Sig(172) + records);
        // The return value is left open, as these rows are about the tree that remains.
        LoadSelectionTree(name, f.context);
        QCOMPARE(TreeListing(f.tree), listing);
        QVERIFY(f.host.messages.isEmpty());
        QCOMPARE(Inconsistency(f.tree), QString());
    }

    void depthIsBounded()
    {
        // A forged chain deeper than any path this system can name.
        QByteArray records = Rec("0", "/");
        // Goes 50 levels beyond the limit, each node the child of the one before.
        for (int depth = 1; depth <= kMaxNodeDepth + 50; ++depth)
            records += Rec(QByteArray::number(depth), "d");
        // Returns to level 1 after the levels that were cut off, to show that the reader skips
        // them and does not stop.
        records += Rec("1", "after");
        Fixture f;
        const QString name = path(QStringLiteral("deep.dir"));
        WriteBytes(name, Sig(172) + records);
        QVERIFY(LoadSelectionTree(name, f.context));
        // The drive, kMaxNodeDepth nested folders and the node after. The 50 deeper records have
        // added nothing.
        QCOMPARE(f.tree.NodeCount(), 1 + kMaxNodeDepth + 1);
        QCOMPARE(f.tree.FirstNode()->LastChild()->Text(), QStringLiteral("after"));
        QCOMPARE(Inconsistency(f.tree), QString());

        // The same chain as text lines.
        QByteArray text = "/\n";
        // Writes one tab per level. Both forms have to cut at the same depth, so the expected
        // count is the same.
        for (int depth = 1; depth <= kMaxNodeDepth + 50; ++depth)
            text += QByteArray(depth, '\t') + "d\n";
        text += "\tafter\n";
        Fixture g;
        WriteBytes(name, text);
        QVERIFY(LoadSelectionTree(name, g.context));
        QCOMPARE(g.tree.NodeCount(), 1 + kMaxNodeDepth + 1);
        QCOMPARE(Inconsistency(g.tree), QString());

        // What the tree holds is saved whole again.
        QVERIFY(SaveTreeCommand(path(QStringLiteral("again.dir")), g.context));
        // A chain at the very limit must not be shortened again by saving and loading, so writer
        // and reader have to agree on the bound.
        Fixture h;
        QVERIFY(LoadSelectionTree(path(QStringLiteral("again.dir")), h.context));
        QCOMPARE(TreeListing(h.tree), TreeListing(g.tree));
    }

    void openAndWriteFailuresAreReported()
    {
        Fixture f;
        f.context.logEverything = true;
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        f.files.treeFile = QStringLiteral("/kept.dir");

        // The folder nowhere does not exist, so both opening and creating fail with ENOENT.
        // Messages pile up in the host during this test, hence the checks on the last one.
        const QString missing = path(QStringLiteral("nowhere/x.dir"));
        QVERIFY(!LoadSelectionTree(missing, f.context));
        QCOMPARE(f.host.messages.last().msg, QStringLiteral("Error opening ") + missing
                                                 + QStringLiteral(", tagged files list not loaded."));
        QCOMPARE(f.host.messages.last().comment,
                 QStringLiteral("Tessarin-32 has reported a system error while opening a container file."));
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(f.host.messages.last().buttons, quint16(mbOK));

        QVERIFY(!SaveTreeCommand(missing, f.context));
        QCOMPARE(f.host.messages.last().msg, QStringLiteral("Error creating ") + missing);
        QCOMPARE(f.host.messages.last().comment,
                 QStringLiteral("Tessarin-32 has reported a system error while creating a container file."));
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[2] ENOENT"));
        // A failed save offers Abort where a failed load offers OK.
        QCOMPARE(f.host.messages.last().buttons, quint16(mbAbort));
        QCOMPARE(f.host.busyCursorDepth, 0);
        // The error path must also stop the wait window and restore the cursor.
        QVERIFY(f.host.waits.last()->stopped);

        // A folder is no file to read or to replace.
        QVERIFY(!LoadSelectionTree(m_dir->path(), f.context));
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[21] EISDIR"));
        QVERIFY(!SaveTreeCommand(m_dir->path(), f.context));
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[21] EISDIR"));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n"));

        // QSKIP leaves the test at this point; the checks above have already run.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const QString full = QStringLiteral("/dev/full");
        // This device can be opened but refuses the data with ENOSPC, which reaches the write
        // error and not the create error.
        QVERIFY(!SaveTreeCommand(full, f.context));
        QCOMPARE(f.host.messages.last().msg, QStringLiteral("Error writing to ") + full);
        QCOMPARE(f.host.messages.last().comment,
                 QStringLiteral("Tessarin-32 has reported a system error while writing to a file."));
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[28] ENOSPC"));
        QCOMPARE(f.host.messages.last().buttons, quint16(mbAbort));
        // After a failed save the earlier file stays the current one, so a quick save does not
        // turn to a file that was never completed.
        QCOMPARE(f.files.treeFile, QStringLiteral("/kept.dir"));
        QCOMPARE(f.host.busyCursorDepth, 0);

        // The record writer on its own, as the full state container uses it.
        QFile device(full);
        QVERIFY(device.open(QIODevice::WriteOnly));
        // On failure the record writer reports the error and closes the device itself, so its
        // caller must not go on writing. The message offers OK here, not the Abort of the save
        // command.
        QVERIFY(!WriteNodeRecords(device, full, f.tree, f.tree.FirstNode(), 0, f.host));
        QVERIFY(!device.isOpen());
        QCOMPARE(f.host.messages.last().msg, QStringLiteral("Error writing to ") + full);
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[28] ENOSPC"));
        QCOMPARE(f.host.messages.last().buttons, quint16(mbOK));
    }

    // A save that fails halfway (here: the file size limit) leaves the list
    // that was there as it was, and nothing beside it.
    void aFailedSaveKeepsTheOldList()
    {
        Fixture f;
        TTreeNode* drive = f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        f.tree.AddNode(drive, QStringLiteral("first.txt"), nkFile);
        const QString name = path(QStringLiteral("kept.dir"));
        QVERIFY(SaveTreeCommand(name, f.context));
        const QByteArray old = ReadBytes(name);
        // The new records take 13 to 15 bytes each: "file0.txt" has 9 letters and needs 13.
        // Together that is 10*13 + 90*14 + 100*15 = 2890 bytes, well over the limit of 1000 set
        // below.
        for (int i = 0; i < 200; ++i)
            f.tree.AddNode(drive, QStringLiteral("file%1.txt").arg(i), nkFile);

        bool saved = true;
        {
            // The inner block confines the limit to the save, so the checks and the output of the
            // test run without it.
            const test::FileSizeLimit limit(1000);
            QVERIFY(limit.IsActive());
            saved = SaveTreeCommand(name, f.context);
        }

        QVERIFY(!saved);
        QCOMPARE(f.host.messages.last().msg, QStringLiteral("Error writing to ") + name);
        QCOMPARE(f.host.messages.last().status, QStringLiteral("[27] EFBIG"));
        // The old bytes must be complete, so the target cannot be truncated before the new list
        // has been written in full.
        QCOMPARE(ReadBytes(name), old);
        // Hidden files are listed as well, so a leftover temporary file would show up whatever its
        // name.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.dir")});
    }

    void shiftSavesToTheLoadedFile()
    {
        Fixture f;
        const QString name = path(QStringLiteral("mine.dir"));
        const QByteArray bytes = Sig(172) + Rec("0", "/") + Rec("1", "tmp") + Rec("2", "a.txt");
        WriteBytes(name, bytes);
        // With no file loaded there is no name to offer, and the result is empty.
        QCOMPARE(QuickSaveTreeName(f.host, f.files), QString());
        QVERIFY(LoadTreeCommand(name, f.context));
        QCOMPARE(f.treeDirectory, m_dir->path() + QLatin1Char('/'));
        QCOMPARE(QuickSaveTreeName(f.host, f.files), QString()); // no Shift: the dialog asks
        // The name is returned only when Shift is held and a file is loaded; an empty result means
        // that the user has to be asked.
        f.host.modifiers = Qt::ShiftModifier;
        QCOMPARE(QuickSaveTreeName(f.host, f.files), name);

        // Spoils the content on disk, so the final comparison proves that the save wrote the tree
        // from memory to that file.
        WriteBytes(name, "overwritten");
        QVERIFY(SaveTreeCommand(QuickSaveTreeName(f.host, f.files), f.context));
        QCOMPARE(ReadBytes(name), bytes);
    }

    void commandsWaitForAnIdleTree()
    {
        Fixture f;
        const QString name = path(QStringLiteral("busy.dir"));
        WriteBytes(name, Sig(172) + Rec("0", "/"));
        // Stands for a tree in use. Both commands have to give up before any effect: no node is
        // added, no file is created and no wait window is started.
        f.tree.idle = false;
        QVERIFY(!LoadTreeCommand(name, f.context));
        QVERIFY(!SaveTreeCommand(path(QStringLiteral("other.dir")), f.context));
        QVERIFY(f.tree.IsEmpty());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("other.dir"))));
        QVERIFY(f.host.waits.isEmpty());
    }

    void readers152AskBeforeStoppingADrop_data()
    {
        QTest::addColumn<int>("answer");
        // Doubles as the expected return value and the expected value of the cancel flag.
        QTest::addColumn<bool>("loaded");
        QTest::newRow("yes") << int(mrYes) << true;
        QTest::newRow("no") << int(mrNo) << false;
    }

    void readers152AskBeforeStoppingADrop()
    {
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        Fixture f;
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        f.tree.idle = false;
        // Queued before the call, because the reader asks while it runs. Unlike the commands,
        // which simply decline on a busy tree, it lets the user decide.
        f.host.msgAnswers.enqueue(answer);
        // The reader starts two bytes back; here they lead the first depth.
        QByteArray bytes = "52" + QByteArray("0") + kSep + "/" + kSep + "1" + kSep + "new" + kSep;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Puts the position behind the two extra bytes, which leaves the reader room for its step
        // back.
        QVERIFY(buffer.seek(2));
        QCOMPARE(ReadNodeRecords152(buffer, QStringLiteral("state.xpl"), true, f.context), loaded);
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages[0].msg, QStringLiteral("Do you really want to cancel the drag and drop operation?"));
        QCOMPARE(f.host.messages[0].kind, quint8(mkConfirmation));
        QCOMPARE(f.host.messages[0].buttons, quint16(mbYes | mbNo));
        // Yes replaces the tree, no leaves the old drive in place. The question therefore has to
        // come before the tree is cleared.
        QCOMPARE(TreeListing(f.tree), loaded ? QStringLiteral("/\n  new\n") : QStringLiteral("/\n"));
        // The running drop is told to stop only after a yes.
        QCOMPARE(bool(f.tree.cancel), loaded);
    }

    void abortStopsTheReaders()
    {
        Fixture f;
        f.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
        // Set before the readers start, so the abort takes effect on the first record.
        f.flags.abortLoading = true;
        QByteArray bytes = "52" + QByteArray("0") + kSep + "/" + kSep;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(2));
        QVERIFY(!ReadNodeRecords152(buffer, QStringLiteral("x"), false, f.context));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n")); // unchanged

        // The first record has no separator in front, since the 172 reader expects to start
        // directly at a depth. Loaded files do have that separator, so it has to be consumed
        // before this reader is called.
        QByteArray records = QByteArray("0") + kSep + "/" + kSep + Rec("1", "a");
        QBuffer buffer172(&records);
        QVERIFY(buffer172.open(QIODevice::ReadOnly));
        QVERIFY(!ReadNodeRecords172(buffer172, f.context));
        // The two readers differ on abort: this one has already cleared the tree when it stops,
        // the 152 reader above left it as it was.
        QVERIFY(f.tree.IsEmpty());
    }

    void progressGoesToTheWaitWindow()
    {
        Fixture f;
        std::unique_ptr<WaitIndicator> wait = f.host.StartWait();
        // The context gets a bare pointer while wait keeps the ownership, so wait has to live
        // until the reader returns.
        f.context.wait = wait.get();
        QByteArray records = QByteArray("0") + kSep + "/" + kSep + Rec("1", "a") + Rec("1", "b");
        QBuffer buffer(&records);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(ReadNodeRecords172(buffer, f.context));
        QCOMPARE(TreeListing(f.tree), QStringLiteral("/\n  a\n  b\n"));
        const QList<int> progress = f.host.waits[0]->progress;
        // Three records give three reports. They start at 0, never go back and stay below 100.
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress.first(), 0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY(progress.last() < 100);
    }

    void randomAndDamagedBytesNeverBreakTheTree()
    {
        // The fixed seed produces the same bytes on each run, so the round number in a failure
        // message is enough to repeat the case.
        QRandomGenerator random(20240517);
        // Bytes that matter to the readers come often.
        const QByteArray alphabet = QByteArray("/\t \n\r.a0123-") + kSep;
        // The valid inputs cover nested folders, steps back up by more than one level and a second
        // drive, which gives truncation and damage varied places to hit.
        const QByteArray good = Sig(172) + Rec("0", "/") + Rec("1", "tmp") + Rec("2", "a.txt") + Rec("2", "sub")
                                + Rec("3", "b") + Rec("1", "c.txt") + Rec("0", "/") + Rec("1", "d");
        // One name contains the separator and one record has a target, so damage can also strike
        // the lengths around them.
        const QByteArray good182 = Sig(182) + Counted("0", "/") + Counted("1", "t" + kSep + "p", "x")
                                   + Counted("2", "a.txt") + Counted("1", "c.txt") + Counted("0", "/");
        const QByteArray good152 = Sig(152) + "0" + kSep + "/" + kSep + "1" + kSep + "tmp" + kSep + "2" + kSep
                                   + "x" + kSep + "1" + kSep + "y" + kSep;
        // Damaged input may be refused, but only with a message that begins with one of these
        // texts.
        const QStringList allowed = {QStringLiteral("Error parsing "),
                                     QStringLiteral("Error! Attemted to load an invalid file container!")};
        const QString name = path(QStringLiteral("random.dir"));
        // Six kinds of input take turns, which gives 100 rounds for each.
        for (int round = 0; round < 600; ++round) {
            QByteArray bytes;
            const int kind = round % 6;
            if (kind == 0) { // any bytes
                // The upper bound is exclusive, so sizes run from 0 to 299 and the empty file is
                // among them.
                bytes.resize(random.bounded(0, 300));
                for (char& c : bytes)
                    c = char(random.bounded(256));
            } else if (kind == 1 || kind == 2) { // the readers' own bytes, behind a signature or none
                const int size = random.bounded(0, 300);
                for (int i = 0; i < size; ++i)
                    bytes += alphabet[random.bounded(int(alphabet.size()))];
                // Kind 1 gets past the signature check into a record reader. Kind 2 has no
                // signature in front and so mostly tries the text form.
                if (kind == 1)
                    bytes.prepend(Sig(std::array{172, 152, 182}[random.bounded(3)]));
            } else if (kind == 3) { // truncated
                const QByteArray source = std::array{good, good152, good182}[random.bounded(3)];
                // The +1 makes the full length possible too, so the cut can fall anywhere from
                // before the first byte to after the last.
                bytes = source.left(random.bounded(int(source.size()) + 1));
            } else if (kind == 5) { // lines of the text form, with names to refuse
                static const char* const names[] = {"/", "a", "..", ".", "b/c", "", "d"};
                // Starts with a valid root, so the random lines below it are reached. They have
                // zero to three tabs, and a line without tabs whose name is not "/" may refuse the
                // whole file.
                bytes = "/\n";
                for (int lines = random.bounded(0, 20); lines > 0; --lines)
                    bytes += QByteArray(random.bounded(0, 4), '\t') + names[random.bounded(7)] + "\n";
            } else { // damaged bytes
                bytes = std::array{good, good152, good182}[random.bounded(3)];
                // Overwrites one to five bytes. The signature can be hit as well, which may turn
                // the file into another version or into text.
                for (int flips = random.bounded(1, 6); flips > 0; --flips)
                    bytes[random.bounded(int(bytes.size()))] = alphabet[random.bounded(int(alphabet.size()))];
            }
            WriteBytes(name, bytes);

            Fixture f;
            // Success and refusal are both acceptable for such input; what must hold is the state
            // left behind.
            LoadSelectionTree(name, f.context);
            const QString problem = Inconsistency(f.tree);
            // The bytes are printed in hex because they may not be printable. Problem and bytes go
            // in through one arg call, so a percent sign in a node name is not taken for a
            // placeholder.
            if (!problem.isEmpty())
                QFAIL(qPrintable(QStringLiteral("round %1: %2; bytes %3")
                                     .arg(round)
                                     .arg(problem, QString::fromLatin1(bytes.toHex()))));
            for (const ScriptedHost::Message& message : f.host.messages) {
                const bool known = std::any_of(allowed.begin(), allowed.end(),
                                               [&](const QString& text) { return message.msg.startsWith(text); });
                if (!known)
                    QFAIL(qPrintable(QStringLiteral("round %1: message %2").arg(round).arg(message.msg)));
            }
            // Checked each round, because an early exit from a reader is where a raised flag or a
            // busy cursor could be left behind.
            QVERIFY(!f.flags.loadingContainer);
            QCOMPARE(f.host.busyCursorDepth, 0);
        }
    }
};

// The tests need no windows, so the main function is built on a core application. The moc output
// is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSelectionTreeFile)
#include "tst_selectiontreefile.moc"
