/*
 * Drives a drop view with synthetic Qt drag events and with fake program sources, then compares
 * the tree shown by its model with text listings. The tests share one fixture: a temporary folder,
 * a scripted host, a workspace and a shown view, built anew before a test and torn down after it.
 * Two paths lead into the view: DragFiles sends enter, move and drop events and may return while
 * the collector still runs, so those tests wait; DragDrop takes a source object and returns when
 * the drop has ended. Signal spies, the status bar, the working window and the log show what
 * happened on the way.
 */
#include "ScriptedHost.h"
#include "TempSettings.h"
#include "TreeBuilder.h"

#include "containers/Workspace.h"
#include "log/Log.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "selection/TreeListing.h"
#include "system/RunFlags.h"
#include "ui/dialogs/StatusForm.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/DropView.h"
#include "ui/tree/TagTreeModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace tess;
using namespace tess::test;

namespace {

// Makes files and folders below root: a path ending in "/" is a folder.
void Make(const QString& root, const QStringList& paths)
{
    // A failed QVERIFY here leaves only this helper: it marks the test as failed, but the caller
    // goes on. Callers pass files such as top/a/fa.txt without making top/a first, so they rely on
    // WriteFile to create the parent folders.
    for (const QString& path : paths) {
        const QString full = root + QLatin1Char('/') + path;
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(full));
            continue;
        }
        QVERIFY(WriteFile(full, QByteArray()));
    }
}

// The index of an absolute path, found through the model as a view would
// find it; invalid when the path is not in the tree.
QModelIndex IndexOfPath(const QAbstractItemModel& model, const QString& path)
{
    // The walk starts at the top-level node whose text is "/". If there is none, as with the
    // placeholder, the index stays invalid and any path with at least one part comes back invalid.
    QModelIndex index;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data().toString() == QLatin1String("/"))
            index = model.index(row, 0);
    }
    // Skipping empty parts drops the leading slash: "/top/a" gives "top" and "a". The path "/"
    // gives no parts, so the root node itself is returned.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!index.isValid())
            return {};
        const QModelIndex parent = index;
        // Cleared before the search, so a part that matches no child leaves an invalid index. The
        // next round, or the final return, then reports the path as missing instead of handing
        // back its parent.
        index = {};
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == part)
                index = model.index(row, 0, parent);
        }
    }
    return index;
}

// Appends the node and then its children, depth first, in the model's row order. Two spaces are
// added per level, so a folder top holding x.txt gives "top\n  x.txt\n"; the expected texts of the
// tests depend on both the order and the indent.
void ListIndex(const QAbstractItemModel& model, const QModelIndex& index, int depth, QString& out)
{
    out += QString(depth * 2, QLatin1Char(' ')) + index.data().toString() + QLatin1Char('\n');
    for (int row = 0; row < model.rowCount(index); ++row)
        ListIndex(model, model.index(row, 0, index), depth + 1, out);
}

// The subtree of a path as the model shows it, one node a line, or
// "(none)" when the path is not in the tree.
QString ListBelow(const QAbstractItemModel& model, const QString& path)
{
    const QModelIndex index = IndexOfPath(model, path);
    // A text of its own for a missing path makes a failed comparison tell "not in the tree" apart
    // from a node without children.
    if (!index.isValid())
        return QStringLiteral("(none)");
    QString out;
    ListIndex(model, index, 0, out);
    return out;
}

// The whole tree as the model shows it.
QString ListAll(const QAbstractItemModel& model)
{
    QString out;
    // Starts at depth 0 for each top-level row, which matches the layout of TreeListing, so the
    // two texts can be compared directly.
    for (int row = 0; row < model.rowCount(); ++row)
        ListIndex(model, model.index(row, 0), 0, out);
    return out;
}

// The caller owns the result. Drag events only borrow their mime data, so both callers keep it in
// a unique_ptr that outlives the events.
QMimeData* UriList(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// What a file manager's drag does to the view: enter, move, drop. Returns
// whether the drop was accepted.
bool DragFiles(TDropView& view, const QStringList& paths, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    std::unique_ptr<QMimeData> mime(UriList(paths));
    // The events go to the viewport, because that is the widget of a scroll area that receives
    // drags; its centre is a valid position whatever the tree holds.
    const QPoint at = view.viewport()->rect().center();
    QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(view.viewport(), &enter);
    // A refusal ends the sequence, as a real drag would not go on to drop on a target that refused
    // it. Nothing can have started in that case.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(view.viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, mime.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(view.viewport(), &drop);
    // An accepted drop that ends as a move also counts as a failure: it would tell the file
    // manager that the files were moved, and the source may then delete them.
    return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}

// Whether a file manager's drag would be taken now.
bool WouldTakeFiles(TDropView& view, const QStringList& paths)
{
    // Sends the enter event alone, so the view is asked for its answer without a drop being
    // delivered. That makes it usable in the middle of a running drop.
    std::unique_ptr<QMimeData> mime(UriList(paths));
    QDragEnterEvent enter(view.viewport()->rect().center(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    return enter.isAccepted();
}

// A program control that can be dragged onto the tree.
class FakeSource : public QObject, public TDropSource {
public:
    // The names matter for a file list, where they are entries relative to the directory. A folder
    // tree source leaves them empty and is described by its directory alone.
    FakeSource(Kind kind, QString className, QString directory, QStringList names = {})
        : m_kind(kind), m_className(std::move(className)), m_directory(std::move(directory)),
          m_names(std::move(names))
    {
    }
    Kind DropKind() const override { return m_kind; }
    QString DropClassName() const override { return m_className; }
    QString DropDirectory() const override { return m_directory; }
    QStringList DropNames() const override { return m_names; }

private:
    Kind m_kind;
    QString m_className;
    QString m_directory;
    QStringList m_names;
};

// Supplies a fixed mask text and counts how often it is asked for, so a test can check that a drop
// reads the masks once and not again for each folder.
class FakeCombo : public TMaskSource {
public:
    explicit FakeCombo(QString masks) : m_masks(std::move(masks)) {}
    QString DropMasks() override
    {
        ++asked;
        return m_masks;
    }
    int asked = 0;

private:
    QString m_masks;
};

// Records how the working window was shown.
class ShowRecorder : public QObject {
public:
    // Counts the Show events that find the window modal at that moment; a non-modal show adds
    // nothing. Returning false lets the event go on to the window, so watching does not change how
    // it behaves.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                modalShows += widget->isModal() ? 1 : 0;
        }
        return false;
    }
    int modalShows = 0;
};

// An unreadable file gives an empty list. Callers read lines with value(), which returns an empty
// string when out of range, so a missing log fails a comparison instead of stopping the program.
QStringList LogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming removes a carriage return left by the split at '\n', and blank lines are
        // dropped, so the first and last entries are real log lines.
        if (!line.trimmed().isEmpty())
            lines << QString::fromLocal8Bit(line.trimmed());
    }
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each of them, and
// again for each row of a table. A slot ending in _data fills the table for the test of the same
// name.
class TestDropView : public QObject {
    Q_OBJECT

private:
    // Declared in order of dependence: the workspace is built on the host, the view on the
    // workspace and the host, and the tester on the view's model. A new member has to keep its
    // place in this order in init and cleanup too.
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<TWorkspace> m_work;
    std::unique_ptr<TDropView> m_view;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Absolute path of the temporary folder, without a trailing slash; the tests add "/"
    // themselves. It differs from run to run, so expected texts are taken below a named folder and
    // not from the root.
    QString m_root;

    TDropView& View() { return *m_view; }
    TTagTree& Tree() { return m_view->Tree(); }
    const QAbstractItemModel& Model() { return *m_view->model(); }

    // The folder of the node-order example: directories a and b, each with
    // a file, and the files x and y.
    void MakeTop()
    {
        // Two subfolders make the order of folders visible, and the two extensions let the mask
        // "*.txt" separate x.txt from y.log.
        Make(m_root, {QStringLiteral("top/a/fa.txt"), QStringLiteral("top/b/fb.txt"),
                      QStringLiteral("top/x.txt"), QStringLiteral("top/y.log")});
    }

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        m_dir = std::make_unique<QTemporaryDir>();
        // A failure in init makes Qt Test skip the test, so no test runs on a half-built fixture.
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
        m_host = std::make_unique<ScriptedHost>();
        m_work = std::make_unique<TWorkspace>(*m_host);
        m_view = std::make_unique<TDropView>(*m_work, *m_host);
        // Checks the model's signals and indexes in the background during each test. In QtTest
        // mode a broken model rule fails the running test, even where the test has no check of its
        // own for it.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_view->resize(300, 400);
        m_view->show();
        // Waits until the window is really on screen, so the viewport has its size before drag
        // positions are computed from it.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        // Reverse of the order in init: the tester goes before the model it watches, the view
        // before the workspace, the workspace before the host. Resetting an empty pointer does
        // nothing, so this also works when init stopped early.
        m_tester.reset();
        m_view.reset();
        m_work.reset();
        m_host.reset();
        m_dir.reset();
        m_settings.reset();
    }

    void placeholderWhileNothingIsTagged()
    {
        QCOMPARE(ListAll(Model()), QStringLiteral("[no files tagged]\n"));
        const QModelIndex placeholder = Model().index(0, 0);
        // The placeholder is a row of the model without a node behind it. It must not be
        // selectable, and making it the current index must still give no selected node, or callers
        // would treat it as a tagged file.
        QVERIFY(!(Model().flags(placeholder) & Qt::ItemIsSelectable));
        View().setCurrentIndex(placeholder);
        QCOMPARE(View().SelectedNode(), nullptr);

        MakeTop();
        QVERIFY(DragFiles(View(), {m_root + QStringLiteral("/top/x.txt")}));
        // The drop event may return before the collector has finished. QTRY_VERIFY keeps the event
        // loop running while it waits, which a plain check would not do.
        QTRY_VERIFY(!View().DropRunning());
        QVERIFY(!ListAll(Model()).contains(QLatin1String("[no files tagged]")));

        // Removing the last real node brings it back.
        View().NodeDelete(Tree().FirstNode());
        QCOMPARE(ListAll(Model()), QStringLiteral("[no files tagged]\n"));

        // A drop that finds nothing leaves the placeholder, not an empty view.
        Make(m_root, {QStringLiteral("empty/sub/")});
        // The drag itself is accepted, since the view takes the folder before knowing what is in
        // it; only the scan finds that there is no file to tag.
        QVERIFY(DragFiles(View(), {m_root + QStringLiteral("/empty")}));
        QTRY_VERIFY(!View().DropRunning());
        QCOMPARE(ListAll(Model()), QStringLiteral("[no files tagged]\n"));
    }

    void fileManagerDrop_data()
    {
        // The modifiers travel as int and are cast back in the test.
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");

        // The folder order b, a is deliberate: the rows pin the order in which a drop fills the
        // tree, not a sorted one. Subfolders come before the files of their folder.
        QTest::newRow("folder") << QStringList{"top"} << int(Qt::NoModifier)
                                << "top\n  b\n    fb.txt\n  a\n    fa.txt\n  x.txt\n  y.log\n";
        QTest::newRow("folder, Ctrl: only its own files") << QStringList{"top"} << int(Qt::ControlModifier)
                                                          << "top\n  x.txt\n  y.log\n";
        // A dropped file brings in its parent folders but not its neighbours, so top appears with
        // y.log alone.
        QTest::newRow("one file") << QStringList{"top/y.log"} << int(Qt::NoModifier) << "top\n  y.log\n";
        QTest::newRow("subfolder and file") << QStringList{"top/b", "top/x.txt"} << int(Qt::NoModifier)
                                            << "top\n  b\n    fb.txt\n  x.txt\n";
        // Dropping a folder twice must give the same tree as dropping it once; nodes already there
        // are not doubled.
        QTest::newRow("the same folder twice") << QStringList{"top", "top"} << int(Qt::NoModifier)
                                               << "top\n  b\n    fb.txt\n  a\n    fa.txt\n  x.txt\n  y.log\n";
    }

    void fileManagerDrop()
    {
        QFETCH(QStringList, dropped);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        MakeTop();
        QStringList paths;
        for (const QString& item : dropped)
            paths << m_root + QLatin1Char('/') + item;

        // Both spies are set up before the drag, since the start signal can be sent while the drop
        // event is still being handled.
        QSignalSpy started(&View(), &TDropView::OnDragDrop);
        QSignalSpy finished(&View(), &TDropView::OnDropFinished);
        QVERIFY(DragFiles(View(), paths, Qt::KeyboardModifiers(modifiers)));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(started.count(), 1);
        // A null source marks a drop from outside the program. Receivers of OnDragDrop have to
        // expect it.
        QCOMPARE(started.first().first().value<TDropSource*>(), nullptr);
        QCOMPARE(finished.first().first().value<QObject*>(), &View());
        QVERIFY(Tree().idle);
        // Ctrl turns recursion off for the drop, and the view still reports that choice after the
        // drop has ended.
        QCOMPARE(View().Recurse(), !(modifiers & Qt::ControlModifier));
        QCOMPARE(ListBelow(Model(), m_root + QStringLiteral("/top")), expected);
        // What the model shows is what the tree holds.
        QCOMPARE(ListAll(Model()), TreeListing(Tree()));
    }

    void fileManagerDropTakesTheLastItemFirstAndLogsIt()
    {
        MakeTop();
        const QString logName = m_root + QStringLiteral("/drop.log");
        RunFlags flags;
        TLog log(*m_host, flags);
        TLogOptions logOptions;
        logOptions.create = true;
        logOptions.logFile = logName;
        log.Open(logOptions);
        QVERIFY(log.IsOpen());
        // The detail option reaches the log lines only if it is applied, so ApplyOptions comes
        // before the drop.
        m_work->options.Log.dropDetail = true;
        m_work->ApplyOptions();
        View().SetLog(&log);

        QVERIFY(DragFiles(View(), {m_root + QStringLiteral("/top/a"), m_root + QStringLiteral("/top/y.log")}));
        QTRY_VERIFY(!View().DropRunning());
        // Closed before reading, so that all lines are in the file when LogLines opens it.
        log.Close();

        const QStringList lines = LogLines(logName);
        QCOMPARE(lines.value(0), QStringLiteral("dragdrop::drop operation initialized from Windows Explorer"));
        // Finds the first "adding" line that ends with the given text, or -1. Matching the end
        // ignores the temporary root, and "/top/a" does not match a line for "/top/a/fa.txt".
        const auto firstIndex = [&lines](const QString& end) {
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].startsWith(QLatin1String("dragdrop::adding ")) && lines[i].endsWith(end))
                    return i;
            }
            return -1;
        };
        const int file = firstIndex(QStringLiteral("/top/y.log"));
        const int folder = firstIndex(QStringLiteral("/top/a"));
        // Both lines must exist before their order is compared: a missing file line gives -1,
        // which would pass the check "file < folder" by mistake.
        QVERIFY2(file >= 0 && folder >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(file < folder, "the last dropped item is collected first");
        // A file manager's drop has no closing line of its own.
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("successfully terminated")));
    }

    void dragsThatWouldMoveTheFilesAreRefused()
    {
        MakeTop();
        // With Move as the only action on offer there is nothing the view may accept. DragFiles
        // would also return false for an accepted move, so the listing at the end confirms that
        // nothing was tagged.
        QVERIFY(!DragFiles(View(), {m_root + QStringLiteral("/top")}, Qt::NoModifier, Qt::MoveAction));
        QVERIFY(!WouldTakeFiles(View(), {}));
        QCOMPARE(ListAll(Model()), QStringLiteral("[no files tagged]\n"));
    }

    void secondDragRefusedWhileADropRuns()
    {
        MakeTop();
        QStatusBar bar;
        View().SetStatusBar(&bar);
        // In this mode progress goes to the status bar, which gives the test a way to act in the
        // middle of the drop.
        View().SetMultithread(true);
        FakeSource folder(TDropSource::Kind::FolderTree, QStringLiteral("TShellView"),
                          m_root + QStringLiteral("/top/a"));

        // Asked while the collector waits for the tree to show its status.
        int asked = 0;
        int taken = 0;
        int dragOverAccepted = 0;
        int nestedStarts = 0;
        connect(&View(), &TDropView::OnDragDrop, this, [&] { ++nestedStarts; });
        // messageChanged calls the lambda directly from the code that sets the text, so the
        // questions below are asked while the drop is still under way.
        connect(&bar, &QStatusBar::messageChanged, this, [&](const QString& text) {
            // Lets through only the progress texts of a running drop; a closing text such as
            // "Ready." must not count, because drags are allowed again by then.
            if (Tree().idle || !text.startsWith(QLatin1String("Adding")))
                return;
            ++asked;
            taken += WouldTakeFiles(View(), {m_root + QStringLiteral("/top/b")}) ? 1 : 0;
            dragOverAccepted += View().DragOver(&folder) ? 1 : 0;
            View().DragDrop(&folder); // refused: nothing starts
        });

        QVERIFY(DragFiles(View(), {m_root + QStringLiteral("/top")}));
        QTRY_VERIFY(!View().DropRunning());
        // Proves that the lambda ran at least once. Without it the zero counts below would also
        // hold if nothing had been asked.
        QVERIFY(asked > 0);
        QCOMPARE(taken, 0);
        QCOMPARE(dragOverAccepted, 0);
        QCOMPARE(nestedStarts, 1); // only the first drop

        // Idle again: drags are taken.
        QVERIFY(WouldTakeFiles(View(), {m_root + QStringLiteral("/top/b")}));
        QVERIFY(View().DragOver(&folder));
    }

    void dragOverTakesOnlyTheFolderTreeAndTheFileList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("folder tree") << int(TDropSource::Kind::FolderTree) << true;
        QTest::newRow("file list") << int(TDropSource::Kind::FileList) << true;
        QTest::newRow("other") << int(TDropSource::Kind::Other) << false;
    }

    void dragOverTakesOnlyTheFolderTreeAndTheFileList()
    {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        FakeSource source(TDropSource::Kind(kind), QStringLiteral("TSomething"), m_root);
        QCOMPARE(View().DragOver(&source), accepted);
        QCOMPARE(View().DragOver(nullptr), false);
        // SourceOf accepts the source object itself or a child of it, because a drag can start
        // from a part of a control. An object outside any source gives null, which DragOver
        // refuses.
        QCOMPARE(TDropView::SourceOf(&source), static_cast<TDropSource*>(&source));
        QObject child(&source);
        QCOMPARE(TDropView::SourceOf(&child), static_cast<TDropSource*>(&source));
        QCOMPARE(TDropView::SourceOf(&View()), nullptr);
    }

    void dropFromTheFolderTreeWithTheFileFlags_data()
    {
        QTest::addColumn<bool>("multithread");
        QTest::newRow("working window") << false;
        QTest::newRow("responsive") << true;
    }

    void dropFromTheFolderTreeWithTheFileFlags()
    {
        QFETCH(bool, multithread);
        MakeTop();
        const QString logName = m_root + QStringLiteral("/drop.log");
        RunFlags flags;
        TLog log(*m_host, flags);
        TLogOptions logOptions;
        logOptions.create = true;
        logOptions.logFile = logName;
        log.Open(logOptions);
        m_work->options.Log.dropDetail = true;
        m_work->ApplyOptions();
        View().SetLog(&log);

        QStatusBar bar;
        QSignalSpy barTexts(&bar, &QStatusBar::messageChanged);
        View().SetStatusBar(&bar);
        View().SetMultithread(multithread);
        // The masks keep y.log out of the tagged files. The text ends with a separator, and the
        // expected listing shows that this does not let other files in.
        FakeCombo combo(QStringLiteral("*.txt;"));
        View().SetFilterCombo(&combo);
        ShowRecorder shows;
        // Installed before the drop, so the one modal show expected without multithreading is
        // counted.
        View().ShowWorking()->installEventFilter(&shows);

        FakeSource folder(TDropSource::Kind::FolderTree, QStringLiteral("TShellView"),
                          m_root + QStringLiteral("/top"));
        QSignalSpy started(&View(), &TDropView::OnDragDrop);
        QSignalSpy finished(&View(), &TDropView::OnDropFinished);
        View().DragDrop(&folder);

        // DragDrop returns when the drop has ended.
        QVERIFY(Tree().idle);
        // No waiting is needed here, unlike after DragFiles: both signals have been sent by the
        // time DragDrop returns.
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().value<TDropSource*>(), static_cast<TDropSource*>(&folder));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<QObject*>(), &View());
        // Three folders are scanned (top, a and b), yet the masks are read once, so a change in
        // the combo cannot split one drop between two filters.
        QCOMPARE(combo.asked, 1);
        QCOMPARE(ListBelow(Model(), m_root + QStringLiteral("/top")),
                 QStringLiteral("top\n  b\n    fb.txt\n  a\n    fa.txt\n  x.txt\n"));
        QCOMPARE(shows.modalShows, multithread ? 0 : 1);
        QVERIFY(!View().StatusForm()->isVisible());
        // Progress has one place per mode: the status bar when responsive, the working window
        // otherwise. The unused bar must stay silent, and the last text in either place is
        // "Ready.".
        if (multithread) {
            QVERIFY(barTexts.count() > 1);
            QCOMPARE(bar.currentMessage(), QStringLiteral("Ready."));
        } else {
            QCOMPARE(barTexts.count(), 0);
            QCOMPARE(View().StatusForm()->WorkingText(), QStringLiteral("Ready."));
        }

        log.Close();
        const QStringList lines = LogLines(logName);
        QCOMPARE(lines.value(0), QStringLiteral("dragdrop::drop operation initialized from TShellView"));
        // A drop from a program control ends with this closing line, which a file manager's drop
        // does not write.
        QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("dragdrop::drop operation successfully terminated."));
    }

    void dropFromTheFileList_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        // Named files are tagged whatever the masks; a named folder is
        // scanned with them.
        QTest::newRow("plain") << int(Qt::NoModifier) << "top\n  a\n    deep\n      fd.txt\n    fa.txt\n  y.log\n";
        // With Ctrl the named folder a is still scanned, but deep below it is not, so fd.txt is
        // missing. y.log stays in both rows because it was named directly.
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << "top\n  a\n    fa.txt\n  y.log\n";
    }

    void dropFromTheFileList()
    {
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        MakeTop();
        Make(m_root, {QStringLiteral("top/a/deep/fd.txt")});
        // DragDrop gets no event to read keys from, so the pressed modifiers come from the host
        // and must be set before the call.
        m_host->modifiers = Qt::KeyboardModifiers(modifiers);
        FakeCombo combo(QStringLiteral("*.txt;"));
        View().SetFilterCombo(&combo);
        // The names are relative to the directory: "a" is scanned as a folder and "y.log" is
        // tagged as a file. b and x.txt are not named and therefore do not appear, although x.txt
        // would pass the mask.
        FakeSource list(TDropSource::Kind::FileList, QStringLiteral("TPicFileListBox"),
                        m_root + QStringLiteral("/top"), {QStringLiteral("a"), QStringLiteral("y.log")});
        View().DragDrop(&list);
        QVERIFY(Tree().idle);
        QCOMPARE(ListBelow(Model(), m_root + QStringLiteral("/top")), expected);
    }

    void shiftDropOfTheFileListLoadsTreeFiles()
    {
        // A selection tree file, written by the program itself.
        RunFlags flags;
        const QString treeFile = m_root + QStringLiteral("/saved.dir");
        QString saved;
        {
            TTagTree source;
            TagPath(source, QStringLiteral("/data/one/a.txt"));
            TagPath(source, QStringLiteral("/data/two/b.txt"));
            TTreeFileContext context{source, *m_host, flags, nullptr, nullptr, nullptr};
            QVERIFY(SaveTreeCommand(treeFile, context));
            // Kept as text, because the source tree is gone at the end of this block. The
            // comparison later can then only succeed through what was written to the file.
            saved = TreeListing(source);
        }
        MakeTop();
        // Tags something first, so the test can tell a load that replaces the tree from one that
        // adds to it.
        QVERIFY(DragFiles(View(), {m_root + QStringLiteral("/top/x.txt")}));
        QTRY_VERIFY(!View().DropRunning());

        m_host->modifiers = Qt::ShiftModifier;
        View().SetRunFlags(&flags);
        FakeSource list(TDropSource::Kind::FileList, QStringLiteral("TPicFileListBox"), m_root,
                        {QStringLiteral("saved.dir")});
        QSignalSpy finished(&View(), &TDropView::OnDropFinished);
        View().DragDrop(&list);
        QCOMPARE(finished.count(), 1);
        QVERIFY(Tree().idle);
        // The host has had nothing to report, so the file was loaded without an error message.
        QCOMPARE(m_host->messages.size(), 0);
        // The file replaced the tree; no collector tagged the file list's entry.
        QCOMPARE(ListAll(Model()), saved);
        QCOMPARE(IndexOfPath(Model(), m_root + QStringLiteral("/top")), QModelIndex());
        // The test makes no /data folder on disk; these nodes come from the saved file alone.
        QVERIFY(IndexOfPath(Model(), QStringLiteral("/data/one/a.txt")).isValid());
        QVERIFY(IndexOfPath(Model(), QStringLiteral("/data/two/b.txt")).isValid());
    }

    void nodeDeleteOnlyWhileAllowed()
    {
        // TagPath puts the path straight into the tree, so no file of that name is needed.
        TTreeNode* file = TagPath(Tree(), QStringLiteral("/a/b.txt"));
        View().SetCanDelete(false);
        View().NodeDelete(file);
        QVERIFY(IndexOfPath(Model(), QStringLiteral("/a/b.txt")).isValid());
        View().SetCanDelete(true);
        // A null node is ignored even when deleting is allowed, and the tree stays as it was.
        View().NodeDelete(nullptr);
        QVERIFY(IndexOfPath(Model(), QStringLiteral("/a/b.txt")).isValid());
        // Deleting folder a takes b.txt with it. The "/" node is left and is a real node, so the
        // placeholder does not come back.
        View().NodeDelete(Tree().FindChild(Tree().FirstNode(), QStringLiteral("a")));
        QCOMPARE(ListAll(Model()), QStringLiteral("/\n"));
    }

    void viewAndTreeAgreeOnSelectionAndExpansion()
    {
        TagPath(Tree(), QStringLiteral("/src/lib/a.c"));
        TagPath(Tree(), QStringLiteral("/src/b.c"));
        // Plain indexes are good enough here, because nodes are neither added nor moved while they
        // are in use. They must not be used after the removal at the end.
        const QModelIndex src = IndexOfPath(Model(), QStringLiteral("/src"));
        const QModelIndex lib = IndexOfPath(Model(), QStringLiteral("/src/lib"));

        // The user opens and selects; the tree knows.
        View().expand(src);
        QVERIFY(TTagTreeModel::NodeOf(src)->Expanded());
        View().setCurrentIndex(lib);
        QCOMPARE(View().SelectedNode(), TTagTreeModel::NodeOf(lib));

        // The tree opens and selects; the view follows.
        Tree().SetExpanded(TTagTreeModel::NodeOf(lib), true);
        QVERIFY(View().isExpanded(lib));
        Tree().SetExpanded(TTagTreeModel::NodeOf(src), false);
        QVERIFY(!View().isExpanded(src));
        TTreeNode* b = TTagTreeModel::NodeOf(IndexOfPath(Model(), QStringLiteral("/src/b.c")));
        // Selecting through the tree must move the view's current index as well; the first half of
        // the test checks the opposite direction.
        Tree().Select(b);
        QCOMPARE(TTagTreeModel::NodeOf(View().currentIndex()), b);

        // Removing the selected node leaves the tree without a dangling one.
        Tree().RemoveNode(b);
        // Only the address of b is compared. The node has been removed from the tree and must not
        // be followed any more.
        QVERIFY(View().SelectedNode() != b);
    }

    void glyphsFollowTheNodesAndShowImages()
    {
        TTreeNode* file = TagPath(Tree(), QStringLiteral("/src/a.c"));
        const QModelIndex fileIndex = IndexOfPath(Model(), QStringLiteral("/src/a.c"));
        const QModelIndex dir = IndexOfPath(Model(), QStringLiteral("/src"));
        // A folder has two glyphs, closed as its normal image and open as its selected one, while
        // the top node shows a hard disk.
        QCOMPARE(dir.data(TTagTreeModel::ImageRole).toInt(), int(glClosedFolder));
        QCOMPARE(dir.data(TTagTreeModel::SelectedImageRole).toInt(), int(glOpenFolder));
        QCOMPARE(Model().index(0, 0).data(TTagTreeModel::ImageRole).toInt(), int(glHardDisk));
        QVERIFY(!fileIndex.data(Qt::DecorationRole).value<QIcon>().isNull());

        // A changed glyph reaches the view once the event loop runs.
        QSignalSpy changed(&Model(), &QAbstractItemModel::dataChanged);
        Tree().SetGlyph(file, glModifiedFile, glModifiedFile);
        // The signal is held back until the event loop runs, so a check right after SetGlyph would
        // find no signal yet.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>(), fileIndex);
        QCOMPARE(fileIndex.data(TTagTreeModel::ImageRole).toInt(), int(glModifiedFile));
        Tree().ClearModified();
        // Clearing the modified mark puts the plain file glyph back and sends a second signal,
        // which makes two in total.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(fileIndex.data(TTagTreeModel::ImageRole).toInt(), int(glFile));

        View().SetShowImages(false);
        QVERIFY(!View().ShowImages());
        // With images off the decoration is an invalid value and not an empty icon, so the view
        // reserves no picture for the row.
        QVERIFY(!fileIndex.data(Qt::DecorationRole).isValid());
        View().SetShowImages(true);
        QVERIFY(!fileIndex.data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    void manyChangesGoOutAsOneRefresh()
    {
        // A loaded tree gets its glyphs in one go: the view is told once.
        for (int i = 0; i < TTagTreeModel::kCoarseChangeThreshold + 50; ++i)
            TagPath(Tree(), QStringLiteral("/d/f%1").arg(i));
        QSignalSpy changed(&Model(), &QAbstractItemModel::dataChanged);
        QSignalSpy layout(&Model(), &QAbstractItemModel::layoutChanged);
        Tree().UpdateGlyphs();
        // The number of changed nodes is above the threshold, so they are announced by a single
        // layoutChanged. The zero count of dataChanged shows that the nodes are not reported one
        // by one as well.
        QTRY_COMPARE(layout.count(), 1);
        QCOMPARE(changed.count(), 0);
        // A removal right after changes sends the waiting ones first.
        Tree().SetCounts(Tree().FirstNode()->FirstChild()->FirstChild(), 1, 1);
        Tree().ClearTree();
        // Checked without waiting: SetCounts left one change pending, and ClearTree has to send it
        // while the node still exists. Sent later, it would refer to a row that is gone.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ListAll(Model()), QStringLiteral("[no files tagged]\n"));
    }

    void sortingKeepsPersistentIndexes()
    {
        TagPath(Tree(), QStringLiteral("/top/zeta.txt"));
        TagPath(Tree(), QStringLiteral("/top/alpha.txt"));
        TagPath(Tree(), QStringLiteral("/top/dir/inner.txt"));
        // Persistent indexes are needed because the sort moves rows. The model has to update them
        // itself; a plain index would keep its old row.
        const QPersistentModelIndex zeta = IndexOfPath(Model(), QStringLiteral("/top/zeta.txt"));
        const QPersistentModelIndex dir = IndexOfPath(Model(), QStringLiteral("/top/dir"));
        QCOMPARE(zeta.row(), 1);
        Tree().SortTree();
        QCOMPARE(ListBelow(Model(), QStringLiteral("/top")),
                 QStringLiteral("top\n  dir\n    inner.txt\n  alpha.txt\n  zeta.txt\n"));
        // zeta.txt moves from row 1 to row 2, behind dir and alpha.txt, since folders sort before
        // files. The persistent index must follow it and still give the same text.
        QCOMPARE(zeta.row(), 2);
        QCOMPARE(zeta.data().toString(), QStringLiteral("zeta.txt"));
        QCOMPARE(dir.row(), 0);
    }

    void cancelFromTheWorkingWindowEndsTheDrop()
    {
        // Enough folders that the drop is still running when Cancel comes.
        QStringList paths;
        for (int i = 0; i < 200; ++i)
            paths << QStringLiteral("big/d%1/f.txt").arg(i);
        Make(m_root, paths);
        FakeSource folder(TDropSource::Kind::FolderTree, QStringLiteral("TShellView"),
                          m_root + QStringLiteral("/big"));
        TStatusForm* form = View().ShowWorking();
        bool pressed = false;
        // The start signal comes before the working window can take keys, so the key press is
        // queued and delivered once the drop runs the event loop.
        connect(&View(), &TDropView::OnDragDrop, this, [&] {
            QTimer::singleShot(0, form, [&] {
                // If the window is not up by then, pressed stays false and the test fails below
                // instead of passing without a cancel.
                if (!form->isVisible())
                    return;
                QTest::keyClick(form, Qt::Key_Escape);
                pressed = true;
            });
        });
        View().DragDrop(&folder);
        QVERIFY(Tree().idle);
        QVERIFY(pressed);
        // The cancel flag stays set after the drop, so a caller can still tell a cancelled drop
        // from a complete one.
        QVERIFY(Tree().cancel);
        QVERIFY(!form->isVisible());
        // What was added before the cancel stays, without empty folders.
        const QModelIndex big = IndexOfPath(Model(), m_root + QStringLiteral("/big"));
        // The cancel may come before anything was added; big is then not in the tree and counts as
        // 0 folders, which is a valid result.
        const int folders = big.isValid() ? Model().rowCount(big) : 0;
        QVERIFY2(folders < 200, "the drop ran to its end");
        // Each folder on disk holds exactly one file, so a folder left in the tree must show one
        // child. A count of 0 would mean the cancel left an empty folder behind.
        for (int row = 0; row < folders; ++row)
            QCOMPARE(Model().rowCount(Model().index(row, 0, big)), 1);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDropView)
#include "tst_dropview.moc"
