/*
 * Drives the options dialog through its widgets, with no user present, and checks what ends up in
 * a TOptions object. Qt Test runs the tests on one object, so init() renews the shared members
 * before each test or data row and cleanup() drops the dialog after it. A test usually sets
 * m_options and queues the answers first, then calls shown(), which builds the dialog on first use
 * and gives it callbacks into those queues. Clicks on widgets found by object name raise the
 * questions, and the test compares options, widgets and recorded questions.
 */
#include "ScriptedHost.h"
#include "TempSettings.h"
#include "UrlCatcher.h"

#include "settings/Options.h"
#include "system/MessageKinds.h"
#include "system/PlatformFacts.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/options/OptionBindings.h"
#include "ui/options/XOptions.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace tess;
using namespace tess::test;

// The Inputs column of backupExtension_data() holds these values, and QVariant needs their type
// known to Qt. The macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Inputs = QList<std::optional<QString>>;

// The options of a first start, as the dialog gets them.
TOptions FirstStartOptions()
{
    TOptions options;
    ReadOptions(options, QDir::homePath());
    return options;
}

} // namespace

class TestXOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;
    // The folder the dialog gets from shellDirectory; logFileNameOnOk() expects relative log names
    // to be completed with it.
    std::unique_ptr<QTemporaryDir> m_shell;
    // The dialog works on this very object, so tests read it directly to see what a button or OK
    // has stored.
    TOptions m_options;
    // Holds the queued answers to input boxes and warnings, and records what was asked. The dialog
    // keeps its address, so init() assigns a fresh value instead of making a new object.
    ScriptedHost m_host;
    int m_applied = 0;
    // Taken from the front, one for each file question. An empty queue answers with an empty
    // string, which stands for a cancelled choice.
    QStringList m_fileAnswers;
    // As with the file answers, but a cancelled choice is nullopt, which is also the answer once
    // the queue is empty.
    QList<std::optional<QString>> m_directoryAnswers;
    QStringList m_directoryStarts;
    std::unique_ptr<TXOptions> m_dialog;

    // Builds the dialog on the first call and returns the same one until cleanup(). A test can
    // thus close it and show it again, and field() and check() reach it without further setup.
    TXOptions& dialog()
    {
        if (!m_dialog) {
            TOptionsServices services;
            services.host = &m_host;
            services.shellDirectory = [this] { return m_shell->path(); };
            services.applied = [this] { ++m_applied; };
            services.askFile = [this](TOptionsFile, const QString&, const QString&) {
                return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.takeFirst();
            };
            // The start folder is noted before the answer is taken, so a question that ends in a
            // cancel is recorded too.
            services.askDirectory = [this](const QString& start) {
                m_directoryStarts << start;
                return m_directoryAnswers.isEmpty() ? std::nullopt : m_directoryAnswers.takeFirst();
            };
            m_dialog = std::make_unique<TXOptions>(m_options, services);
        }
        return *m_dialog;
    }

    // show() returns at once, so the test goes on and clicks by itself. ShowAbout() does not,
    // which is why its test needs a timer.
    TXOptions& shown()
    {
        TXOptions& d = dialog();
        d.show();
        return d;
    }

    // The name is the widget's object name. findChild() gives null if no line edit has it, and
    // callers use the result unchecked.
    QLineEdit* field(const char* name) { return dialog().findChild<QLineEdit*>(QLatin1String(name)); }
    QCheckBox* check(const char* name) { return dialog().Check(name); }
    void click(const char* name) { check(name)->click(); }
    // Looks for QAbstractButton so that push buttons and tool buttons are both found. The enabled
    // check matters because click() on a disabled button silently does nothing. A failed check
    // returns from press() alone: the test is marked as failed but runs on.
    void press(const char* name)
    {
        auto* button = dialog().findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(button, name);
        QVERIFY2(button->isEnabled(), name);
        button->click();
    }

private Q_SLOTS:
    // The settings object has to exist before FirstStartOptions() reads the options. Whatever a
    // test leaves in the queues, the counter or the host is cleared here, since the next test uses
    // the same members.
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        m_shell = std::make_unique<QTemporaryDir>();
        m_options = FirstStartOptions();
        m_host = ScriptedHost();
        m_applied = 0;
        m_fileAnswers.clear();
        m_directoryAnswers.clear();
        m_directoryStarts.clear();
    }
    // The dialog goes first, while the settings object and everything its callbacks use still
    // exist. Dropping it also makes the next test build a new one instead of meeting old widget
    // states.
    void cleanup()
    {
        m_dialog.reset();
        m_settings.reset();
    }

    void everyCheckBoxShowsItsOptionAndWritesItBack_data()
    {
        QTest::addColumn<bool>("value");
        QTest::newRow("all on") << true;
        QTest::newRow("all off") << false;
    }
    void everyCheckBoxShowsItsOptionAndWritesItBack()
    {
        QFETCH(bool, value);
        // A binding without an option has nothing to set or compare, so the loops here skip it.
        // The others return a reference into the options they are given, which is why the call can
        // be assigned to.
        for (const TCheckBinding& binding : CheckBindings()) {
            if (binding.option)
                binding.option(m_options) = value;
        }
        // With neither modified nor untouched files logged, folders are forced on.
        if (!value)
            m_options.Log.directories = true;
        // Copied after the forced change above, so that the comparison after OK expects the
        // folders on in the "all off" row as well.
        const TOptions before = m_options;
        shown();
        for (const TCheckBinding& binding : CheckBindings()) {
            if (binding.option)
                QVERIFY2(check(binding.name)->isChecked() == binding.option(m_options), binding.name);
        }
        // This box shows the opposite of Log.directories, so it is checked apart from the loop.
        QCOMPARE(check("xoLogPaths")->isChecked(), !m_options.Log.directories);
        press("OkButton");
        QVERIFY(!dialog().isVisible());
        QCOMPARE(m_applied, 1);
        for (const TCheckBinding& binding : CheckBindings()) {
            // The binding takes a non-const reference, but the value is just read here, so the
            // cast does not change the copy.
            if (binding.option)
                QVERIFY2(binding.option(m_options) == binding.option(const_cast<TOptions&>(before)), binding.name);
        }
    }

    void checkBoxesReachTheOptionsOnlyOnOk()
    {
        shown();
        QVERIFY(!m_options.Repl.caseSensitive);
        // Clicking changes the widget alone; the option keeps its old value until OK writes the
        // boxes back.
        click("xoCaseSensitive");
        click("xoShiftOut");
        QVERIFY(!m_options.Repl.caseSensitive);
        press("OkButton");
        QVERIFY(m_options.Repl.caseSensitive);
        QVERIFY(m_options.shiftOut);
        // The regular expression box only shows the toggle's option.
        QVERIFY(!check("xoRegExp")->isEnabled());
        for (const char* none : {"xoCopyRedirect", "xoNoErrors", "xoSAutoLoad", "xoEmptyActivate", "xoLogBatch",
                                 "xoLogShed", "xoLogMacroDetail"})
            QVERIFY2(!check(none)->isEnabled(), none);
    }

    // A row lists the input box answers in order, nullopt being a cancel, then one answer for each
    // expected warning, the extension stored at the end, and the text each input box starts with.
    void backupExtension_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QList<int>>("warningAnswers");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("proposals");

        // The first box proposes the current extension with its dot, although the option holds it
        // without one.
        const QString current = QStringLiteral(".TSP");
        QTest::newRow("two leading dots") << Inputs{QStringLiteral("..bak")} << QList<int>{} << QStringLiteral("bak")
                                          << QStringList{current};
        QTest::newRow("a dot inside") << Inputs{QStringLiteral("b.k")} << QList<int>{} << QStringLiteral("b.k")
                                      << QStringList{current};
        QTest::newRow("blanks around") << Inputs{QStringLiteral("  .old  ")} << QList<int>{} << QStringLiteral("old")
                                       << QStringList{current};
        QTest::newRow("one dot, then cancel") << Inputs{QStringLiteral(".")} << QList<int>{mrCancel}
                                              << QStringLiteral("TSP") << QStringList{current};
        QTest::newRow("blanks only, then cancel") << Inputs{QStringLiteral("   ")} << QList<int>{mrCancel}
                                                  << QStringLiteral("TSP") << QStringList{current};
        // The blanks are trimmed, then the asterisk brings the warning. OK asks again and proposes
        // the trimmed "b*k" without a dot; "bk" passes and is stored. That makes two input boxes
        // and one warning.
        QTest::newRow("asterisk, then OK and a good one")
            << Inputs{QStringLiteral(" b*k "), QStringLiteral("bk")} << QList<int>{mrOk} << QStringLiteral("bk")
            << QStringList{current, QStringLiteral("b*k")};
        QTest::newRow("question mark, then OK and cancel")
            << Inputs{QStringLiteral("b?k"), std::nullopt} << QList<int>{mrOk} << QStringLiteral("TSP")
            << QStringList{current, QStringLiteral("b?k")};
        QTest::newRow("a slash would put backups elsewhere")
            << Inputs{QStringLiteral("x/y")} << QList<int>{mrCancel} << QStringLiteral("TSP") << QStringList{current};
        QTest::newRow("input box cancelled") << Inputs{std::nullopt} << QList<int>{} << QStringLiteral("TSP")
                                             << QStringList{current};
    }
    void backupExtension()
    {
        QFETCH(Inputs, inputs);
        QFETCH(QList<int>, warningAnswers);
        QFETCH(QString, stored);
        QFETCH(QStringList, proposals);
        // The answers must be queued before the press, because the questions are asked while
        // press() is still running.
        for (const auto& input : inputs)
            m_host.inputAnswers.enqueue(input);
        for (int answer : warningAnswers)
            m_host.msgAnswers.enqueue(answer);
        shown();
        press("ChangeExt");

        QCOMPARE(m_options.Repl.backupExtension, stored);
        QCOMPARE(field("xoBackExt")->text(), QLatin1Char('.') + stored);
        QStringList asked;
        for (const auto& input : std::as_const(m_host.inputs)) {
            asked << input.initial;
            QCOMPARE(input.prompt, QStringLiteral("Please enter a new backup extension:"));
        }
        // Comparing the whole lists checks the number and order of the input boxes as well as
        // their first texts.
        QCOMPARE(asked, proposals);
        QCOMPARE(m_host.messages.size(), warningAnswers.size());
        for (const auto& message : std::as_const(m_host.messages)) {
            QCOMPARE(message.msg, QStringLiteral("You must enter a valid extension!"));
            QCOMPARE(message.kind, quint8(mkWarning));
            QCOMPARE(message.buttons, quint16(mbOK | mbCancel));
        }
    }

    void cancelRestoresEverythingTheDialogChanged()
    {
        QTemporaryDir backups;
        const TOptions before = m_options;
        m_host.inputAnswers.enqueue(QStringLiteral("bak"));
        m_fileAnswers << QStringLiteral("/opt/viewers/showit");
        // A folder that exists, because the dialog ignores one that does not.
        m_directoryAnswers << backups.path();
        shown();
        press("ChangeExt");
        press("xoGetFile");
        press("changeBackupLocation");
        click("xoCaseSensitive");
        // The field buttons act at once.
        QCOMPARE(m_options.Repl.backupExtension, QStringLiteral("bak"));
        // The chosen path is split at its last slash: "/opt/viewers/showit" becomes the name
        // "showit" and the folder "/opt/viewers", and the field shows them joined again.
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("showit"));
        QCOMPARE(m_options.Hidden.viewerDirectory, QStringLiteral("/opt/viewers"));
        QCOMPARE(field("xoViewer")->text(), QStringLiteral("/opt/viewers/showit"));
        QCOMPARE(m_options.Repl.backupLocation, backups.path());
        QCOMPARE(field("xoBackLoc")->text(), backups.path());

        press("CancelButton");
        QVERIFY(!dialog().isVisible());
        QCOMPARE(m_applied, 0);
        QCOMPARE(m_options.Repl.backupExtension, before.Repl.backupExtension);
        QCOMPARE(m_options.Hidden.viewer, before.Hidden.viewer);
        // Showing drops the folder's trailing slash; the rest is as it was.
        QCOMPARE(m_options.Hidden.viewerDirectory, QDir::cleanPath(before.Hidden.viewerDirectory));
        QCOMPARE(m_options.Repl.backupLocation, before.Repl.backupLocation);
        QCOMPARE(m_options.Repl.caseSensitive, before.Repl.caseSensitive);

        // Esc is a cancel too.
        m_host.inputAnswers.enqueue(QStringLiteral("old"));
        // This is the same dialog object, so the round also shows that cancelling still restores
        // the options after an earlier cancel.
        shown();
        press("ChangeExt");
        QTest::keyClick(&dialog(), Qt::Key_Escape);
        QVERIFY(!dialog().isVisible());
        QCOMPARE(m_options.Repl.backupExtension, before.Repl.backupExtension);
    }

    void backupLocationStartsAtTheShownFolderAndClears()
    {
        QTemporaryDir first;
        m_directoryAnswers << first.path() << QStringLiteral("/no/such/folder");
        shown();
        press("changeBackupLocation");
        press("changeBackupLocation"); // a folder that is gone changes nothing
        // The first question starts with an empty path, as no folder is chosen yet. The second
        // starts at the folder the first one stored.
        QCOMPARE(m_directoryStarts, (QStringList{QString(), first.path()}));
        QCOMPARE(m_options.Repl.backupLocation, first.path());
        press("clearBackupLocation");
        // Clearing stores this marker text in the option itself, not an empty string.
        QCOMPARE(m_options.Repl.backupLocation, QStringLiteral("[same location as original]"));
        QCOMPARE(field("xoBackLoc")->text(), QStringLiteral("[same location as original]"));
    }

    void logCheckBoxesDependOnEachOther()
    {
        m_options.Log.create = true;
        TXOptions& d = shown();
        // isVisible() is true only when all parents are visible too, so the page has to be the
        // current one before its widgets can be checked.
        d.SetCurrentPage(TOptionsPage::Log);
        QWidget* panel = d.findChild<QWidget*>(QStringLiteral("LogPanel"));
        QVERIFY(panel->isVisible());
        QVERIFY(check("xoLogDirectories")->isChecked());
        QVERIFY(!check("xoLogPaths")->isChecked());

        // The two boxes act as a pair with exactly one on: switching either on clears the other,
        // and switching the folders off turns the paths on.
        click("xoLogPaths");
        QVERIFY(!check("xoLogDirectories")->isChecked());
        click("xoLogDirectories");
        QVERIFY(!check("xoLogPaths")->isChecked());
        click("xoLogDirectories");
        QVERIFY(check("xoLogPaths")->isChecked());

        // Modified and untouched files are both logged at first. Dropping one keeps the file size
        // box; dropping both hides it and the paths box and forces the folders on, though they
        // were off just before.
        click("xoLogModified");
        QVERIFY(check("xoLogFileSize")->isVisible());
        click("xoLogUntouched");
        QVERIFY(!check("xoLogFileSize")->isVisible());
        QVERIFY(!check("xoLogPaths")->isVisible());
        QVERIFY(check("xoLogDirectories")->isChecked());
        QVERIFY(!check("xoLogPaths")->isChecked());
        // Folders are all the log has left: they cannot be switched off.
        click("xoLogDirectories");
        QVERIFY(check("xoLogDirectories")->isChecked());
        click("xoLogModified");
        QVERIFY(check("xoLogFileSize")->isVisible());
        QVERIFY(check("xoLogPaths")->isVisible());

        click("xoCreateLog");
        QVERIFY(!panel->isVisible());
        click("xoCreateLog");
        QVERIFY(panel->isVisible());
    }

    void otherCheckBoxesHideWhatTheyOverrule()
    {
        TXOptions& d = shown();
        d.SetCurrentPage(TOptionsPage::Interface);
        // Remembering the folders overrules saving the current one, so the second box appears only
        // once the first is switched off.
        QVERIFY(check("xoRememberDirs")->isChecked());
        QVERIFY(!check("xoSaveCurrentDir")->isVisible());
        click("xoRememberDirs");
        QVERIFY(check("xoSaveCurrentDir")->isVisible());
        d.SetCurrentPage(TOptionsPage::Backups);
        QVERIFY(check("xoCreateBackups")->isVisible());
        click("xoAlwaysCreateBackups");
        QVERIFY(!check("xoCreateBackups")->isVisible());
    }

    void logFileNameOnOk_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "@" stands for the folder tree's folder
        QTest::newRow("bare name") << true << QStringLiteral("my.log") << QStringLiteral("@/my.log");
        QTest::newRow("relative folder") << true << QStringLiteral("logs/my.log") << QStringLiteral("@/logs/my.log");
        QTest::newRow("absolute") << true << QStringLiteral("/var/tmp/x.log") << QStringLiteral("/var/tmp/x.log");
        // With no file name typed, the default name is added to the folder.
        QTest::newRow("folder only") << true << QStringLiteral("/var/tmp/") << QStringLiteral("/var/tmp/tessarin.log");
        QTest::newRow("no log: as typed") << false << QStringLiteral("my.log") << QStringLiteral("my.log");
    }
    void logFileNameOnOk()
    {
        QFETCH(bool, create);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        m_options.Log.create = create;
        shown();
        field("xoLogFileName")->setText(typed);
        press("OkButton");
        // The placeholder is replaced here because the data table is built before init() makes the
        // folder for the row.
        stored.replace(QLatin1Char('@'), m_shell->path());
        QCOMPARE(m_options.Log.logFile, stored);
        QCOMPARE(m_applied, 1);
    }

    void logFileButtonFillsTheField()
    {
        m_options.Log.create = true;
        // The first press gets the path and the second an empty string, which must leave the field
        // alone.
        m_fileAnswers << QStringLiteral("/var/tmp/chosen.log") << QString();
        shown();
        press("SpeedButton1");
        QCOMPARE(field("xoLogFileName")->text(), QStringLiteral("/var/tmp/chosen.log"));
        press("SpeedButton1"); // cancelled
        QCOMPARE(field("xoLogFileName")->text(), QStringLiteral("/var/tmp/chosen.log"));
        QCOMPARE(m_options.Log.logFile, QStringLiteral("tessarin.log")); // only OK takes it
        press("OkButton");
        QCOMPARE(m_options.Log.logFile, QStringLiteral("/var/tmp/chosen.log"));
    }

    void resetOfTheLogPageTurnsLoggingOff()
    {
        // These values differ from what the reset gives, so a reset that did nothing would fail
        // the test.
        m_options.Log.create = true;
        m_options.Log.interfaceEvents = true;
        m_options.Log.logFile = QStringLiteral("/var/tmp/elsewhere.log");
        TXOptions& d = shown();
        d.SetCurrentPage(TOptionsPage::Log);
        m_options.Repl.caseSensitive = true; // another page's control stays as shown
        // The box has to be set too: OK writes the boxes into the options, and an unchecked one
        // would put false over the value set above.
        check("xoCaseSensitive")->setChecked(true);
        press("SpeedButton2");
        QVERIFY(!d.findChild<QWidget*>(QStringLiteral("LogPanel"))->isVisible());
        press("OkButton");
        QVERIFY(!m_options.Log.create);
        QVERIFY(!m_options.Log.interfaceEvents);
        QCOMPARE(m_options.Log.logFile, QStringLiteral("tessarin.log"));
        QVERIFY(m_options.Repl.caseSensitive);
        QCOMPARE(m_applied, 1);
    }

    void resetOfAllPagesGivesTheDefaults()
    {
        // Every bound option starts as the opposite of its reset value, so none can pass by having
        // been right already.
        for (const TCheckBinding& binding : CheckBindings()) {
            if (binding.option)
                binding.option(m_options) = !binding.resetTo;
        }
        m_options.Log.modified = true; // keeps the folders' box free
        m_options.Repl.backupExtension = QStringLiteral("old");
        m_options.Hidden.viewer = QStringLiteral("other");
        m_options.Hidden.viewerDirectory = QStringLiteral("/opt");
        TXOptions& d = shown();
        d.SetCurrentPage(TOptionsPage::About);
        press("SpeedButton2"); // About has nothing to reset
        QCOMPARE(check("xoCaseSensitive")->isChecked(), true);
        // Despite its name this button resets all pages, even with About in front. SpeedButton2
        // resets the current page alone.
        press("DefCurrentPage");
        press("OkButton");
        // Disabled boxes are left out, so their options are not required to reach the reset value.
        for (const TCheckBinding& binding : CheckBindings()) {
            if (binding.option && check(binding.name)->isEnabled())
                QVERIFY2(binding.option(m_options) == binding.resetTo, binding.name);
        }
        QCOMPARE(m_options.Repl.backupExtension, QStringLiteral("TSP"));
        QCOMPARE(m_options.Hidden.viewer, PlatformFacts::Current().openerName);
        QCOMPARE(field("xoViewer")->text(), QDir::cleanPath(PlatformFacts::Current().openerDirectory)
                                                 + QLatin1Char('/') + PlatformFacts::Current().openerName);
        // Two resets differ from a first start's defaults.
        QVERIFY(!m_options.Repl.warnIfBinary);
        QVERIFY(!m_options.lastDirectory);
    }

    void helpOpensTheOptionsTopic()
    {
        QTemporaryDir help;
        const QString index = help.filePath(QStringLiteral("index.html"));
        // Creates an empty file; the temporary QFile closes it at the end of the statement.
        QFile(index).open(QIODevice::WriteOnly);
        SetHelpIndexPath(index);
        UrlCatcher catcher;
        // Sends file addresses to the catcher's "open" slot, so no real browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        TXOptions& d = shown();
        press("HelpCommand");
        QTest::keyClick(&d, Qt::Key_F1);
        // The handler and the help path are global, so both are undone before the first
        // comparison: a failed QCOMPARE returns at once and would leave them set, with the handler
        // pointing to a destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetHelpIndexPath(QString());
        QUrl topic = QUrl::fromLocalFile(index);
        topic.setFragment(QStringLiteral("context-8"));
        QCOMPARE(catcher.urls, (QList<QUrl>{topic, topic}));
        QVERIFY(d.isVisible()); // the dialog stays open
    }

    void keepsItsPageAndItsSize()
    {
        TXOptions& d = shown();
        QCOMPARE(d.CurrentPage(), TOptionsPage::Replacements);
        d.SetCurrentPage(TOptionsPage::Log);
        press("CancelButton");
        shown();
        QCOMPARE(d.CurrentPage(), TOptionsPage::Log);
        const QSize minimum = d.minimumSize();
        QVERIFY(minimum.width() > 0 && minimum.height() > 0);
        // Qt does not let a widget shrink below its minimum size, so asking for 50 pixels less
        // each way ends at exactly the minimum.
        d.resize(minimum - QSize(50, 50));
        QCOMPARE(d.size(), minimum);

        // About opens its own page; Cancel closes it.
        TOptionsPage seen = TOptionsPage::Replacements;
        // ShowAbout() returns only when the dialog is closed, so the closing has to be scheduled
        // beforehand. The timer fires inside its event loop, notes the page and rejects; without
        // it the test would hang.
        QTimer::singleShot(0, &d, [&d, &seen] {
            seen = d.CurrentPage();
            d.reject();
        });
        QCOMPARE(d.ShowAbout(), int(QDialog::Rejected));
        QCOMPARE(seen, TOptionsPage::About);
    }
};

// Widgets need the QApplication this macro creates. The moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestXOptions)
#include "tst_xoptions.moc"
