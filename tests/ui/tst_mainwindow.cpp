/*
 * Drives a real main window through its controls, menus, keys, signals and host calls, and checks
 * the outcome in the table, the tag tree, the log file, the stored options and the recorded
 * messages. Each test stores its options and queues its answers first, then makes the window,
 * because the options are read during construction. A scripted host replaces message boxes and
 * prompts, and an asker replaces file dialogs, so a test blocks on neither. Clicks meant for the
 * middle of an operation are queued and arrive when that operation lets events through. The
 * fixture is set up afresh for each data row, so no state passes from one row to the next.
 */
#include "ScriptedHost.h"
#include "TempSettings.h"
#include "TreeBuilder.h"

#include "settings/Options.h"
#include "containers/RecentDocuments.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/RunFlags.h"
#include "ui/browse/BrowsePanes.h"
#include "ui/browse/DirSelect.h"
#include "ui/browse/FilterComboBox.h"
#include "ui/browse/PicFileListBox.h"
#include "ui/browse/ShellView.h"
#include "ui/browse/FolderPanes.h"
#include "ui/grid/GridMenu.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/grid/StringDropGrid.h"
#include "ui/main/BusyState.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RowOptionCommands.h"
#include "ui/main/StatusPanels.h"
#include "ui/main/TreeCommands.h"
#include "ui/main/WindowGeometry.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/DropView.h"
#include "ui/tree/TagTreeModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <cerrno>
#include <functional>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace tess;
using namespace tess::test;

namespace {

// Both names together locate the stored options when a test reads them back from disk with
// valuesOnDisk. They have to match what the window saves under, or the checks for "hidden/width"
// look in the wrong place.
const QString kOrganisation = QStringLiteral("Orbelin Inc.");
const QString kApplication = QStringLiteral("Tessarin-32");

// The folder tree and file list as the main window sees them: both show
// one folder, and the folder tree drops it.
class FakeFolderPanes final : public TFolderPanes, public TDropSource {
public:
    // Both labels are made without a parent, and this class never deletes them. After
    // SetFolderPanes the window finds the tree label among its own children, so that label then
    // belongs to the Qt parent. The object names matter: tests and EnabledOf look the controls up
    // by them.
    explicit FakeFolderPanes(const QString& directory)
        : m_directory(directory), m_tree(new QLabel(QStringLiteral("tree"))), m_list(new QLabel(QStringLiteral("list")))
    {
        m_tree->setObjectName(QStringLiteral("ShellSpace"));
        m_list->setObjectName(QStringLiteral("FileListBox1"));
    }
    QWidget* FolderTreeWidget() override { return m_tree; }
    QWidget* FileListWidget() override { return m_list; }
    // One object plays both parts, the pair of panes and the source of a drop, so the folder shown
    // and the folder dropped come from the same m_directory and cannot differ.
    TDropSource* FolderTree() override { return this; }
    QString FileListDirectory() const override { return m_directory; }
    void SetFolderTreeDirectory(const QString& directory) override { shownDirectories << directory; }
    QString FolderTreeDirectory() const override { return m_directory; }
    bool SetFileListMask(const QString& mask) override
    {
        // The masks are recorded and accepted without a check; true tells the caller that the mask
        // was taken.
        masks << mask;
        return true;
    }
    void RefreshFileList() override {}
    void SetShowGlyphs(bool) override {}
    void ShowFileInList(const QString& directory, const QString& name) override
    {
        // Goes into the same list as SetFolderTreeDirectory, with a bar between folder and name.
        // An entry with a bar is therefore a request to show a file, and one without is a plain
        // change of folder, in the order the calls came.
        shownDirectories << directory + QLatin1Char('|') + name;
    }
    void SetFileOpener(std::function<void(const QString&)>) override {}
    void ShowFolderProperties() override {}

    Kind DropKind() const override { return Kind::FolderTree; }
    QString DropClassName() const override { return QStringLiteral("TShellView"); }
    QString DropDirectory() const override { return m_directory; }
    // A folder tree offers its directory and no single names, so the list stays empty and a drop
    // has to work from DropDirectory.
    QStringList DropNames() const override { return {}; }

    QStringList shownDirectories;
    QStringList masks;

private:
    QString m_directory;
    QLabel* m_tree;
    QLabel* m_list;
};

QStringList Messages(const ScriptedHost& host)
{
    QStringList texts;
    for (const ScriptedHost::Message& message : host.messages)
        texts << message.msg;
    return texts;
}

// Whether a control of the window, found by name, can be used: a menu by
// its entry, a button or any other widget, a menu item.
bool EnabledOf(const TTess32& window, const QString& name)
{
    // The order of the three lookups matters. A QMenu is itself a QWidget, so a menu has to be
    // tried first; otherwise the widget branch would report the popup's state and not that of its
    // entry in the menu bar. Actions are no widgets and come last.
    if (auto* menu = window.findChild<QMenu*>(name))
        return menu->menuAction()->isEnabled();
    if (auto* widget = window.findChild<QWidget*>(name))
        return widget->isEnabled();
    if (auto* item = window.findChild<QAction*>(name))
        return item->isEnabled();
    // An unknown name counts as disabled. A test that expects a control to be off would pass with
    // a misspelled name, so the tests on busy states first see the control on while idle.
    qWarning() << "no control" << name;
    return false;
}

// Every item of a menu and its sub-menus, as "name" lines.
void ListItems(const QMenu* menu, QStringList& out)
{
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        // The name of an entry with a sub-menu is written before the names inside it, so two menus
        // compare equal only when their nesting yields the same sequence. Separators are left out
        // because the tests compare commands.
        out << item->objectName();
        if (item->menu())
            ListItems(item->menu(), out);
    }
}

QStringList LogLines(const QString& path)
{
    // The log ends each line with CR LF, so splitting leaves an empty piece after the last one.
    // Dropping it makes last() the last line written: "a\r\nb\r\n" gives "a", "b". An empty file
    // gives one empty piece, which is dropped too, leaving an empty list.
    QStringList lines = QString::fromLocal8Bit(ReadFile(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// QTest runs the private slots in the order of their declaration. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row, with init before and cleanup
// after each run. A new test has to be declared here to be run at all.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to folders of their own, so that a load which adds to the
    // list of recent documents does not touch the user's list.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void startUpLoadsOptionsBeforeTheLogLine();
    void storedGeometry_data();
    void storedGeometry();
    void lowerPaneLimit_data();
    void lowerPaneLimit();
    void lowerPaneKeptOnResize();
    void sidePaneWidths_data();
    void sidePaneWidths();
    void busyStatesSwitchTheirControls_data();
    void busyStatesSwitchTheirControls();
    void treeBusyNests();
    void cancelRequest_data();
    void cancelRequest();
    void cancelDuringDrop();
    void cancelDuringOperation();
    void runQuestionsAreAskedOnTheInterfaceThread_data();
    void runQuestionsAreAskedOnTheInterfaceThread();
    void quitDuringOperation_data();
    void quitDuringOperation();
    void undoLastRunAsksThenRestores();
    void cancelDuringContainerWork_data();
    void cancelDuringContainerWork();
    void quitPrompts_data();
    void quitPrompts();
    void quitRefused_data();
    void quitRefused();
    void closeBoxWhileBusy();
    void signalEndsTheProgramWithoutQuestions_data();
    void signalEndsTheProgramWithoutQuestions();
    void exceptionReports();
    void hostShowsOnItsParts();
    void shortcutsReachTheirCommands_data();
    void shortcutsReachTheirCommands();
    void shortcutsOfADisabledMenuDoNothing();
    void gridMenuBuiltTwiceHoldsOneSetOfCopies();
    void rowMenusFollowTheCurrentRow();
    void boundAndExpressionToggles();
    void statisticsCommands();
    void treePopupCaptions_data();
    void treePopupCaptions();
    void folderCommandsDropTheCurrentFolder();
    void fileFlagCommands();
    void gridSaveAndLoadReachTheirCommands();
    void commandsFollowWhatOthersChanged();
    void hoverOverTheTreeShowsWhereFilesGo_data();
    void hoverOverTheTreeShowsWhereFilesGo();
    void redirectSetShownSavedAndHonoured();
    void enterOpensAndAltEnterRedirects();
    void browsingPanesFollowEachOther();

private:
    TTess32& MakeWindow();
    void Store(const QString& section, const QString& name, const QVariant& value);
    QString EnableLog();
    void SetRows(const QList<QByteArray>& sources);
    void Show();

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The window keeps a pointer to this host, so it stays one object for the whole fixture; init
    // assigns a fresh value to it instead of making a new one.
    ScriptedHost m_host;
    std::unique_ptr<TTess32> m_window;
    // The file dialogs the window asked for, as TFileDialog numbers in the order asked. An empty
    // list proves that no file dialog came up.
    QList<int> m_asked;
    // Paths handed out one by one to the file dialogs, first in, first out. A path is used up by
    // the dialog that takes it.
    QStringList m_fileAnswers;
    // The exit code passed to the terminator; -1 means that no termination was requested.
    int m_terminated = -1;
};

void TestMainWindow::init()
{
    // The temporary settings come first, because Store and the window's start both use the options
    // and must find the test's own.
    m_settings = std::make_unique<TempSettings>();
    QVERIFY(m_settings->isValid());
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = ScriptedHost{};
    m_asked.clear();
    m_fileAnswers.clear();
    m_terminated = -1;
    // The reporter ends the program through this function. Replacing it turns an Abort into a
    // stored number, so the test process survives and can check the code.
    TExceptionReporter::SetTerminator([this](int code) { m_terminated = code; });
}

void TestMainWindow::cleanup()
{
    // The window goes first, while the folder that holds its log and the settings it uses still
    // exist. The terminator captures this fixture and is cleared next, so that it cannot be called
    // on a fixture already destroyed.
    m_window.reset();
    TExceptionReporter::SetTerminator({});
    m_dir.reset();
    m_settings.reset();
}

TTess32& TestMainWindow::MakeWindow()
{
    // Construction loads the options, so every Store and EnableLog call has to come before this
    // one to have an effect. The reference returned is good until m_window is reset, by the test
    // itself or by cleanup.
    m_window = std::make_unique<TTess32>(&m_host);
    m_window->FileDialogs().SetAsker([this](TFileDialog dialog) {
        m_asked << int(dialog);
        // Each request is noted before it is answered, so m_asked also holds the dialogs that got
        // no path. With nothing queued the dialog returns an empty string.
        return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.takeFirst();
    });
    return *m_window;
}

void TestMainWindow::Store(const QString& section, const QString& name, const QVariant& value)
{
    // Writes straight to the stored options and not to a window's copy, so it serves to prepare a
    // window that is still to be made.
    WriteOption(section, name, value);
}

QString TestMainWindow::EnableLog()
{
    // The log lies in the temporary folder and is written in full detail. Timings are switched off
    // because the tests compare whole lines, and a measured time would differ from run to run.
    // Call this before MakeWindow, which opens the log.
    const QString log = m_dir->filePath(QStringLiteral("tessarin.log"));
    Store(QStringLiteral("log"), QStringLiteral("create"), true);
    Store(QStringLiteral("log"), QStringLiteral("everything"), true);
    Store(QStringLiteral("log"), QStringLiteral("timings"), false);
    Store(QStringLiteral("log"), QStringLiteral("log file"), log);
    return log;
}

void TestMainWindow::SetRows(const QList<QByteArray>& sources)
{
    TReplTable& table = m_window->Work().table;
    // The grid's cell editor is closed before the rows change underneath it, so the test's text
    // and an open editor do not compete for the same cell.
    if (TableView* view = table.View())
        view->HideEditor();
    for (int i = 0; i < sources.size(); ++i) {
        // Row 0 is the heading, so the sources start at row 1. Each target is the source in upper
        // case, which makes the effect of a run easy to read: with the source "a", a file holding
        // "a b a" becomes "A b A". Rows beyond the given list keep what they had.
        table.SetSource(i + 1, sources[i]);
        table.SetTarget(i + 1, sources[i].toUpper());
    }
}

void TestMainWindow::Show()
{
    // Key presses and focus need an active window, and splitter sizes need one that has been laid
    // out. QVERIFY leaves just this helper when it fails; the calling test is marked as failed but
    // carries on with its next line.
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// ---------------------------------------------------------------------------

void TestMainWindow::startUpLoadsOptionsBeforeTheLogLine()
{
    // The log's file name is an option: the start line can only reach this
    // file when the options were loaded before the log was made.
    const QString log = EnableLog();
    TTess32& window = MakeWindow();

    // Comparing the whole list also proves that nothing else was logged during the start.
    QCOMPARE(LogLines(log), (QStringList{QStringLiteral("log file created."),
                                         VersionText() + QLatin1Char(' ') + BuildNote()
                                             + QStringLiteral(" successfully initialized.")}));
    // A new table has two records: the heading in row 0 and one empty row to type into.
    QCOMPARE(window.Work().table.RecordCount(), 2);
    QCOMPARE(window.Work().table.GetSource(0), QByteArray(TReplTable::HeaderSource));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessarin-32 NT/98 2.2"));
    QCOMPARE(window.minimumSize(), window.CreationSize());
    QCOMPARE(window.CreationSize(), QSize(TMainMeasures::kWidth, TMainMeasures::kHeight));
    QVERIFY(!window.Creating());
    // Making the window does not yet count as having started; that takes a call of SetStarted.
    // exceptionReports relies on the difference.
    QVERIFY(!window.Work().flags.started);
    QCOMPARE(window.objectName(), QStringLiteral("Tess32"));
    QVERIFY(window.Grid());
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("StringGrid1")), window.Grid()->Widget());
}

void TestMainWindow::storedGeometry_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("expected"); // x or y of -1: centred

    // The value -2 in the "left" column tells the test to store nothing, while -1 is a value
    // really stored and asks for centring on that axis alone. Left -1 with top 100 therefore
    // centres across and keeps 100 down. The last row shows the lower limit: 300 by 200 is raised
    // to the designed 629 by 422, while its position 5, 6 is kept.
    QTest::newRow("nothing stored") << -2 << -2 << -2 << -2 << QRect(-1, -1, 629, 422);
    QTest::newRow("left -1, top 100") << -1 << 100 << 700 << 450 << QRect(-1, 100, 700, 450);
    QTest::newRow("top -1") << 20 << -1 << 640 << 430 << QRect(20, -1, 640, 430);
    QTest::newRow("smaller than designed") << 5 << 6 << 300 << 200 << QRect(5, 6, 629, 422);
}

void TestMainWindow::storedGeometry()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, expected);
    // -2: not stored at all.
    const QString hidden = QStringLiteral("hidden");
    if (left != -2) {
        Store(hidden, QStringLiteral("left"), left);
        Store(hidden, QStringLiteral("top"), top);
        Store(hidden, QStringLiteral("width"), width);
        Store(hidden, QStringLiteral("height"), height);
    }
    TTess32& window = MakeWindow();

    // The centre is worked out from the whole screen, not from the part left free by panels. A 700
    // wide window on a 1280 wide screen is expected at (1280 - 700) / 2 = 290. The expected size
    // goes into the sum, so a window raised to its minimum is centred by its final size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(window.size(), expected.size());
    QCOMPARE(window.x(), expected.x() == -1 ? (screen.width() - expected.width()) / 2 : expected.x());
    QCOMPARE(window.y(), expected.y() == -1 ? (screen.height() - expected.height()) / 2 : expected.y());
}

void TestMainWindow::lowerPaneLimit_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("expected");
    // The upper limit is two thirds of the client height in whole numbers: 400 * 2 / 3 = 266, and
    // 401 * 2 / 3 = 267. A height above it is cut to it. A height below the minimum of 86 is not
    // raised to 86 but also set to the two thirds, so 85 becomes 266 while 86 stays.
    QTest::newRow("inside") << 138 << 400 << 138;
    QTest::newRow("at two thirds") << 266 << 400 << 266;
    QTest::newRow("above two thirds") << 267 << 400 << 266;
    QTest::newRow("below the minimum") << 85 << 400 << 266;
    QTest::newRow("at the minimum") << 86 << 400 << 86;
    QTest::newRow("truncated") << 300 << 401 << 267;
}

void TestMainWindow::lowerPaneLimit()
{
    QFETCH(int, current);
    QFETCH(int, client);
    QFETCH(int, expected);
    TTess32& window = MakeWindow();
    // The rows above are worked out for a minimum of 86. Checking it first makes a changed layout
    // fail here with a clear cause, not in a puzzling height further on.
    QCOMPARE(window.LowerPaneMinimum(), 86);
    QCOMPARE(LowerPaneHeight(current, window.LowerPaneMinimum(), client), expected);
}

void TestMainWindow::sidePaneWidths_data()
{
    QTest::addColumn<int>("stored"); // the folder and file list widths; 0: none stored
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("files");
    QTest::newRow("nothing stored") << 0 << TMainMeasures::kShellSpaceWidth << TMainMeasures::kDPanelWidth;
    QTest::newRow("stored") << 140 << 140 << 140;
}

void TestMainWindow::sidePaneWidths()
{
    QFETCH(int, stored);
    QFETCH(int, folders);
    QFETCH(int, files);
    if (stored > 0) {
        Store(QStringLiteral("hidden"), QStringLiteral("dir width"), stored);
        Store(QStringLiteral("hidden"), QStringLiteral("fil width"), stored);
    }
    TTess32& window = MakeWindow();
    // The sizes are read after the window is shown, because a splitter shares out its width when
    // it is laid out.
    Show();
    // The folder tree is the first part of the splitter and the file list the second. value()
    // gives 0 for a missing part, so a lost pane shows up as a failed comparison and does not
    // crash the test.
    const QList<int> sizes = window.Controls().UpperSplitter->sizes();
    QCOMPARE(sizes.value(0), folders);
    QCOMPARE(sizes.value(1), files);
}

void TestMainWindow::lowerPaneKeptOnResize()
{
    TTess32& window = MakeWindow();
    Show();
    QSplitter* splitter = window.Controls().VSplitter;
    QWidget* lower = window.Controls().XPanel;
    QCOMPARE(lower->height(), TMainMeasures::kXPanelHeight);
    // Only the height changes here, and the lower pane has to stay as it was, so the upper part
    // takes the whole gain.
    window.resize(window.width(), 560);
    QTRY_COMPARE(window.height(), 560);
    QCOMPARE(lower->height(), TMainMeasures::kXPanelHeight);

    // The user drags the splitter high up; the next resize of the window
    // gives the lower pane two thirds of the client height.
    const QList<int> sizes = splitter->sizes();
    // The drag is imitated by giving the upper part its minimum height and the lower part all the
    // rest. The two sizes still add up to the old sum, so the splitter does not have to rescale
    // them. The check that follows makes sure the lower pane really is beyond its limit before the
    // resize is tried.
    const int upper = splitter->widget(0)->minimumHeight();
    splitter->setSizes({upper, sizes[0] + sizes[1] - upper});
    QVERIFY(lower->height() > window.centralWidget()->height() * 2 / 3);
    window.resize(window.width() + 20, window.height() - 10);
    QTRY_COMPARE(window.height(), 550);
    QCOMPARE(lower->height(), window.centralWidget()->height() * 2 / 3);

    // Within its limits the pane keeps its height.
    const int kept = lower->height() - 40;
    const QList<int> now = splitter->sizes();
    splitter->setSizes({now[0] + 40, kept});
    window.resize(window.width() - 20, window.height());
    QTRY_COMPARE(window.width(), TMainMeasures::kWidth);
    QCOMPARE(lower->height(), kept);
}

void TestMainWindow::busyStatesSwitchTheirControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offWhileTreeBusy");
    QTest::addColumn<bool>("offWhileBusy");

    // The three groups are controls that go off in both states, those that go off just in the busy
    // state, and those that stay on in both. There is no fourth group, off for the tree alone,
    // because the busy state includes a tree busy level and would switch such a control off as
    // well.
    for (const char* name : {"SBGo", "Go1", "SBPreview", "Preview1", "SbFullSave", "tsSaveAll", "SBDragDrop",
                             "sbWildCardDrop", "SBWildCard", "SBRemoveAll", "sbRpInsertLine", "SBffClearAdd",
                             "SBffRemove", "SBffAdd", "SBTreeViewLoad", "SBTreeViewSave", "Fileselection1",
                             "FileFlags1", "BBffDust"})
        QTest::newRow(name) << QString::fromLatin1(name) << true << true;
    for (const char* name : {"FilterComboBox1", "FileListBox1", "SBrpSave", "SBrpLoad", "SBRpSplitLeft",
                             "sbRpReverse", "SBrpRemove", "SbRpClear", "StringGrid1", "Replacements1", "Commands1", "UndoLastRun1",
                             "sbRpCaseSens", "sbRpDisable"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << true;
    // AddCancel belongs here although it is hidden while idle: being hidden and being disabled are
    // separate things, and this table is about the second.
    for (const char* name : {"SBQuit", "iNternet", "RegExpToggle", "AddCancel", "Help1", "ShowTotals1"})
        QTest::newRow(name) << QString::fromLatin1(name) << false << false;
}

void TestMainWindow::busyStatesSwitchTheirControls()
{
    QFETCH(QString, name);
    QFETCH(bool, offWhileTreeBusy);
    QFETCH(bool, offWhileBusy);
    TTess32& window = MakeWindow();
    // Everything that could be on is on: files are tagged, the folder panes exist.
    TagPath(window.Work().tree, m_dir->filePath(QStringLiteral("a.txt")));
    // Takes the place of the window's own panes, so that the folder commands have a source to work
    // with.
    FakeFolderPanes panes(m_dir->path());
    window.SetFolderPanes(&panes);
    window.Commands().tree->UpdateTreeCommands();
    // Without this check a control that is off for some other reason, or a wrong name, would pass
    // the tests for being off.
    QVERIFY2(EnabledOf(window, name), "on while idle");

    window.BusyState().BeginTreeBusy();
    QCOMPARE(EnabledOf(window, name), !offWhileTreeBusy);
    window.BusyState().EndTreeBusy();
    QVERIFY(EnabledOf(window, name));

    window.BusyState().BeginBusy();
    QCOMPARE(EnabledOf(window, name), !offWhileBusy);
    // The busy state also guards the tag tree from the user: nodes cannot be deleted and nothing
    // can be dropped. The drop flag is read from the viewport, because in a scroll area the
    // viewport receives the drag events. Both have to come back with EndBusy.
    QVERIFY(!window.Work().tree.CanDelete);
    QVERIFY(!window.Controls().TreeView1->viewport()->acceptDrops());
    window.BusyState().EndBusy();
    QVERIFY(EnabledOf(window, name));
    QVERIFY(window.Work().tree.CanDelete);
    QVERIFY(window.Controls().TreeView1->viewport()->acceptDrops());
}

void TestMainWindow::treeBusyNests()
{
    TTess32& window = MakeWindow();
    QWidget* cancel = window.Controls().AddCancel;
    QVERIFY(cancel->isHidden());

    // The state is a count, not a flag. Two begins and one end leave 1, so the controls stay off
    // and the cancel button stays visible until the second end brings the count to 0.
    window.BusyState().BeginTreeBusy();
    window.BusyState().BeginTreeBusy();
    window.BusyState().EndTreeBusy();
    QVERIFY(!EnabledOf(window, QStringLiteral("SBGo")));
    QVERIFY(!cancel->isHidden());

    window.BusyState().EndTreeBusy();
    QVERIFY(EnabledOf(window, QStringLiteral("SBGo")));
    QVERIFY(cancel->isHidden());

    // An end without its begin changes nothing.
    window.BusyState().EndTreeBusy();
    // The count stops at 0. Were it to fall to -1, the next begin would only bring it back to 0,
    // and the controls would stay on during real work; the begin below proves that they go off.
    QCOMPARE(window.BusyState().TreeBusyCount(), 0);
    window.BusyState().BeginTreeBusy();
    QVERIFY(!EnabledOf(window, QStringLiteral("SBGo")));
    window.BusyState().EndTreeBusy();

    // The busy state holds a tree busy level of its own.
    window.BusyState().BeginBusy();
    // BeginBusy has already taken the tree count to 1. This pair goes up to 2 and back to 1, so a
    // drop that ends inside a longer operation must not switch the commands on again.
    window.BusyState().BeginTreeBusy();
    window.BusyState().EndTreeBusy();
    QVERIFY(!EnabledOf(window, QStringLiteral("SBGo")));
    QVERIFY(!EnabledOf(window, QStringLiteral("sbRpReverse")));
    window.BusyState().EndBusy();
    QVERIFY(EnabledOf(window, QStringLiteral("SBGo")));
    QVERIFY(cancel->isHidden());
}

void TestMainWindow::cancelRequest_data()
{
    QTest::addColumn<QString>("running"); // the flag set, or "" for idle
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("logLines");

    const QString load = QStringLiteral("Do you really want to cancel loading the container?");
    const QString copy = QStringLiteral("Do you really want to cancel the copy/paste operation?");
    // An answer is queued in the idle row too, but it is not used, because no question comes up:
    // nothing is set and nothing is logged.
    QTest::newRow("idle") << QString() << int(mrYes) << QString() << QStringList();
    QTest::newRow("loading, yes") << "loading" << int(mrYes) << load
                                  << QStringList{"user interrupt request (query)", "user interrupt request (confirmed)",
                                                 "aborting container loading (user cancelled)"};
    QTest::newRow("loading, no") << "loading" << int(mrNo) << load
                                 << QStringList{"user interrupt request (query)",
                                                "user interrupt request (cancelled)"};
    QTest::newRow("copying, yes") << "copying" << int(mrYes) << copy
                                  << QStringList{"user interrupt request (query)", "user interrupt request (confirmed)",
                                                 "aborting copy paste operation (user cancelled)"};
}

void TestMainWindow::cancelRequest()
{
    QFETCH(QString, running);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, logLines);
    const QString log = EnableLog();
    TTess32& window = MakeWindow();
    RunFlags& flags = window.Work().flags;
    // The flags are set by hand in place of a real operation, so the test covers the request
    // alone: which question is asked, what is logged and which stops are set. Nothing runs that
    // would react to them.
    flags.loadingContainer = running == QLatin1String("loading");
    flags.copying = running == QLatin1String("copying");
    m_host.msgAnswers << answer;

    window.Controls().AddCancel->click();

    QCOMPARE(Messages(m_host), question.isEmpty() ? QStringList() : QStringList{question});
    QStringList written = LogLines(log);
    written.remove(0, 2); // the log's own first line and the start line
    QCOMPARE(written, logLines);
    const bool confirmed = !question.isEmpty() && answer == mrYes;
    // A confirmed request sets the general interrupt, the tree's cancel flag and the abort flag of
    // the running operation, but not the abort flag of the other one. After a No, or when idle,
    // all of them stay clear. The casts give QCOMPARE two plain bools to compare.
    QCOMPARE(bool(flags.interruptRequested), confirmed);
    QCOMPARE(bool(flags.abortLoading), confirmed && running == QLatin1String("loading"));
    QCOMPARE(bool(flags.abortCopying), confirmed && running == QLatin1String("copying"));
    QCOMPARE(window.Work().tree.cancel.load(), confirmed);
    if (confirmed)
        QCOMPARE(window.Controls().StatusBar1->StatusText(0), QStringLiteral("Ready."));
}

void TestMainWindow::cancelDuringDrop()
{
    const QString log = EnableLog();
    // Fifty files spread over the folders d0 to d4, ten in each, so that the drop has enough to
    // walk through for the cancel to arrive before it ends.
    for (int i = 0; i < 50; ++i)
        QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("d%1/f%2.txt").arg(i % 5).arg(i)), "x"));
    TTess32& window = MakeWindow();
    window.Work().options.permanentResponse = true; // no modal working window
    m_host.msgAnswers << mrYes;
    bool busyDuringDrop = false;
    connect(window.Controls().TreeView1, &TDropView::OnDragDrop, this, [&] {
        // The user presses Cancel as soon as the drop runs.
        QMetaObject::invokeMethod(
            window.Controls().AddCancel,
            [&] {
                // Both facts are read while the drop runs, since they are already undone when
                // ShellDrop returns. The click is queued and not made directly in the signal's
                // handler, so it arrives when the drop lets events through and not before it has
                // begun.
                busyDuringDrop = window.BusyState().TreeBusy() && !window.Controls().AddCancel->isHidden();
                window.Controls().AddCancel->click();
            },
            Qt::QueuedConnection);
    });

    // Returns after the drop is over, cancelled or not. The queued function refers to locals of
    // this test, so it has to have run by then; the check that follows would fail otherwise.
    window.Controls().TreeView1->ShellDrop({m_dir->path()});

    QVERIFY(busyDuringDrop);
    QCOMPARE(Messages(m_host), QStringList{"Do you really want to cancel the drag and drop operation?"});
    QVERIFY(window.Work().flags.interruptRequested);
    QVERIFY(LogLines(log).contains(QStringLiteral("user interrupt request (confirmed)")));
    QCOMPARE(window.BusyState().TreeBusyCount(), 0);
    QVERIFY(window.Controls().AddCancel->isHidden());
    QVERIFY(window.Work().tree.idle);
}

// The run works on its own thread: its prompt is answered on the interface
// thread, and a Cancel clicked meanwhile is asked at once and lands before
// the next file. Every file is whole: replaced or as it was.
void TestMainWindow::cancelDuringOperation()
{
    const QString log = EnableLog();
    const QStringList names{QStringLiteral("a1.txt"), QStringLiteral("a2.txt"), QStringLiteral("a3.txt")};
    TTess32& window = MakeWindow();
    for (const QString& name : names) {
        QVERIFY(WriteFile(m_dir->filePath(name), "a b"));
        TagPath(window.Work().tree, m_dir->filePath(name));
    }
    SetRows({"a"});
    // Prompt makes the run ask before it replaces, which gives the test a fixed moment in the
    // middle of the work at which to press Cancel.
    window.Work().table.Row(1).Prompt = true;
    m_host.defaultConfirmAnswer = crYes;
    m_host.msgAnswers << mrYes;
    bool onInterfaceThread = false;
    bool busyWhileAsked = false;
    bool first = true;
    m_host.whileConfirming = [&] {
        // std::exchange returns the old value and stores false, so the part below runs for the
        // first prompt alone. Further prompts would otherwise queue further clicks, and each of
        // those could ask its own question and spoil the list of messages.
        if (!std::exchange(first, false))
            return;
        onInterfaceThread = QThread::currentThread() == window.thread();
        busyWhileAsked = window.Work().flags.replacing && !window.Controls().AddCancel->isHidden();
        // The user presses Cancel just after answering.
        QMetaObject::invokeMethod(window.Controls().AddCancel, &QAbstractButton::click, Qt::QueuedConnection);
    };

    window.findChild<QAbstractButton*>(QStringLiteral("SBGo"))->click();

    QVERIFY(onInterfaceThread);
    QVERIFY(busyWhileAsked);
    QCOMPARE(Messages(m_host), QStringList{"Do you really want to cancel the replacements operation?"});
    // How far the run gets before the click lands depends on timing, so a file may hold either
    // text: "a b" when untouched, "A b" when done. Anything else would be a half-written file. The
    // last file has to be untouched in any case, which proves that the cancel came in time.
    for (const QString& name : names)
        QVERIFY2(QList<QByteArray>({"a b", "A b"}).contains(ReadFile(m_dir->filePath(name))), qPrintable(name));
    QCOMPARE(ReadFile(m_dir->filePath(names.last())), QByteArray("a b"));
    const QStringList lines = LogLines(log);
    const qsizetype abort = lines.indexOf(QStringLiteral("aborting replacements operation (user cancelled)"));
    QVERIFY2(abort > 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.mid(abort).contains(QStringLiteral("     cancelled.")));
    // The file at hand closes its entry; the next is never begun.
    QVERIFY(lines.mid(abort).filter(names.last()).isEmpty());
    // The status tells what the cancel set, not what the run said of the
    // file it dropped.
    QCOMPARE(window.Controls().StatusBar1->StatusText(0), QStringLiteral("Ready."));
    QVERIFY(!window.Work().flags.replacing);
    QCOMPARE(window.BusyState().BusyCount(), 0);
    QVERIFY(window.Controls().AddCancel->isHidden());
}

void TestMainWindow::runQuestionsAreAskedOnTheInterfaceThread_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("content"); // none: the file is missing
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // %1: the first file's path
    QTest::newRow("missing file, abort") << "m1.txt" << QByteArray() << int(mrAbort)
                                         << QStringLiteral("File m1.txt has not been found.");
    // The length is given because the text holds a zero byte; without it the array would end after
    // "a" and the file would not look binary.
    QTest::newRow("binary file, abort") << "b1.bin" << QByteArray("a\0b", 3) << int(mrAbort)
                                        << QStringLiteral("File %1 is binary!\r\nNo action will be taken.");
}

// The run's questions come to the window's thread, and the answer that
// stops the run reaches the worker: the next file stays as it was.
void TestMainWindow::runQuestionsAreAskedOnTheInterfaceThread()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, content);
    QFETCH(int, answer);
    QFETCH(QString, question);
    TTess32& window = MakeWindow();
    const QString firstPath = m_dir->filePath(first);
    const QString second = m_dir->filePath(QStringLiteral("x2.txt"));
    // An empty content means that the file is tagged but never made, which is the case of the
    // missing file.
    if (!content.isEmpty())
        QVERIFY(WriteFile(firstPath, content));
    QVERIFY(WriteFile(second, "a"));
    TagPath(window.Work().tree, firstPath);
    TagPath(window.Work().tree, second);
    SetRows({"a"});
    m_host.msgAnswers << answer;
    QList<bool> onInterfaceThread;
    m_host.whileAsking = [&] { onInterfaceThread << (QThread::currentThread() == window.thread()); };

    window.findChild<QAbstractButton*>(QStringLiteral("SBGo"))->click();

    // One message names the bare file and the other its full path, which is known only now. arg()
    // is used just where the text has a place for it, since Qt prints a warning otherwise.
    QCOMPARE(Messages(m_host), QStringList{question.contains(QLatin1String("%1")) ? question.arg(firstPath) : question});
    // Comparing with a list of one checks two things at once: the question came exactly once, and
    // it came on the window's thread.
    QCOMPARE(onInterfaceThread, QList<bool>{true});
    QCOMPARE(ReadFile(second), QByteArray("a"));
    QCOMPARE(window.BusyState().BusyCount(), 0);
}

void TestMainWindow::quitDuringOperation_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("quit button") << false
                                 << QStringList{"Do you really want to cancel the replacements operation?"}
                                 << QStringLiteral(" successfully terminated.");
    QTest::newRow("signal") << true << QStringList() << QStringLiteral(" terminated by a signal.");
}

// A quit while the run works stops its worker and waits for it before the
// log is signed off and closed.
void TestMainWindow::quitDuringOperation()
{
    QFETCH(bool, bySignal);
    QFETCH(QStringList, questions);
    QFETCH(QString, lastLine);
    const QString log = EnableLog();
    // The closing questions about saving the grid and the tree are turned off. Otherwise they
    // would mix with the one question this test is about.
    Store(QStringLiteral("general"), QStringLiteral("prompt on quit"), false);
    TTess32& window = MakeWindow();
    Show();
    for (int i = 0; i < 3; ++i) {
        const QString name = m_dir->filePath(QStringLiteral("q%1.txt").arg(i));
        QVERIFY(WriteFile(name, "a"));
        TagPath(window.Work().tree, name);
    }
    SetRows({"a"});
    window.Work().table.Row(1).Prompt = true;
    m_host.defaultConfirmAnswer = crYes;
    // Used by the quit button, which has to ask before it stops the run. The signal asks nothing
    // and leaves the answer in the queue.
    m_host.msgAnswers << mrYes;
    bool first = true;
    m_host.whileConfirming = [&] {
        if (!std::exchange(first, false))
            return;
        // raise runs the handler on the calling thread before it returns, so the signal strikes in
        // the middle of the prompt. The button's click is queued and arrives once the prompt has
        // been answered.
        if (bySignal)
            ::raise(SIGTERM);
        else
            QMetaObject::invokeMethod(window.findChild<QAbstractButton*>(QStringLiteral("SBQuit")),
                                      &QAbstractButton::click, Qt::QueuedConnection);
    };

    window.findChild<QAbstractButton*>(QStringLiteral("SBGo"))->click();

    // The click on Go comes back after the run has stopped and the window has ended, so the state
    // can be checked at once, without waiting.
    QVERIFY(window.Ended());
    QVERIFY(!window.isVisible());
    QCOMPARE(Messages(m_host), questions);
    QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("q2.txt"))), QByteArray("a"));
    const QStringList lines = LogLines(log);
    QCOMPARE(lines.last(), VersionText() + QLatin1Char(' ') + BuildNote() + lastLine);
    // The run wrote its end before the sign-off, and nothing came after.
    QVERIFY2(lines.filter(QStringLiteral("replacements operation terminated")).size() == 1,
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!window.Work().flags.replacing);
    QVERIFY(!window.Work().log.IsOpen());
    // Destroys the window inside the test, so that trouble in taking it down after a quit in
    // mid-run is seen here. The reference "window" is dead from this line on, so nothing may
    // follow that uses it.
    m_window.reset();
}

// Undo Last Run names the run, asks, restores what still holds the run's
// result and reports the file it left alone.
void TestMainWindow::undoLastRunAsksThenRestores()
{
    const QString kept = m_dir->filePath(QStringLiteral("kept.txt"));
    const QString edited = m_dir->filePath(QStringLiteral("edited.txt"));
    // The run turns "a b a" into "A b A" and "a" into "A". The second file is then overwritten
    // with "mine", so it no longer holds what the run wrote, and the undo must not replace it.
    QVERIFY(WriteFile(kept, "a b a"));
    QVERIFY(WriteFile(edited, "a"));
    TTess32& window = MakeWindow();
    TagPath(window.Work().tree, kept);
    TagPath(window.Work().tree, edited);
    SetRows({"a"});
    window.findChild<QAbstractButton*>(QStringLiteral("SBGo"))->click();
    QCOMPARE(ReadFile(kept), QByteArray("A b A"));
    QVERIFY(WriteFile(edited, "mine"));

    QAction* undo = MenuItem(window.Menus().Commands1, QStringLiteral("UndoLastRun1"));
    QVERIFY(undo && undo->isEnabled());
    // A No leaves the files alone and keeps the undo available: the second trigger, answered with
    // Yes, can still restore. The question therefore stands twice in the list of messages.
    m_host.msgAnswers << mrNo;
    undo->trigger();
    QCOMPARE(ReadFile(kept), QByteArray("A b A"));
    m_host.msgAnswers << mrYes;
    undo->trigger();
    QCOMPARE(ReadFile(kept), QByteArray("a b a"));
    QCOMPARE(ReadFile(edited), QByteArray("mine"));
    QCOMPARE(Messages(m_host), (QStringList{"Do you want to undo the last run?", "Do you want to undo the last run?",
                                            "1 file(s) restored, 1 left alone."}));
    QVERIFY(m_host.messages.last().comment.contains(edited + QStringLiteral(": changed since the run")));
}

void TestMainWindow::cancelDuringContainerWork_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("load") << false;
    QTest::newRow("save") << true;
}

// A long load or save lets the window handle its events while it runs, so
// that the cancel button can be reached; a stopped load keeps the rows read,
// a stopped save leaves the old file as it was.
void TestMainWindow::cancelDuringContainerWork()
{
    QFETCH(bool, saving);
    const QString file = m_dir->filePath(QStringLiteral("big.rpl"));
    TTess32& window = MakeWindow();
    TReplTable& table = window.Work().table;
    constexpr int kRows = 3000;
    for (int r = 1; r <= kRows; ++r) {
        // Each pass fills a row and appends one for the next pass to fill. The number of rows
        // makes the work long enough to let events through before it is done.
        table.SetSource(r, "row " + QByteArray::number(r));
        table.AppendRow();
    }
    m_fileAnswers << file;
    // A first save without a cancel gives the complete file. It is the input for the load case and
    // the text that must survive in the save case.
    window.Commands().containers->SBrpSaveClick();
    const QByteArray saved = ReadFile(file);
    QVERIFY(!saved.isEmpty());
    if (!saving)
        table.ClearTable();

    m_host.msgAnswers << mrYes;
    bool cancelShown = false;
    // Queued before the work begins, so it runs at the first moment the load or save handles
    // events. If neither did, cancelShown would still be false when it is checked.
    QMetaObject::invokeMethod(
        window.Controls().AddCancel,
        [&] {
            cancelShown = !window.Controls().AddCancel->isHidden();
            window.Controls().AddCancel->click();
        },
        Qt::QueuedConnection);
    if (saving) {
        // The table now differs from the file, so a save that ran to its end would leave other
        // bytes. Without this change the comparison with the first save could not tell a stopped
        // save from a finished one.
        table.SetSource(1, "changed");
        m_fileAnswers << file;
        window.Commands().containers->SBrpSaveClick();
    } else {
        window.Commands().containers->LoadContainerFile(file);
    }

    QVERIFY(cancelShown);
    QCOMPARE(Messages(m_host), QStringList{saving ? QStringLiteral("Do you really want to cancel saving the container?")
                                                  : QStringLiteral("Do you really want to cancel loading the container?")});
    if (saving) {
        QCOMPARE(ReadFile(file), saved);
    } else {
        // More than the heading and fewer than the rows saved: the load had begun and was cut
        // short. The exact number depends on when the click came.
        QVERIFY(table.RecordCount() > 1);
        QVERIFY(table.RecordCount() < kRows);
        // The status tells of the stop, not of a load that ended well, and a
        // save does not take the cut table for the whole file.
        QCOMPARE(window.Controls().StatusBar1->StatusText(0),
                 QStringLiteral("Container loading interrupted; the rows read so far are kept."));
        QVERIFY(window.Work().files.gridContainer.isEmpty());
    }
    QVERIFY(!window.Work().flags.loadingContainer);
    QVERIFY(!window.Work().flags.savingContainer);
    QCOMPARE(window.BusyState().BusyCount(), 0);
    // Hidden files are listed as well, so a temporary file left behind by a stopped save would
    // show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.rpl")});
}

void TestMainWindow::quitPrompts_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("tagged");
    QTest::addColumn<bool>("fullContainer");
    QTest::addColumn<QStringList>("questions");

    const QString grid = QStringLiteral("Do you wish to save the replacements grid?");
    const QString tree = QStringLiteral("Do you wish to save the tagged files list?");
    const QString full = QStringLiteral("Do you wish to save the replacements grid and the tagged files list?");
    // A single row does not count as work to be saved, but two do. With a full container known,
    // one question covers grid and tree together instead of one for each. With the prompt off
    // nothing is asked, whatever there is to save.
    QTest::newRow("one row, empty tree") << true << 1 << false << false << QStringList();
    QTest::newRow("two rows") << true << 2 << false << false << QStringList{grid};
    QTest::newRow("tagged files") << true << 1 << true << false << QStringList{tree};
    QTest::newRow("both") << true << 3 << true << false << QStringList{grid, tree};
    QTest::newRow("full container") << true << 3 << true << true << QStringList{full};
    QTest::newRow("prompt on quit off") << false << 3 << true << true << QStringList();
}

void TestMainWindow::quitPrompts()
{
    QFETCH(bool, prompt);
    QFETCH(int, rows);
    QFETCH(bool, tagged);
    QFETCH(bool, fullContainer);
    QFETCH(QStringList, questions);
    const QString log = EnableLog();
    Store(QStringLiteral("general"), QStringLiteral("prompt on quit"), prompt);
    TTess32& window = MakeWindow();
    QList<QByteArray> sources;
    for (int i = 0; i < rows; ++i)
        sources << QByteArray("row") + QByteArray::number(i);
    SetRows(sources);
    if (tagged)
        TagPath(window.Work().tree, m_dir->filePath(QStringLiteral("a.txt")));
    if (fullContainer)
        window.Work().files.fullContainer = m_dir->filePath(QStringLiteral("all.xpl"));
    // Every closing question is answered with No, so the program ends without saving and no file
    // dialog may come up; the empty m_asked below checks that.
    m_host.defaultMsgAnswer = mrNo;

    window.findChild<QAbstractButton*>(QStringLiteral("SBQuit"))->click();

    QCOMPARE(Messages(m_host), questions);
    QVERIFY(window.Ended());
    QVERIFY(window.Work().flags.interruptRequested);
    QVERIFY(window.Work().flags.abortLoading);
    QVERIFY(m_asked.isEmpty());
    // Quitting writes the options, and the window's width is one that is stored then. Other tests
    // use the absence of this key as proof that no regular end took place.
    QVERIFY(m_settings->valuesOnDisk(kOrganisation, kApplication).contains(QStringLiteral("hidden/width")));
    QCOMPARE(LogLines(log).last(),
             VersionText() + QLatin1Char(' ') + BuildNote() + QStringLiteral(" successfully terminated."));
    QVERIFY(!window.Work().log.IsOpen());
}

void TestMainWindow::quitRefused_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("loading a container") << "loading" << QStringList{"Please first cancel the container loading."};
    QTest::newRow("replacing, answered no")
        << "replacing" << QStringList{"Do you really want to cancel the replacements operation?"};
}

void TestMainWindow::quitRefused()
{
    QFETCH(QString, running);
    QFETCH(QStringList, messages);
    TTess32& window = MakeWindow();
    // The flags alone make the window believe that work is going on. During a load, quitting is
    // refused with a notice; during a replacement it is offered as a cancel, and the No turns the
    // quit down.
    window.Work().flags.loadingContainer = running == QLatin1String("loading");
    window.Work().flags.replacing = running == QLatin1String("replacing");
    m_host.defaultMsgAnswer = mrNo;

    window.findChild<QAbstractButton*>(QStringLiteral("SBQuit"))->click();

    QCOMPARE(Messages(m_host), messages);
    QVERIFY(!window.Ended());
    // A refused quit must leave no trace: the interrupt is not set, so the running work goes on,
    // and the options are not written.
    QVERIFY(!window.Work().flags.interruptRequested);
    QVERIFY(!m_settings->valuesOnDisk(kOrganisation, kApplication).contains(QStringLiteral("hidden/width")));
}

void TestMainWindow::signalEndsTheProgramWithoutQuestions_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("loading"); // a plain quit is refused then
    QTest::newRow("interrupt, idle") << SIGINT << false;
    QTest::newRow("terminate, loading a container") << SIGTERM << true;
    QTest::newRow("hang-up, idle") << SIGHUP << false;
}

void TestMainWindow::signalEndsTheProgramWithoutQuestions()
{
    QFETCH(int, signal);
    QFETCH(bool, loading);
    const QString log = EnableLog();
    Store(QStringLiteral("general"), QStringLiteral("prompt on quit"), true);
    TTess32& window = MakeWindow();
    // Two rows with the prompt on would bring up the question about the grid in an ordinary quit.
    // That no message appears therefore shows that the signal skips the questions, and not that
    // there was nothing to ask.
    SetRows({"one", "two"});
    Show();
    window.Work().flags.loadingContainer = loading;

    QCOMPARE(::raise(signal), 0);
    // The stop is set at once; the rest follows on the event loop.
    QVERIFY(window.Work().flags.cancelRequested);
    // raise has returned with just the stop flag set, since a signal handler may do very little.
    // Ending the window and writing options and log need the event loop, hence the waiting form of
    // the check.
    QTRY_VERIFY(window.Ended());
    QVERIFY(!window.isVisible());
    QVERIFY(m_host.messages.isEmpty());
    QVERIFY(window.Work().flags.abortLoading);
    QVERIFY(m_settings->valuesOnDisk(kOrganisation, kApplication).contains(QStringLiteral("hidden/width")));
    QCOMPARE(LogLines(log).last(),
             VersionText() + QLatin1Char(' ') + BuildNote() + QStringLiteral(" terminated by a signal."));
    m_window.reset();
}

void TestMainWindow::closeBoxWhileBusy()
{
    TTess32& window = MakeWindow();
    Show();
    window.BusyState().BeginBusy();
    // close() returns false when the window turns the close event down, which it does here without
    // a word to the user.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(!window.Ended());
    QVERIFY(!window.Work().flags.interruptRequested);
    window.BusyState().EndBusy();

    // Idle, closing is quitting.
    QVERIFY(window.close());
    QVERIFY(window.Ended());
    QVERIFY(m_settings->valuesOnDisk(kOrganisation, kApplication).contains(QStringLiteral("hidden/width")));
}

void TestMainWindow::exceptionReports()
{
    const QString log = EnableLog();
    TTess32& window = MakeWindow();
    QAbstractButton* sender = window.findChild<QAbstractButton*>(QStringLiteral("SBGo"));
    auto fail = [] {
        // errno is set right before the throw, because the report names the error it finds there
        // next to the kind of exception.
        errno = ENOENT;
        throw std::runtime_error("boom");
    };
    // The report names the sender by its class, QToolButton, not by its object name. Where ENOENT
    // is 2, the line begins with "2:ENOENT-".
    const QString line = QStringLiteral("%1:ENOENT- unexpected runtime exception error with QToolButton").arg(ENOENT);

    // Before the program has started: a log line, nothing asked.
    window.Reporter().Guard(sender, fail);
    QVERIFY(m_host.messages.isEmpty());
    QCOMPARE(LogLines(log).last(), line);

    window.SetStarted();
    // Two answers for two reports: Ignore is used by the guarded call below, and Abort by the
    // report of the named step. Swapping them would end the program at the first.
    m_host.msgAnswers << mrIgnore << mrAbort;
    window.Reporter().Guard(sender, fail);
    QCOMPARE(m_host.messages.size(), 1);
    const ScriptedHost::Message& shown = m_host.messages.first();
    QCOMPARE(shown.msg, QStringLiteral("Unexpected runtime exception error with QToolButton."));
    QCOMPARE(shown.kind, quint8(mkError));
    QCOMPARE(shown.buttons, quint16(mbAbort | mbIgnore));
    QCOMPARE(shown.status, QStringLiteral("[%1] ENOENT").arg(ENOENT));
    QVERIFY(shown.comment.startsWith(
        QStringLiteral("Tessarin-32 has raised an unexpected exception, this means an error has occured.")));
    QVERIFY(shown.comment.endsWith(QStringLiteral("Choosing Abort will terminate Tessarin.")));
    QCOMPARE(m_terminated, -1); // Ignore goes on

    // A named step, then Abort: the program ends at once, the options unsaved.
    window.host().ReportException(QStringLiteral("InitBrowser"));
    QCOMPARE(m_host.messages.last().msg, QStringLiteral("Unexpected runtime exception error with InitBrowser."));
    // With the real terminator nothing would run after this point. Here it just stores the code,
    // so the test can go on to see that the options were not written.
    QCOMPARE(m_terminated, TExceptionReporter::kAbortExitCode);
    QVERIFY(!m_settings->valuesOnDisk(kOrganisation, kApplication).contains(QStringLiteral("hidden/width")));
}

void TestMainWindow::hostShowsOnItsParts()
{
    // The core reaches the window only through its host: each call lands on
    // its own part of the window.
    TTess32& window = MakeWindow();
    Host& host = window.host();
    const TMainControls& controls = window.Controls();

    host.SetStatusText(1, QStringLiteral("list.dir"));
    QCOMPARE(controls.StatusBar1->StatusText(1), QStringLiteral("list.dir"));
    QCOMPARE(controls.StatusBar1->StatusText(0), QStringLiteral("Ready."));

    host.ShowGauges(true);
    // The value lies above the end of the bar on purpose: 140 must show as 100. The global gauge
    // is set twice in a row, 20 and then 30, and just the last value has to arrive, because the
    // bars are brought up to date later by the event loop.
    host.SetGauge(Host::Gauge::Local, 140);
    host.SetGauge(Host::Gauge::Global, 20);
    host.SetGauge(Host::Gauge::Global, 30);
    QVERIFY(!controls.GlobalProgressBar->isHidden());
    QVERIFY(!controls.LocalProgressBar->isHidden());
    // The gauges show what was set last once the event loop runs.
    QTRY_COMPARE(controls.GlobalProgressBar->value(), 30);
    QCOMPARE(controls.LocalProgressBar->value(), 100);
    host.ShowGauges(false);
    QVERIFY(controls.GlobalProgressBar->isHidden());
    QVERIFY(controls.LocalProgressBar->isHidden());

    // The core ends its lines with CR LF, while the label is to show plain line feeds. The flag
    // decides on visibility, independently of the text.
    host.SetTotalsText(QStringLiteral("3 found\r\n2 replaced"), true);
    QCOMPARE(controls.StatusLabel->text(), QStringLiteral("3 found\n2 replaced"));
    QVERIFY(!controls.StatusLabel->isHidden());
    host.SetTotalsText(QString(), false);
    QVERIFY(controls.StatusLabel->isHidden());

    // The host's busy calls use the same count as the window's BusyState, so work begun by the
    // core switches off the same controls as work begun by a command.
    host.BeginBusy();
    QCOMPARE(window.BusyState().BusyCount(), 1);
    QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("SBrpLoad"))->isEnabled());
    host.EndBusy();
    QCOMPARE(window.BusyState().BusyCount(), 0);
    QVERIFY(window.findChild<QAbstractButton*>(QStringLiteral("SBrpLoad"))->isEnabled());

    QVERIFY(!host.IsShuttingDown());
    window.findChild<QAbstractButton*>(QStringLiteral("SBQuit"))->click();
    QVERIFY(window.Ended());
    QVERIFY(host.IsShuttingDown());
}

void TestMainWindow::shortcutsReachTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<bool>("ended");

    const QStringList nothingToDo{"Nothing to do, there are no tagged files."};
    QTest::newRow("F5 Go") << QKeySequence(Qt::Key_F5) << nothingToDo << false << QList<int>() << false;
    QTest::newRow("F6 Preview") << QKeySequence(Qt::Key_F6) << nothingToDo << true << QList<int>() << false;
    // No path is queued for the dialog, so the shortcut is proved by the dialog it asks for, and
    // nothing gets written.
    QTest::newRow("F2 Full Save") << QKeySequence(Qt::Key_F2) << QStringList() << false
                                  << QList<int>{int(TFileDialog::SaveDialog3)} << false;
    QTest::newRow("Ctrl+Q Quit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << QStringList() << false
                                 << QList<int>() << true;
}

void TestMainWindow::shortcutsReachTheirCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, messages);
    QFETCH(bool, preview);
    QFETCH(QList<int>, asked);
    QFETCH(bool, ended);
    TTess32& window = MakeWindow();
    Show();
    // From anywhere in the window: the focus is in the tagged files tree.
    window.Controls().TreeView1->setFocus();
    // The flag starts as the opposite of what is expected, so the command has to set it. If it
    // started with the right value, F5 and F6 would pass without touching it. The two keys that
    // give no message do not deal with the flag, and it is not checked for them.
    window.Work().flags.preview = !preview;

    QTest::keySequence(QApplication::focusWidget(), key);

    QCOMPARE(Messages(m_host), messages);
    if (!messages.isEmpty())
        QCOMPARE(bool(window.Work().flags.preview), preview);
    QCOMPARE(m_asked, asked);
    QCOMPARE(window.Ended(), ended);
}

void TestMainWindow::shortcutsOfADisabledMenuDoNothing()
{
    TTess32& window = MakeWindow();
    Show();
    // "&Quit" itself stays enabled while busy, but its menu does not.
    window.BusyState().BeginBusy();
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTest::keySequence(&window, QKeySequence(Qt::Key_F5));
    QVERIFY(!window.Ended());
    // F5 would have reported that there is nothing to do, as it does when idle. No message means
    // that the key never reached its command.
    QVERIFY(m_host.messages.isEmpty());
    window.BusyState().EndBusy();
    // The same key now quits, which proves that it was the busy state that held it back before and
    // not a missing shortcut.
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(window.Ended());
}

void TestMainWindow::gridMenuBuiltTwiceHoldsOneSetOfCopies()
{
    TTess32& window = MakeWindow();
    auto* grid = qobject_cast<TGridRowCommands*>(window.Grid());
    QVERIFY(grid);
    TGridMenu* popup = grid->Grid().Menu();

    // The expected list is taken from the menus themselves and not written out, so it follows them
    // when items are added. The edit menu comes first, then the replacements menu, and each copy
    // carries its item's name behind "Merged": "Cut1" becomes "MergedCut1".
    QStringList expected;
    ListItems(window.Menus().Edit1, expected);
    ListItems(window.Menus().Replacements1, expected);
    for (QString& name : expected)
        name.prepend(QLatin1String("Merged"));

    popup->Rebuild();
    QStringList once;
    ListItems(popup, once);
    popup->Rebuild();
    // Objects given to deleteLater live on until this event is delivered, and a test has no event
    // loop at this point to do so. Without this line old copies could still be children of the
    // popup and be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList twice;
    ListItems(popup, twice);

    QCOMPARE(once, expected);
    QCOMPARE(twice, expected);
    QVERIFY(twice.contains(QStringLiteral("MergedCut1")));
    QVERIFY(twice.contains(QStringLiteral("MergedShowRowStatistics1")));
    // findChildren also sees sub-menus that no entry leads to any more, which ListItems cannot.
    // Equal numbers mean that the first build left nothing behind.
    QCOMPARE(popup->findChildren<QMenu*>().size(), window.Menus().Replacements1->findChildren<QMenu*>().size());

    // A copy runs the command of its item.
    SetRows({"abc"});
    QAction* copy = popup->findChild<QAction*>(QStringLiteral("MergedCaseSensMenu"));
    QVERIFY(copy);
    popup->Rebuild();
    // The copy is looked up again because a rebuild replaces the copies, and the pointer from
    // before it must not be used any longer.
    copy = popup->findChild<QAction*>(QStringLiteral("MergedCaseSensMenu"));
    copy->trigger();
    QVERIFY(window.Work().table.Row(1).CaseSensitive);
}

void TestMainWindow::rowMenusFollowTheCurrentRow()
{
    TTess32& window = MakeWindow();
    TRowOptionCommands& commands = *window.Commands().rows;
    QAction* showRow = window.findChild<QAction*>(QStringLiteral("ShowRowStatistics1"));
    QAction* rowStats = window.findChild<QAction*>(QStringLiteral("RowStats"));
    QAction* caseMenu = window.findChild<QAction*>(QStringLiteral("CaseSensMenu"));
    QAction* disabledMenu = window.findChild<QAction*>(QStringLiteral("EnableDisableRow"));
    QCOMPARE(window.Grid()->CurrentRow(), 1);

    // The menu items do not follow the table by themselves; they are brought up to date by this
    // call. It is repeated after each change below, before the items are looked at.
    commands.UpdateRowMenus();
    QVERIFY(!showRow->isEnabled());
    QVERIFY(!rowStats->isEnabled());
    QCOMPARE(rowStats->text(), QStringLiteral("(no statistics available)"));

    SetRows({"abc"});
    commands.UpdateRowMenus();
    QVERIFY(showRow->isEnabled());
    QVERIFY(rowStats->isEnabled());
    QVERIFY(caseMenu->isEnabled());
    QVERIFY(!caseMenu->isChecked());

    // The button changes the row's option in the table, and the menu item reads it from there.
    // Button and item therefore agree by way of the row and hold no state of their own that
    // counts.
    window.findChild<QAbstractButton*>(QStringLiteral("sbRpCaseSens"))->click();
    QVERIFY(window.Work().table.Row(1).CaseSensitive);
    commands.UpdateRowMenus();
    QVERIFY(caseMenu->isChecked());
    QVERIFY(window.findChild<QAbstractButton*>(QStringLiteral("sbRpCaseSens"))->isChecked());

    disabledMenu->trigger();
    QVERIFY(window.Work().table.Row(1).Disabled);
    commands.UpdateRowMenus();
    QVERIFY(disabledMenu->isChecked());

    // While busy the toggles are off, and so are their items.
    window.BusyState().BeginBusy();
    // Called again during the busy state on purpose: bringing the menus up to date must not switch
    // on what the busy state has switched off.
    commands.UpdateRowMenus();
    QVERIFY(!caseMenu->isEnabled());
    QVERIFY(!window.Menus().rowOptionsMenu->menuAction()->isEnabled());
    window.BusyState().EndBusy();
}

// Bound toggles on a split row only, from the button and the item; the
// expression toggle and its item share the option, and the grid says so.
void TestMainWindow::boundAndExpressionToggles()
{
    TTess32& window = MakeWindow();
    TRowOptionCommands& commands = *window.Commands().rows;
    QAction* boundItem = window.findChild<QAction*>(QStringLiteral("RowInterline"));
    auto* boundButton = window.findChild<QAbstractButton*>(QStringLiteral("SBRpSplitRight"));
    SetRows({"<b>"});
    TReplTable& table = window.Work().table;
    commands.UpdateRowMenus();
    // The row is not split yet, so the item is off. A click on the button reaches the command all
    // the same, and there the option has to stay as it is.
    QVERIFY(!boundItem->isEnabled());
    boundButton->click();
    QVERIFY(!table.Row(1).Bound);

    table.SetSplit(1, true);
    commands.UpdateRowMenus();
    QVERIFY(boundItem->isEnabled());
    QVERIFY(!boundItem->isChecked());
    boundButton->click();
    QVERIFY(table.Row(1).Bound);
    commands.UpdateRowMenus();
    QVERIFY(boundItem->isChecked());
    QVERIFY(boundButton->isChecked());
    // Switched on with the button and off with the item, which shows that both work on the same
    // field of the row.
    boundItem->trigger();
    QVERIFY(!table.Row(1).Bound);

    auto* grid = window.findChild<TStringDropGrid*>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QVERIFY(!grid->ExpressionRows());
    // Switched on with the button and off with the menu item. Each time the other control, the
    // option and the grid are checked, so none of the four can fall out of step in either
    // direction.
    window.findChild<QAbstractButton*>(QStringLiteral("RegExpToggle"))->click();
    QVERIFY(window.Work().options.Repl.assumeRegexp);
    QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuAssumeRegExp"))->isChecked());
    QVERIFY(grid->ExpressionRows());
    window.findChild<QAction*>(QStringLiteral("mnuAssumeRegExp"))->trigger();
    QVERIFY(!window.Work().options.Repl.assumeRegexp);
    QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("RegExpToggle"))->isChecked());
    QVERIFY(!grid->ExpressionRows());
}

void TestMainWindow::statisticsCommands()
{
    TTess32& window = MakeWindow();
    SetRows({"abc"});
    // The counters are set by hand, so no run is needed to have something to show and to clear.
    window.Work().table.Row(1).Found = 4;
    window.Work().table.Row(1).Replaced = 2;
    TTotalsLabel* label = window.Controls().StatusLabel;

    window.findChild<QAction*>(QStringLiteral("ShowTotals1"))->trigger();
    QCOMPARE(m_host.messages.size(), 1);
    QVERIFY(m_host.messages.last().comment.startsWith(
        QStringLiteral("These statistics are relevant of all recent replacements operations for the Replacements Grid.")));

    // A double click on the totals clears the counters only while the
    // "&Clear Grid Statistics" item can be chosen.
    window.BusyState().BeginBusy();
    Q_EMIT label->DoubleClicked();
    // Still the one message from before: neither a confirmation came, nor were the counters
    // touched.
    QCOMPARE(m_host.messages.size(), 1);
    QCOMPARE(window.Work().table.Row(1).Found, 4);
    window.BusyState().EndBusy();
    Q_EMIT label->DoubleClicked();
    QCOMPARE(m_host.messages.last().msg, QStringLiteral("Done."));
    QCOMPARE(window.Work().table.Row(1).Found, 0);
    QCOMPARE(window.Work().table.Row(1).Replaced, 0);

    window.findChild<QAction*>(QStringLiteral("ShowRowStatistics1"))->trigger();
    QVERIFY(m_host.messages.last().comment.startsWith(
        QStringLiteral("These statistics are relevant of all recent replacements operations for the currently selected row.")));

    TTreeNode* node = TagPath(window.Work().tree, m_dir->filePath(QStringLiteral("a.txt")));
    window.Work().tree.SetCounts(node, 3, 1);
    // The statistics are those of the selected node, so the selection has to be made before the
    // commands are updated and the item is triggered. A trigger on a disabled item would do
    // nothing.
    window.Work().tree.Select(node);
    window.Commands().tree->UpdateTreeCommands();
    window.findChild<QAction*>(QStringLiteral("dvStats"))->trigger();
    QVERIFY(m_host.messages.last().comment.startsWith(
        QStringLiteral("These statistics are relevant of the latest replacements operation")));
}

void TestMainWindow::treePopupCaptions_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // The caption has three forms: none, exactly one, and more than one, where the number is put
    // in and the access key changes from the digit to the A. The enabled state goes with it, for
    // the other items of the popup as well.
    QTest::newRow("none") << 0 << "No Files to Remove" << false;
    QTest::newRow("one") << 1 << "Remove &1 File" << true;
    QTest::newRow("three") << 3 << "Remove &All 3 Files" << true;
}

void TestMainWindow::treePopupCaptions()
{
    QFETCH(int, files);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    TTess32& window = MakeWindow();
    for (int i = 0; i < files; ++i)
        TagPath(window.Work().tree, m_dir->filePath(QStringLiteral("f%1.txt").arg(i)));

    // The function that prepares the popup is called directly, so the captions can be checked
    // without opening a menu.
    window.Commands().tree->DropViewPopupPopup();

    QAction* clearAll = window.findChild<QAction*>(QStringLiteral("dvClearAll"));
    QCOMPARE(clearAll->text(), caption);
    QCOMPARE(clearAll->isEnabled(), enabled);
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("dvStats"))->isEnabled(), enabled);
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("dvSave"))->isEnabled(), enabled);
    QCOMPARE(EnabledOf(window, QStringLiteral("BBffDust")), enabled);
}

void TestMainWindow::folderCommandsDropTheCurrentFolder()
{
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("top.txt")), "x"));
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("sub/deep.txt")), "x"));
    TTess32& window = MakeWindow();
    // The window's own folder tree and file list are there from the start.
    QVERIFY(EnabledOf(window, QStringLiteral("SBDragDrop")));
    FakeFolderPanes panes(m_dir->path());
    window.SetFolderPanes(&panes);
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("ShellSpace")), panes.FolderTreeWidget());
    // Keeps the drop from opening its modal working window, which would wait for the user.
    window.Work().options.permanentResponse = true;

    window.findChild<QAbstractButton*>(QStringLiteral("SBDragDrop"))->click();
    QTRY_VERIFY(window.Work().tree.idle);
    QCOMPARE(panes.shownDirectories, QStringList{m_dir->path()});
    // Two files: the drop goes into the sub-folder and finds deep.txt next to top.txt. The
    // wildcard selection further down stays in the folder itself.
    QCOMPARE(window.Work().tree.CountFiles(), 2);
    QVERIFY(EnabledOf(window, QStringLiteral("SBRemoveAll")));
    QCOMPARE(window.BusyState().TreeBusyCount(), 0);

    window.findChild<QAbstractButton*>(QStringLiteral("SBRemoveAll"))->click();
    QVERIFY(window.Work().tree.IsEmpty());
    QVERIFY(!EnabledOf(window, QStringLiteral("SBRemoveAll")));

    // Wildcard select: the matching files of the folder itself only.
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("top.c")), "x"));
    m_host.inputAnswers << QStringLiteral("*.c");
    window.findChild<QAbstractButton*>(QStringLiteral("SBWildCard"))->click();
    QTRY_VERIFY(window.Work().tree.idle);
    // The mask lets just one of the three files through: top.c. Since the tree was emptied before,
    // the count shows this selection alone.
    QCOMPARE(window.Work().tree.CountFiles(), 1);
}

void TestMainWindow::fileFlagCommands()
{
    TTess32& window = MakeWindow();
    TFilterComboBox* combo = window.Controls().FilterComboBox1;
    QCOMPARE(combo->count(), 1);
    m_host.inputAnswers << QStringLiteral("*.txt");
    window.findChild<QAbstractButton*>(QStringLiteral("SBffAdd"))->click();
    // The mask typed in is added to the entry already there and becomes the current one. The list
    // shows it in brackets, while a drop uses all the masks joined, each followed by a semicolon.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("(*.txt)"));
    QCOMPARE(window.Controls().TreeView1->FilterCombo()->DropMasks(), QStringLiteral("*.*;*.txt;"));

    // Clear and add, cancelled: the list stays.
    window.findChild<QAction*>(QStringLiteral("ClearAdd1"))->trigger();
    QCOMPARE(combo->count(), 2);
}

void TestMainWindow::gridSaveAndLoadReachTheirCommands()
{
    TTess32& window = MakeWindow();
    SetRows({"one", "two"});
    const QString file = m_dir->filePath(QStringLiteral("rows.rpl"));
    m_fileAnswers << file;
    window.findChild<QAbstractButton*>(QStringLiteral("SBrpSave"))->click();
    QCOMPARE(m_asked, QList<int>{int(TFileDialog::SaveDialog1)});
    QCOMPARE(window.Work().files.gridContainer, file);

    window.findChild<QAction*>(QStringLiteral("Clear1"))->trigger();
    // Clearing leaves the heading and one empty row, and it forgets the container's name. The rows
    // found after the load can therefore have come from nowhere but the file.
    QCOMPARE(window.Work().table.RecordCount(), 2);
    QVERIFY(window.Work().files.gridContainer.isEmpty());

    m_fileAnswers << file;
    window.findChild<QAction*>(QStringLiteral("Load1"))->trigger();
    QCOMPARE(m_asked.last(), int(TFileDialog::OpenDialog1));
    QCOMPARE(window.Work().table.GetSource(1), QByteArray("one"));
    QCOMPARE(window.Work().table.GetSource(2), QByteArray("two"));
    QCOMPARE(window.Work().files.gridContainer, file);
    QVERIFY(!window.BusyState().Busy());
    // The load is in the desktop's list of recent files (a test folder here).
    QVERIFY(QString::fromUtf8(ReadFile(RecentDocumentsFile())).contains(QStringLiteral("rows.rpl")));
}

void TestMainWindow::commandsFollowWhatOthersChanged()
{
    TTess32& window = MakeWindow();
    SetRows({"abc"});
    window.Work().table.Row(1).CaseSensitive = true;
    TagPath(window.Work().tree, m_dir->filePath(QStringLiteral("a.txt")));
    // The tree was filled directly and not through a command, so the buttons do not know of it
    // yet. A click on a button still disabled would do nothing.
    window.Commands().tree->UpdateTreeCommands();
    const QString file = m_dir->filePath(QStringLiteral("all.xpl"));
    m_fileAnswers << file;
    window.findChild<QAbstractButton*>(QStringLiteral("SbFullSave"))->click();
    QVERIFY(QFileInfo::exists(file));

    // Tree and table are both emptied, and the next checks make sure that the controls show it.
    // What is seen on after the load is then the load's doing.
    window.findChild<QAbstractButton*>(QStringLiteral("SBRemoveAll"))->click();
    window.findChild<QAction*>(QStringLiteral("Clear1"))->trigger();
    auto* caseToggle = window.findChild<QAbstractButton*>(QStringLiteral("sbRpCaseSens"));
    QVERIFY(!EnabledOf(window, QStringLiteral("BBffDust")));
    QVERIFY(!caseToggle->isChecked());

    // A full state load fills the tree and the table: the tree's commands
    // come on, and the row toggles show the loaded row's options.
    m_fileAnswers << file;
    window.findChild<QAction*>(QStringLiteral("Load1"))->trigger();
    QVERIFY(!window.Work().tree.IsEmpty());
    QVERIFY(EnabledOf(window, QStringLiteral("BBffDust")));
    QVERIFY(caseToggle->isChecked());

    // The S key on the tree shows the selected node's statistics.
    TTreeNode* node = window.Work().tree.FirstNode();
    // Goes down along the first children until a node has none. With one file tagged the path does
    // not branch, so this ends at the file.
    while (node && node->FirstChild())
        node = node->FirstChild();
    window.Work().tree.Select(node);
    // Removes the messages of the earlier steps, so that the count of one below belongs to the S
    // key.
    m_host.messages.clear();
    QTest::keyClick(window.Controls().TreeView1, Qt::Key_S);
    QCOMPARE(m_host.messages.size(), 1);
    QVERIFY(m_host.messages.last().comment.startsWith(
        QStringLiteral("These statistics are relevant of the latest replacements operation")));
}

void TestMainWindow::hoverOverTheTreeShowsWhereFilesGo_data()
{
    // A byte that cannot be decoded travels in the name as a code of 0xDC00 plus the byte: 0xDC00
    // + 0xE9 = 0xDCE9. The file system gets the byte back from it, but on the screen it has to
    // appear as the four readable characters \xE9.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // The byte 0xE9 of a name that is not UTF-8.
    QTest::newRow("stray byte") << QStringLiteral(u"caf\xDCE9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("plain") << QStringLiteral("a.txt") << QStringLiteral("a.txt");
}

void TestMainWindow::hoverOverTheTreeShowsWhereFilesGo()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    TTess32& window = MakeWindow();
    const QString file = m_dir->filePath(name);
    TTreeNode* node = TagPath(window.Work().tree, file);
    window.Work().files.treeFile = m_dir->filePath(QStringLiteral("list.dir"));
    Show();
    TDropView* view = window.Controls().TreeView1;
    // The node's row must be on view, since visualRect gives an empty rectangle for one inside a
    // closed folder and the pointer would miss it.
    view->expandAll();
    const QModelIndex index = view->TreeModel()->IndexOf(node);
    QVERIFY(index.isValid());
    // From elsewhere: a move to where the pointer already is brings no event.
    QTest::mouseMove(view->viewport(), view->viewport()->rect().bottomRight() - QPoint(2, 2));
    QTest::mouseMove(view->viewport(), view->visualRect(index).center());
    QTRY_COMPARE(window.Controls().StatusBar1->StatusText(0), m_dir->filePath(shown));
    // The second panel shows the name of the loaded tree file without its folder, although the
    // full path was stored.
    QCOMPARE(window.Controls().StatusBar1->StatusText(1), QStringLiteral("list.dir"));
}

void TestMainWindow::enterOpensAndAltEnterRedirects()
{
    const QString file = m_dir->filePath(QStringLiteral("src/one.txt"));
    TTess32& window = MakeWindow();
    TTagTree& tree = window.Work().tree;
    // TagPath returns the node of the file; its parent is the node for "src", and that is the one
    // to be opened and redirected.
    TTreeNode* folder = TagPath(tree, file)->Parent();
    window.Commands().tree->UpdateTreeCommands();
    Show();
    TDropView* view = window.Controls().TreeView1;
    view->setCurrentIndex(view->TreeModel()->IndexOf(folder));
    view->setFocus();
    // The start state is read and not assumed, so the test holds whether tagging leaves folders
    // open or closed.
    const bool open = folder->Expanded();

    // Enter opens or closes the selected node, twice back to where it was.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(folder->Expanded(), !open);
    QTest::keyClick(view, Qt::Key_Enter);
    QCOMPARE(folder->Expanded(), open);

    // Alt+Enter asks where the folder's files go.
    const QString out = m_dir->path();
    // The dialog is modal and holds up the key press below until it is closed, so its answer has
    // to be arranged first. The timer fires in the dialog's own event loop. The path is captured
    // by value, and a QVERIFY that fails here leaves just this function.
    QTimer::singleShot(0, [out] {
        auto* dialog = qobject_cast<TDirSelect*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->SelEdit()->setText(out);
        dialog->accept();
    });
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(folder->Data()->Redirect, out);
    // Alt+Enter must not also count as Enter, which would have opened or closed the folder.
    QCOMPARE(folder->Expanded(), open);
}

void TestMainWindow::redirectSetShownSavedAndHonoured()
{
    const QString file = m_dir->filePath(QStringLiteral("src/one.txt"));
    QVERIFY(WriteFile(file, "a b a"));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    TTess32& window = MakeWindow();
    TTagTree& tree = window.Work().tree;
    TTreeNode* leaf = TagPath(tree, file);
    TTreeNode* folder = leaf->Parent();
    window.Commands().tree->UpdateTreeCommands();
    // The selection is made in the view, as a user would make it, and the check after it shows
    // that the tree has taken it over. The redirect command works on the tree's selected node.
    window.Controls().TreeView1->setCurrentIndex(window.Controls().TreeView1->TreeModel()->IndexOf(folder));
    QCOMPARE(tree.Selected(), folder);

    // The user types the folder into the dialog and confirms, or empties it.
    auto answerDialog = [](const QString& typed) {
        // Has to be called before the click that opens the dialog, because the click does not
        // return until the dialog is closed. The text goes along by value, since the argument is
        // gone when the timer fires.
        QTimer::singleShot(0, [typed] {
            auto* dialog = qobject_cast<TDirSelect*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->SelEdit()->setText(typed);
            dialog->accept();
        });
    };
    answerDialog(out);
    window.findChild<QAbstractButton*>(QStringLiteral("sbRedirect"))->click();
    QCOMPARE(folder->Data()->Redirect, out);
    // Just the folder carries the target; the file below it has none of its own and takes the
    // folder's. "src/one.txt" is therefore written to "one.txt" right in the target folder,
    // without the "src".
    QCOMPARE(tree.GetTargetPath(leaf), out + QStringLiteral("/one.txt"));
    QCOMPARE(window.Work().options.Hidden.redirectDirectory, out);
    const QModelIndex shown = window.Controls().TreeView1->TreeModel()->IndexOf(folder);
    QCOMPARE(shown.data().toString(), QStringLiteral("src  \u2192 ") + out);

    // Go writes the result there and leaves the original as it was.
    SetRows({"a"});
    window.findChild<QAbstractButton*>(QStringLiteral("SBGo"))->click();
    QCOMPARE(ReadFile(out + QStringLiteral("/one.txt")), QByteArray("A b A"));
    QCOMPARE(ReadFile(file), QByteArray("a b a"));

    // The selection tree file keeps the target; loading it drops it again.
    const QString saved = m_dir->filePath(QStringLiteral("tagged.dir"));
    m_fileAnswers << saved;
    window.findChild<QAbstractButton*>(QStringLiteral("SBTreeViewSave"))->click();
    // The path is compared in the encoding used for file names, since the tree file is read here
    // as raw bytes.
    QVERIFY(ReadFile(saved).contains(QFile::encodeName(out)));
    m_fileAnswers << saved;
    window.findChild<QAbstractButton*>(QStringLiteral("SBTreeViewLoad"))->click();
    QCOMPARE(tree.CountFiles(), 1);
    // A std::function and not a plain lambda, because the check calls itself for each child and
    // needs a name to do so. The nodes are fetched anew from the tree, because the load has
    // rebuilt it and the earlier node pointers no longer count.
    std::function<void(const TTreeNode*)> noTarget = [&](const TTreeNode* node) {
        QVERIFY(node->Data() && node->Data()->Redirect.isEmpty());
        for (int i = 0; i < node->ChildCount(); ++i)
            noTarget(node->Child(i));
    };
    noTarget(tree.FirstNode());

    // An empty choice writes in place again.
    TTreeNode* again = tree.FirstNode();
    // The load removed the target, so one is set again here. Otherwise an empty redirect after the
    // dialog would prove nothing.
    tree.SetRedirect(again, out);
    tree.Select(again);
    answerDialog(QString());
    window.findChild<QAbstractButton*>(QStringLiteral("sbRedirect"))->click();
    QVERIFY(again->Data()->Redirect.isEmpty());
}

void TestMainWindow::browsingPanesFollowEachOther()
{
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("top/a.txt")), "x"));
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("top/inner/b.txt")), "x"));
    QVERIFY(WriteFile(m_dir->filePath(QStringLiteral("top/inner/c.TXT")), "x"));
    TTess32& window = MakeWindow();
    auto* shell = window.findChild<TShellView*>(QStringLiteral("ShellSpace"));
    auto* list = window.findChild<TPicFileListBox*>(QStringLiteral("FileListBox1"));
    QVERIFY(shell && list);
    const QString top = m_dir->filePath(QStringLiteral("top"));
    shell->SetDirectory(top);
    // The list follows the tree with a delay and reads its folder in the background. The directory
    // is awaited first and then the end of loading, because the entries are complete only after
    // both.
    QTRY_COMPARE(list->Directory(), top);
    QTRY_VERIFY(!list->Loading());
    QCOMPARE(list->Entries(), (QStringList{"a.txt", "inner"}));

    // Enter on a folder of the list takes the tree, and the list, into it.
    list->setFocus();
    // Row 1 is "inner", as the list of entries just checked shows. If the order of the entries
    // changed, that check would fail first.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    const QString inner = m_dir->filePath(QStringLiteral("top/inner"));
    QTRY_COMPARE(shell->Directory(), inner);
    QTRY_COMPARE(list->Directory(), inner);
    QTRY_VERIFY(!list->Loading());

    // Parse to file: the tree goes to the file's folder, the list selects it.
    TTagTree& tree = window.Work().tree;
    TTreeNode* tagged = TagPath(tree, m_dir->filePath(QStringLiteral("top/a.txt")));
    tree.Select(tagged);
    // Parsing starts from the selected node. The panes are in "inner" at this point, so they have
    // to go back up to "top" to show the file.
    window.Commands().tree->dvParseClick();
    QTRY_COMPARE(list->Directory(), top);
    QTRY_COMPARE(list->DropNames(), QStringList{"a.txt"});

    // Drag & Drop tags the tree's folder with the file flag's masks.
    window.Work().options.permanentResponse = true;
    window.findChild<QAbstractButton*>(QStringLiteral("SBRemoveAll"))->click();
    window.findChild<QAbstractButton*>(QStringLiteral("SBDragDrop"))->click();
    QTRY_VERIFY(tree.idle);
    // The tree has stood on "top" since the parse. Dropping it tags a.txt as well as b.txt and
    // c.TXT in "inner", which makes three.
    QCOMPARE(tree.CountFiles(), 3);
}

// Supplies the main function with an application object and runs the slots of the class. The class
// has Q_OBJECT but is defined in a .cpp file, so the code that moc makes for it has to be included
// after the definition; without it the program does not link.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
