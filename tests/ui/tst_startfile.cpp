/*
 * Checks what the main window does with a file named on the command line, and what it sets up when
 * it is built. The state and tree tests save a file through one window, then hand it to a second,
 * fresh window with OpenGivenFile and compare the two. File dialogs are answered from the queue
 * m_fileAnswers and messages are collected in m_host, so no test waits for a user. init() gives a
 * test new settings, a new directory and an empty host.
 */
#include "ScriptedHost.h"
#include "TempSettings.h"
#include "TreeBuilder.h"

#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "selection/TreeListing.h"
#include "settings/Options.h"
#include "ui/browse/ShellView.h"
#include "ui/intro/IntroForm.h"
#include "ui/main/ExceptionReporter.h"
#include "ui/main/GivenFile.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TreeCommands.h"
#include "ui/options/OptionsCommands.h"
#include "ui/options/XOptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tess;
using namespace tess::test;

class TestStartFile : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Windows get a pointer to this member, so init() clears it by assignment and its address
    // stays the same. The windows are locals of the test functions and are gone before the next
    // init().
    ScriptedHost m_host;
    QStringList m_fileAnswers;

    std::unique_ptr<TTess32> makeWindow()
    {
        auto window = std::make_unique<TTess32>(&m_host);
        // Whatever kind of dialog asks, the next queued name is the answer, and an empty string
        // once the queue has run out. A test must queue the name before it triggers the save.
        window->FileDialogs().SetAsker(
            [this](TFileDialog) { return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.takeFirst(); });
        return window;
    }

    // A full state of two rows and two tagged files, saved by the program.
    QString saveFullState(QString* listing)
    {
        auto window = makeWindow();
        TReplTable& table = window->Work().table;
        // An open editor holds its own copy of a cell's text, so it is put away before the table
        // is filled behind its back.
        if (TableView* view = table.View())
            view->HideEditor();
        table.SetSource(1, "colour");
        table.SetTarget(1, "color");
        table.SetSource(2, "favour");
        table.SetTarget(2, "favor");
        for (const char* name : {"a.txt", "sub/b.txt"}) {
            const QString path = m_dir->filePath(QLatin1String(name));
            // Failure is reported by a null name that the caller checks, because the plain return
            // inside QVERIFY doesn't suit a function with a result.
            if (!WriteFile(path, "colour\n"))
                return QString();
            TagPath(window->Work().tree, path);
        }
        *listing = TreeListing(window->Work().tree);
        const QString file = m_dir->filePath(QStringLiteral("state one.xpl"));
        // Queued first, since the click below asks for the name before it returns.
        m_fileAnswers << file;
        window->findChild<QAbstractButton*>(QStringLiteral("SbFullSave"))->click();
        return QFileInfo::exists(file) ? file : QString();
    }

private Q_SLOTS:
    // Keeps QStandardPaths away from the real user's directories for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_host = ScriptedHost{};
        m_fileAnswers.clear();
        // A do-nothing terminator is in force while a test runs; cleanup() replaces it with an
        // empty one.
        TExceptionReporter::SetTerminator([](int) {});
    }
    void cleanup()
    {
        TExceptionReporter::SetTerminator({});
        m_dir.reset();
        m_settings.reset();
    }

    // The file is the argument that doesn't start with a dash, wherever it stands among the
    // switches; without one the result is a null string. A leading slash belongs to a path and
    // doesn't mark a switch.
    void givenFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("as the desktop opens it")
            << QStringList{QStringLiteral("/w/state.xpl"), QStringLiteral("-noexec"), QStringLiteral("-noquit")}
            << QStringLiteral("/w/state.xpl");
        QTest::newRow("switches first") << QStringList{QStringLiteral("-noquit"), QStringLiteral("rows.rpl")}
                                        << QStringLiteral("rows.rpl");
        QTest::newRow("switches only") << QStringList{QStringLiteral("-noexec"), QStringLiteral("-noquit")}
                                       << QString();
    }
    void givenFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QCOMPARE(GivenFileOf(arguments), file);
    }

    void aFullStateGivenAtStartShowsItsRowsAndTree()
    {
        QString listing;
        const QString file = saveFullState(&listing);
        QVERIFY(!file.isEmpty());
        // Guards the comparison further down: without it, two empty trees would count as equal.
        QVERIFY(listing.contains(QStringLiteral("b.txt")));

        auto window = makeWindow();
        window->SetStarted();
        window->show();
        OpenGivenFile(*window, file);
        const TReplTable& table = window->Work().table;
        // One source and one target from different rows show that both rows arrived and that the
        // columns weren't swapped.
        QCOMPARE(table.GetSource(1), QByteArray("colour"));
        QCOMPARE(table.GetTarget(2), QByteArray("favor"));
        QCOMPARE(TreeListing(window->Work().tree), listing);
        // Loading also has to record the file as the current full container.
        QCOMPARE(window->Work().files.fullContainer, file);
        QVERIFY(m_host.messages.isEmpty());
    }

    void aSelectionTreeGivenAtStartFillsTheTree()
    {
        auto first = makeWindow();
        const QString path = m_dir->filePath(QStringLiteral("one.txt"));
        QVERIFY(WriteFile(path, "x"));
        TagPath(first->Work().tree, path);
        const QString listing = TreeListing(first->Work().tree);
        // The window gets nothing but the name to go by, so a name ending in .DIR must lead to the
        // tree and not to the grid.
        const QString tree = m_dir->filePath(QStringLiteral("tagged.DIR"));
        m_fileAnswers << tree;
        first->Commands().tree->SBTreeViewSaveClick();
        QVERIFY(QFileInfo::exists(tree));
        // The saving window is destroyed first, so the tree compared below can have come from
        // nowhere but the file.
        first.reset();

        auto window = makeWindow();
        window->SetStarted();
        OpenGivenFile(*window, tree);
        QCOMPARE(TreeListing(window->Work().tree), listing);
        // A grid without texts counts 2 records: the header row and the one empty row.
        QCOMPARE(window->Work().table.RecordCount(), 2); // the grid untouched
    }

    void aFileThatCannotBeLoadedIsTold()
    {
        const QString bad = m_dir->filePath(QStringLiteral("notes.rpl"));
        // The name looks like a container but the content is plain text. It must end in one
        // message, not in a reported exception.
        QVERIFY(WriteFile(bad, "just some text\n"));
        auto window = makeWindow();
        window->SetStarted();
        OpenGivenFile(*window, bad);
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.exceptions.isEmpty());
        OpenGivenFile(*window, m_dir->filePath(QStringLiteral("missing.xpl")));
        // The count is cumulative: one message for the unreadable file and one more for the
        // missing one.
        QCOMPARE(m_host.messages.size(), 2);
    }

    void theStartRegistersTheFileTypes()
    {
        // Building the window is enough; it is neither shown nor started before both files have to
        // exist.
        auto window = makeWindow();
        const QString home = m_settings->dataHome();
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/applications/tessarin32.desktop")));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/mime/packages/tessarin32.xml")));
    }

    void theMenuOpensTheIntroAndTheOptions()
    {
        // Switched off at the last quit: no intro at start. The folder tree
        // starts in the test's folder, where the log goes.
        WriteOption(QStringLiteral("general"), QStringLiteral("show intro"), false);
        // Both options are written before the window is built, so that it finds them when it
        // starts.
        WriteOption(QStringLiteral("hidden"), QStringLiteral("startup directory"), m_dir->path());
        auto window = makeWindow();
        window->SetStarted();
        window->show();
        // The folder tree reads its folders in the background.
        auto* folders = window->findChild<TShellView*>();
        QVERIFY(folders);
        QTRY_COMPARE(folders->Directory(), m_dir->path());
        TOptionsCommands& options = *window->Commands().options;
        QVERIFY(!options.Intro().isVisible());

        QAction* intro = window->findChild<QAction*>(QStringLiteral("IntroWindow"));
        QVERIFY(intro->isEnabled());
        intro->trigger();
        QVERIFY(options.Intro().isVisible());
        // Opened from the menu, the intro must stay until it is closed, so its timer may not run.
        QVERIFY(!options.Intro().CloseTimer()->isActive());
        options.Intro().close();

        // OK in the options dialog takes a log at the folder tree's folder
        // and opens it at once.
        for (const char* name : {"sbOptions", "EditOptions", "AboutTessarin321"})
            QVERIFY2(window->findChild<QAction*>(QLatin1String(name))
                         || window->findChild<QAbstractButton*>(QLatin1String(name)),
                     name);
        QAction* edit = window->findChild<QAction*>(QStringLiteral("EditOptions"));
        QVERIFY(edit->isEnabled());
        TXOptions& dialog = options.Dialog();
        // Triggering the action runs the dialog and returns after it has closed, so the steps
        // inside it are queued beforehand.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.Check("xoCreateLog")->click();
            // The name has no folder. The path expected further down is in m_dir, the folder that
            // the tree was waited for above.
            dialog.findChild<QLineEdit*>(QStringLiteral("xoLogFileName"))->setText(QStringLiteral("run.log"));
            dialog.OkButtonClick();
        });
        edit->trigger();
        const QString log = m_dir->filePath(QStringLiteral("run.log"));
        QCOMPARE(window->Work().options.Log.logFile, log);
        // Accepting the dialog has to open the log itself, without a restart or a first message.
        QVERIFY(window->Work().log.IsOpen());
        QVERIFY(QFileInfo::exists(log));
    }
};

QTEST_MAIN(TestStartFile)
#include "tst_startfile.moc"
