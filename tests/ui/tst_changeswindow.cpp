/*
 * Checks how replacements are recorded during a run and shown to the user afterwards. One group of
 * tests runs a TReplaceOperation over real files with a TChangeStore as its sink, fetches a file's
 * record by path and gives it to a changes window of its own. Another group drives the whole main
 * window through its actions and tree, which adds stepping between files, undoing a run and the
 * pop-up menu. A record keeps the replaced bytes and their places; the surrounding lines come from
 * the file on disk, so what the file holds when the record is shown matters.
 */
#include "ScriptedHost.h"
#include "TempSettings.h"
#include "TreeBuilder.h"
#include "UrlCatcher.h"

#include "engine/ReplTable.h"
#include "engine/ReplaceOperation.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/RunFlags.h"
#include "ui/changes/ChangeStore.h"
#include "ui/changes/ChangesWindow.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainLayout.h"
#include "ui/main/RunCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TreeCommands.h"
#include "ui/tree/DropView.h"
#include "ui/tree/TagTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace tess;
using namespace tess::test;

namespace {

// Twelve numbered lines; "cat" on lines 3 and 10.
const QByteArray kText = "one\ntwo\na cat here\nfour\nfive\nsix\nseven\neight\nnine\ncat\neleven\ntwelve\n";

// A run over real files with its changes kept in a store.
struct Run {
    // The order of these members matters: the log is built from the host and the flags, so both
    // have to be declared before it.
    TReplTable table;
    TTagTree tree;
    ScriptedHost host;
    RunFlags flags;
    TLog log{host, flags};
    TChangeStore store;

    // The budget limits how much the store keeps of the changes. The small one some tests pass
    // makes a large file overrun it.
    explicit Run(qsizetype budget = TChangeStore::kDefaultBudget) : store(budget) { table.ClearTable(); }

    void Operate(bool preview)
    {
        // The store must be told of the run, and whether it writes, before the operation reports
        // to it, so BeginRun and SetChangeSink come ahead of RunCommand. The operation ends with
        // this method, while the store and the tree live on for the checks. A failing QVERIFY here
        // leaves this method, not the test that called it.
        TOperationOptions options;
        options.file.createBackups = true;
        TReplaceOperation operation(options, table, tree, host, log, flags);
        store.BeginRun(!preview);
        operation.SetChangeSink(&store);
        QVERIFY(operation.RunCommand(preview));
    }
};

QString Shown(TChangesWindow& window)
{
    return window.findChild<QTextEdit*>(QStringLiteral("ChangesView"))->toPlainText();
}

QString Info(TChangesWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("ChangesInfo"))->text();
}

// The file the window shows and its change shown, as "name #n".
QString Where(TChangesWindow& window)
{
    // The path stands in the first line of the info text, and the part after its last slash is the
    // name. Current counts from 0, so the second change of d/a.txt reads "a.txt #2".
    const QString name = Info(window).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('/'), -1);
    return name + QStringLiteral(" #") + QString::number(window.Current() + 1);
}

// Opens the changes window of a node as the tree's Ctrl double click does.
TChangesWindow* OpenChanges(TTess32& window, TTreeNode* node)
{
    // Selecting the node makes it the view's current row, whose middle is then clicked. The window
    // is a child of the main window and is found even while hidden, so callers check isVisible as
    // well; the result is null if none was made.
    window.Work().tree.Select(node);
    TDropView* view = window.Controls().TreeView1;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                       view->visualRect(view->currentIndex()).center());
    return window.findChild<TChangesWindow*>(QStringLiteral("ChangesWindow"));
}

} // namespace

class TestChangesWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;
    // Rebuilt by init for each test, so files left by one test cannot reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }

private Q_SLOTS:
    void init()
    {
        // These assignments replace the objects of the test before, whose files go with its
        // QTemporaryDir.
        m_settings = std::make_unique<TempSettings>();
        m_dir = std::make_unique<QTemporaryDir>();
    }

    // After a Preview the file holds the original: the window shows each
    // change in the lines around it, on both sides, numbered.
    void previewShownInContext()
    {
        QVERIFY(WriteFile(Path("a.txt"), kText));
        QVERIFY(WriteFile(Path("b.txt"), "no match\n"));
        Run run;
        TagPath(run.tree, Path("a.txt"));
        TagPath(run.tree, Path("b.txt"));
        run.table.SetSource(1, "cat");
        run.table.SetTarget(1, "small\ndog");
        run.Operate(true);
        QCOMPARE(ReadFile(Path("a.txt")), kText);
        // A file without a match gets no record at all, not an empty one.
        QVERIFY(!run.store.Find(Path("b.txt")));
        const auto record = run.store.Find(Path("a.txt"));
        QVERIFY(record);
        QCOMPARE(record->total, 2);
        QCOMPARE(record->changes[1].oldLine, 10);
        QCOMPARE(record->changes[1].newLine, 11);

        TChangesWindow window;
        window.ShowRecord(record);
        QVERIFY(window.InContext());
        QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("ChangesList"))->count(), 2);
        QCOMPARE(window.Current(), 0);
        QCOMPARE(Shown(window), QStringLiteral("Before, line 3\n"
                                               "1  one\n2  two\n3  a cat here\n4  four\n5  five\n"
                                               "\n"
                                               "After, line 3\n"
                                               "1  one\n2  two\n3  a small\n4  dog here\n5  four\n6  five\n"));
        QVERIFY(Info(window).contains(QStringLiteral("2 replacement(s) found by Preview, not written.")));

        window.Next();
        QCOMPARE(window.Current(), 1);
        QVERIFY2(Shown(window).contains(QStringLiteral("10  cat\n11  eleven\n12  twelve\n")), qPrintable(Shown(window)));
        QVERIFY(Shown(window).contains(QStringLiteral("After, line 11\n 9  eight\n10  nine\n11  small\n12  dog\n13  eleven\n14  twelve\n")));
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("ChangesNext"))->isEnabled());
        // Called directly, Next does not go through the disabled button, and it too must stay at
        // the last change.
        window.Next();
        QCOMPARE(window.Current(), 1);
        window.findChild<QPushButton*>(QStringLiteral("ChangesPrevious"))->click();
        QCOMPARE(window.Current(), 0);
    }

    // The replaced bytes are marked, those that differ stronger.
    void changedBytesMarked()
    {
        QVERIFY(WriteFile(Path("c.txt"), "the colour red\n"));
        Run run;
        TagPath(run.tree, Path("c.txt"));
        run.table.SetSource(1, "colour");
        run.table.SetTarget(1, "color");
        run.Operate(true);
        TChangesWindow window;
        window.ShowRecord(run.store.Find(Path("c.txt")));
        QTextDocument* document = window.findChild<QTextEdit*>(QStringLiteral("ChangesView"))->document();
        // The background of each character of the line "1  the colour red".
        const QTextBlock line = document->findBlockByNumber(1);
        QString marks;
        for (QTextBlock::iterator it = line.begin(); !it.atEnd(); ++it) {
            // A fragment is a stretch of one format. Its length is repeated as one mark, so the
            // marks line up with the text: a dot for no background, an exclamation mark for the
            // strong red and a tilde for a paler colour.
            const QTextFragment fragment = it.fragment();
            const QColor colour = fragment.charFormat().background().color();
            const QChar mark = fragment.charFormat().background().style() == Qt::NoBrush ? QLatin1Char('.')
                               : colour.red() == 0xff && colour.green() < 0xc0          ? QLatin1Char('!')
                                                                                          : QLatin1Char('~');
            marks += QString(fragment.length(), mark);
        }
        QCOMPARE(line.text(), QStringLiteral("1  the colour red"));
        // Seven dots cover the line number and "the ". "colour" and "color" share "colo" at the
        // front and "r" at the end, so the "u" alone gets the strong mark and the rest of the word
        // the pale one.
        QCOMPARE(marks, QStringLiteral(".......~~~~!~...."));
        // After: a caret where the byte went.
        QVERIFY(document->toPlainText().contains(QStringLiteral("1  the colo\u2038r red")));
    }

    // After Go the file holds the result, and the window still shows both
    // sides; once the file is changed elsewhere it says so and shows the
    // replaced bytes alone.
    void goThenEditedElsewhere()
    {
        QVERIFY(WriteFile(Path("a.txt"), kText));
        Run run;
        TagPath(run.tree, Path("a.txt"));
        run.table.SetSource(1, "cat");
        run.table.SetTarget(1, "dog");
        run.Operate(false);
        // Unlike a Preview, this run has written the file. Both words are three bytes long, so no
        // line or offset moves.
        QCOMPARE(ReadFile(Path("a.txt")), QByteArray(kText).replace("cat", "dog"));
        const auto record = run.store.Find(Path("a.txt"));
        QVERIFY(record && record->written);

        TChangesWindow window;
        window.ShowRecord(record);
        QVERIFY(window.InContext());
        QVERIFY(Info(window).contains(QStringLiteral("2 replacement(s) written by Go.")));
        // The file on disk now says "dog" here; the Before side puts the recorded bytes back into
        // the lines read from it.
        QVERIFY(Shown(window).contains(QStringLiteral("3  a cat here")));
        QVERIFY(Shown(window).contains(QStringLiteral("3  a dog here")));

        // The same record is shown again after the file has been overwritten. The lines around the
        // changes can no longer be had, so the text falls back to the recorded bytes, without line
        // numbers.
        QVERIFY(WriteFile(Path("a.txt"), "something else\n"));
        window.ShowRecord(record);
        QVERIFY(!window.InContext());
        QVERIFY(Info(window).contains(QStringLiteral("The file has changed since the run")));
        QCOMPARE(Shown(window), QStringLiteral("Before, line 3\ncat\n\nAfter, line 3\ndog"));
    }

    // What is kept stays within its budget: a file past it keeps the count
    // of its changes, and the window tells.
    void keptWithinBudget()
    {
        // Five thousand changes are far more than a budget of 64 * 1024 holds. The total still
        // counts them all, while the list of changes stops early.
        QVERIFY(WriteFile(Path("many.txt"), QByteArray("cat ").repeated(5000)));
        Run run(64 * 1024);
        TagPath(run.tree, Path("many.txt"));
        run.table.SetSource(1, "cat");
        run.table.SetTarget(1, "dog");
        run.Operate(true);
        const auto record = run.store.Find(Path("many.txt"));
        QCOMPARE(record->total, 5000);
        QVERIFY(!record->changes.empty());
        QVERIFY(qsizetype(record->changes.size()) < 1000);
        TChangesWindow window;
        window.ShowRecord(record);
        // Leaving out changes does not make the file count as changed: its context is still shown,
        // and the info text says how many were kept.
        QVERIFY(window.InContext());
        QVERIFY(Info(window).contains(QStringLiteral("Only the first %1 of its 5000 changes").arg(record->changes.size())));
    }

    // Files whose changes fit keep them exactly, their bytes and lines on
    // both sides, whichever way the rows went; once the budget is used up,
    // the files after keep their counts alone, and the window says so.
    void keptExactlyThenNotAtAll_data()
    {
        // Preview against Go decides whether the file holds the original or the result when it is
        // compared; one pass against rows in turn decides how the same three changes come about.
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("onePass");
        QTest::newRow("preview, one pass") << true << true;
        QTest::newRow("preview, rows in turn") << true << false;
        QTest::newRow("go, one pass") << false << true;
        QTest::newRow("go, rows in turn") << false << false;
    }

    void keptExactlyThenNotAtAll()
    {
        QFETCH(bool, preview);
        QFETCH(bool, onePass);
        // The offsets checked below come from this text: the first "cat" is at 2 to 5, "fox" and
        // its line break at 6 to 10, the second "cat" at 12 to 15, and the size is 16.
        const QByteArray text = "a cat\nfox\nb cat\n";
        QVERIFY(WriteFile(Path("a.txt"), text));
        QVERIFY(WriteFile(Path("b.txt"), QByteArray("cat ").repeated(5000)));
        QVERIFY(WriteFile(Path("c.txt"), "cat cat\n"));
        // The files are tagged in the order a, b, c. The first fits the budget, the second uses it
        // up, and nothing is left for the third.
        Run run(64 * 1024);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            TagPath(run.tree, Path(name));
        // A target holding a later row's source makes the rows go in turn.
        run.table.SetSource(1, "cat");
        // With rows in turn, "cat" becomes "dog" and a line break, and row 2 then makes "wolf" of
        // that "dog". In the one pass row 2 looks for "cow", which occurs neither in the files nor
        // in the targets.
        run.table.SetTarget(1, onePass ? "small\ndog" : "dog\n");
        run.table.SetSource(2, onePass ? "cow" : "dog");
        run.table.SetTarget(2, "wolf");
        run.table.SetSource(3, "fox\n");
        run.table.SetTarget(3, "");
        // Enough rows that their sources are found in one scan, which the
        // one pass needs.
        for (int row = 4; row <= 30; ++row)
            run.table.SetSource(row, "absent" + QByteArray::number(row));
        run.Operate(preview);
        // What stands in place of a "cat" once all the rows have run, whichever way they went.
        const QByteArray cat = onePass ? "small\ndog" : "wolf\n";

        const auto a = run.store.Find(Path("a.txt"));
        QVERIFY(a);
        QCOMPARE(a->written, !preview);
        QCOMPARE(a->total, 3);
        // Replacements are counted row by row: two "cat", two "dog" and one "fox" make 5. The
        // record still lists 3 changes, because "cat" to "dog" to "wolf" is joined into one step
        // from the original to the result.
        QCOMPARE(a->replaced, onePass ? 3 : 5);
        QByteArray listing;
        // Puts each change into one string, so that a mismatch shows lines, bytes and offsets
        // together. The end offsets are exclusive.
        for (const TShownChange& c : a->changes)
            listing += QByteArray::number(c.oldLine) + ">" + QByteArray::number(c.newLine) + " " + c.removed + ">"
                       + c.inserted + " @" + QByteArray::number(c.oldStart) + "-" + QByteArray::number(c.oldEnd)
                       + ">" + QByteArray::number(c.newStart) + "-" + QByteArray::number(c.newEnd) + "|";
        // The growth per "cat" is 6 bytes in the one pass (9 - 3) and 2 with rows in turn (5 - 3).
        // The third change starts at 12 plus one growth less the 4 bytes of "fox" and its line
        // break: 14 or 10. Its line is 3 on both sides, as one line break came in before it and
        // one went.
        const qsizetype grown = cat.size() - 3;
        QCOMPARE(listing, "1>1 cat>" + cat + " @2-5>2-" + QByteArray::number(5 + grown) + "|2>3 fox\n> @6-10>"
                              + QByteArray::number(6 + grown) + "-" + QByteArray::number(6 + grown) + "|3>3 cat>"
                              + cat + " @12-15>" + QByteArray::number(8 + grown) + "-"
                              + QByteArray::number(11 + 2 * grown) + "|");
        QCOMPARE(a->originalSize, text.size());
        // Two growths less the 4 removed bytes: 16 + 12 - 4 = 24 in the one pass, and 16 + 4 - 4 =
        // 16 with rows in turn, the same as the original size.
        QCOMPARE(a->resultSize, text.size() + 2 * grown - 4);
        TChangesWindow window;
        window.ShowRecord(a);
        QVERIFY(window.InContext());
        // The info text must not claim that the file changed, which for Go means that the result
        // on disk agrees with the record.
        QVERIFY2(!Info(window).contains(QStringLiteral("since the run")), qPrintable(Info(window)));
        QVERIFY(!Info(window).contains(QStringLiteral("kept")));

        const auto b = run.store.Find(Path("b.txt"));
        QCOMPARE(b->total, 5000);
        QVERIFY(!b->changes.empty() && b->changes.size() < 5000);

        const auto c = run.store.Find(Path("c.txt"));
        QVERIFY(c);
        QCOMPARE(c->replaced, onePass ? 2 : 4);
        // A record exists and its count is right, although not one of its changes was kept.
        QVERIFY(c->changes.empty());
        QCOMPARE(ReadFile(Path("c.txt")), preview ? QByteArray("cat cat\n") : cat + " " + cat + "\n");
        window.ShowRecord(c);
        QVERIFY2(Info(window).contains(QStringLiteral("Its changes were not kept")), qPrintable(Info(window)));
        QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("ChangesList"))->count(), 0);
    }

    // In the main window: after a Preview the tree's pop-up menu offers a
    // changed file's changes, and a double click with Ctrl opens them.
    void openedFromTheTree()
    {
        QVERIFY(WriteFile(Path("a.txt"), kText));
        QVERIFY(WriteFile(Path("b.txt"), "nothing\n"));
        ScriptedHost host;
        TTess32 window(&host);
        TTreeNode* changed = TagPath(window.Work().tree, Path("a.txt"));
        TTreeNode* unchanged = TagPath(window.Work().tree, Path("b.txt"));
        window.Work().table.SetSource(1, "cat");
        window.Work().table.SetTarget(1, "dog");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The action has finished the whole run when trigger returns, so the file and the tree can
        // be checked at once.
        window.findChild<QAction*>(QStringLiteral("Preview1"))->trigger();
        QCOMPARE(ReadFile(Path("a.txt")), kText);

        TDropView* view = window.Controls().TreeView1;
        QAction* item = window.findChild<QAction*>(QStringLiteral("dvChanges"));
        // Showing the menu sets the state of its items for the selected node, so the item is
        // checked after the menu is up. The menu is closed again, since an open pop-up would take
        // the mouse input that follows.
        for (const auto& [node, enabled] : {std::pair{changed, true}, std::pair{unchanged, false}}) {
            window.Work().tree.Select(node);
            const QRect rect = view->visualRect(view->currentIndex());
            QVERIFY(rect.isValid());
            window.Commands().tree->ShowDropViewPopup(rect.center());
            QCOMPARE(item->isEnabled(), enabled);
            window.findChild<QMenu*>(QStringLiteral("DropViewPopup"))->close();
        }

        window.Work().tree.Select(changed);
        const QRect rect = view->visualRect(view->currentIndex());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        auto* changes = window.findChild<TChangesWindow*>(QStringLiteral("ChangesWindow"));
        QVERIFY(changes && changes->isVisible());
        QVERIFY(changes->InContext());
        // The file still holds "cat" after the Preview; the "dog" on the After side comes from the
        // record.
        QVERIFY(Shown(*changes).contains(QStringLiteral("3  a dog here")));
        // Nothing on the way here may have put up a message.
        QVERIFY(host.messages.isEmpty());
    }

    // Next past a file's last change goes on to the next file of the tree
    // that has changes, folders included, and Previous back; the tree's
    // current node follows the file shown.
    void stepsThroughTheTree()
    {
        QVERIFY(WriteFile(Path("d/a.txt"), kText));
        QVERIFY(WriteFile(Path("d/b.txt"), "no match\n"));
        QVERIFY(WriteFile(Path("d/sub/c.txt"), "cat\n"));
        QVERIFY(WriteFile(Path("d/z.txt"), "cat\ncat\n"));
        ScriptedHost host;
        TTess32 window(&host);
        TTagTree& tree = window.Work().tree;
        QHash<QString, TTreeNode*> nodes;
        // Keyed by the bare name, so "sub/c.txt" is found as "c.txt". The bare names differ, so no
        // node hides another.
        for (const char* name : {"a.txt", "b.txt", "sub/c.txt", "z.txt"})
            nodes.insert(QString::fromLatin1(name).section(QLatin1Char('/'), -1), TagPath(tree, Path("d/") + QLatin1String(name)));
        window.Work().table.SetSource(1, "cat");
        window.Work().table.SetTarget(1, "dog");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction*>(QStringLiteral("Preview1"))->trigger();

        TChangesWindow* changes = OpenChanges(window, nodes.value(QStringLiteral("a.txt")));
        QVERIFY(changes && changes->isVisible());
        auto* next = changes->findChild<QPushButton*>(QStringLiteral("ChangesNext"));
        auto* previous = changes->findChild<QPushButton*>(QStringLiteral("ChangesPrevious"));
        TDropView* view = window.Controls().TreeView1;
        // Gives a name only if the view's current row and the tree's selected node are the same,
        // so a step that moved just one of them shows up as "(none)".
        auto shownInTree = [&] {
            const TTreeNode* current = TTagTreeModel::NodeOf(view->currentIndex());
            return current && current == tree.Selected() ? current->Text() : QStringLiteral("(none)");
        };
        // A folder's subfolders come before its files: sub/c.txt is first.
        QCOMPARE(Where(*changes), QStringLiteral("a.txt #1"));
        // This is the first change of its file, yet Previous is enabled, because another file with
        // changes comes earlier in the tree.
        QVERIFY(previous->isEnabled());
        previous->click();
        QCOMPARE(Where(*changes), QStringLiteral("c.txt #1"));
        QCOMPARE(shownInTree(), QStringLiteral("c.txt"));
        QVERIFY(!previous->isEnabled());
        // Starts from c.txt, whose one change is also the first of the tree. b.txt has no changes
        // and is passed over.
        const QStringList forward{"a.txt #1", "a.txt #2", "z.txt #1", "z.txt #2"};
        for (const QString& expected : forward) {
            QVERIFY(next->isEnabled());
            next->click();
            QCOMPARE(Where(*changes), expected);
            QCOMPARE(shownInTree(), expected.section(QLatin1Char(' '), 0, 0));
        }
        QVERIFY(!next->isEnabled());
        // Clicking a disabled button does nothing, so the place must stay the same.
        next->click();
        QCOMPARE(Where(*changes), QStringLiteral("z.txt #2"));

        // Back from a file's first change to the last change of the one
        // before, past the file without changes.
        changes->Previous();
        changes->Previous();
        QCOMPARE(Where(*changes), QStringLiteral("a.txt #2"));
        QCOMPARE(shownInTree(), QStringLiteral("a.txt"));
        QVERIFY(host.messages.isEmpty());
    }

    // Undo Last Run takes the run's marks and counts from the files it
    // restored, its totals from the status, and its changes from the
    // window; a file left alone keeps them.
    void undoTakesTheRunBack()
    {
        QVERIFY(WriteFile(Path("kept.txt"), kText));
        QVERIFY(WriteFile(Path("edited.txt"), "cat\n"));
        ScriptedHost host;
        TTess32 window(&host);
        TTagTree& tree = window.Work().tree;
        TTreeNode* kept = TagPath(tree, Path("kept.txt"));
        TTreeNode* edited = TagPath(tree, Path("edited.txt"));
        window.Work().table.SetSource(1, "cat");
        window.Work().table.SetTarget(1, "dog");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction*>(QStringLiteral("Go1"))->trigger();
        // The marks and counts that the undo has to take back are checked first, so that finding
        // them gone later proves something.
        QCOMPARE(kept->ImageIndex(), int(glModifiedFile));
        QCOMPARE(kept->ReplacedCount(), 2);
        // The run left "dog" in this file. With other contents in it, the undo has to leave the
        // file alone.
        QVERIFY(WriteFile(Path("edited.txt"), "mine\n"));
        TChangesWindow* changes = OpenChanges(window, kept);
        QVERIFY(changes && changes->isVisible());

        // The undo asks before it starts, so the answer has to be waiting when the action is
        // triggered.
        host.msgAnswers << mrYes;
        window.findChild<QAction*>(QStringLiteral("UndoLastRun1"))->trigger();
        QCOMPARE(ReadFile(Path("kept.txt")), kText);
        QCOMPARE(kept->ImageIndex(), int(glFile));
        QCOMPARE(kept->FoundCount(), 0);
        QCOMPARE(kept->ReplacedCount(), 0);
        // The file left alone keeps its mark and its count, as the run's result was not taken back
        // there.
        QCOMPARE(edited->ImageIndex(), int(glModifiedFile));
        QCOMPARE(edited->ReplacedCount(), 1);
        QCOMPARE(window.Controls().StatusLabel->text(),
                 QStringLiteral("Last run undone:\n1 file(s) restored, 1 left alone."));
        // The window was showing kept.txt, whose record is gone. It is hidden and not deleted; the
        // same pointer is used again below.
        QVERIFY(!changes->isVisible());
        const TChangeStore& store = window.Commands().run->Changes();
        QVERIFY(!store.Find(Path("kept.txt")));
        QVERIFY(store.Find(Path("edited.txt")));
        // The question asked by the undo is dropped from the list, so that the one message counted
        // below is the answer to the double click.
        host.messages.clear();
        OpenChanges(window, kept);
        QVERIFY(!changes->isVisible());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.front().msg.startsWith(QStringLiteral("No changes to show")));
    }

    // Its Help button and F1 open the help at the window's own topic.
    void helpOpensItsTopic()
    {
        QVERIFY(WriteFile(Path("help/index.html"), "<html></html>"));
        SetHelpIndexPath(Path("help/index.html"));
        // Stands in for the desktop's own handling of file addresses: what the window asks to open
        // is collected here instead of starting a browser.
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        TChangesWindow window;
        window.show();
        // F1 has to reach the window as a shortcut, for which the window must be the active one.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPushButton*>(QStringLiteral("ChangesHelp"))->click();
        QTest::keyClick(&window, Qt::Key_F1);
        // The handler and the help path are global. The handler is taken out before the catcher it
        // points to goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetHelpIndexPath(QString());
        QUrl topic = QUrl::fromLocalFile(Path("help/index.html"));
        topic.setFragment(QStringLiteral("context-20"));
        // The same address twice, once from the button and once from the key, both ending in the
        // fragment of the window's topic.
        QCOMPARE(catcher.urls, (QList<QUrl>{topic, topic}));
    }
};

// Supplies a main with a QApplication. The moc output that follows is needed because the Q_OBJECT
// class and its slots are defined here and not in a header.
QTEST_MAIN(TestChangesWindow)
#include "tst_changeswindow.moc"
