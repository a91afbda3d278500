/*
 * Drives the message dialog through real modal calls and checks what the user would see and what
 * the caller gets back. ShowAndAct queues a test's action, then ShowMsg blocks in its own event
 * loop until that action presses a button, and the button's result travels back as the return
 * value. The dialog is one shared instance handed out by MsgForm, so its buttons, caption and
 * parent carry over from call to call, and several tests rely on that. Actions copy what they see
 * into locals, and the checks run after the dialog has closed.
 */
#include "UrlCatcher.h"

#include "system/MessageKinds.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/MsgForm.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace tess;
using tess::test::UrlCatcher;

namespace {

// Runs `action` on the showing dialog as soon as its event loop runs. An
// action that leaves the dialog open closes it with -1, so a fault shows as
// a wrong result instead of a test that never ends.
int ShowAndAct(const std::function<void(TMsgForm*)>& action, quint16 buttons,
               quint8 kind = mkInformation, const QString& status = QString(),
               const QString& msg = QStringLiteral("message"),
               const QString& comment = QStringLiteral("comment"))
{
    // The timer must be queued before ShowMsg, which does not return until the dialog closes. With
    // the form as its context, the action is dropped should the form be destroyed first.
    TMsgForm* form = MsgForm();
    QTimer::singleShot(0, form, [form, action] {
        // Focus and frame geometry are settled by the window system, so the action waits until the
        // window is exposed; reading them earlier could give values from before the window was
        // placed.
        if (!QTest::qWaitForWindowExposed(form)) {
            form->done(-1);
            return;
        }
        action(form);
        // An action that pressed a button has already hidden the dialog, so its result stands and
        // is not overwritten by -1.
        if (form->isVisible())
            form->done(-1);
    });
    return ShowMsg(msg, comment, kind, buttons, status);
}

// The name is the object name, such as "Yes", not the caption "&Yes". The search goes through the
// direct children of the panel, so a widget elsewhere in the dialog is not found by mistake.
QPushButton* Button(TMsgForm* form, const char* name)
{
    return form->findChild<QWidget*>(QStringLiteral("BtnPanel"))
        ->findChild<QPushButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The buttons of the panel from right to left.
QList<QPushButton*> ButtonsRightToLeft(TMsgForm* form)
{
    // Sorted by position because child order tells nothing about the layout. With x at 250 for Yes
    // and 173 for No, the list is Yes, No.
    QList<QPushButton*> buttons = form->findChild<QWidget*>(QStringLiteral("BtnPanel"))
                                      ->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() > b->x(); });
    return buttons;
}

QStringList Names(const QList<QPushButton*>& buttons)
{
    QStringList names;
    for (QPushButton* button : buttons)
        names << button->objectName();
    return names;
}

// Sends the key where the keyboard really points: the focused widget.
void PressKey(TMsgForm* form, Qt::Key key)
{
    // Qt may report no focused widget, for example when the window is not active; the key then
    // goes to the dialog itself.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form, key);
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name. Rows run one at a time, with init before each of them.
class TestMsgForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Both settings are process-wide and some tests change them, so each test and each data
        // row starts from the same state: windows held on the screen and no main window to centre
        // over.
        SetKeepWindowsOnScreen(true);
        SetMainWindow(nullptr);
    }

    void buttonPlacement_data()
    {
        // The column types must match the QFETCH types exactly, which is why the masks are kept as
        // int here and narrowed to quint16 at the call.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("rightToLeft");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("defaultButton");

        QTest::newRow("3 yes no") << 3 << QStringList{"Yes", "No"} << QStringList{"&Yes", "&No"}
                                  << "Yes";
        // 80 is Abort plus Ignore. An empty default name means that no button may be the default
        // one.
        QTest::newRow("80 abort ignore") << 80 << QStringList{"Abort", "Ignore"}
                                         << QStringList{"Abort", "&Ignore"} << QString();
        QTest::newRow("12 ok cancel") << 12 << QStringList{"OK", "Cancel"}
                                      << QStringList{"OK", "Cancel"} << "OK";
        // 139 is 128 + 8 + 3: All, Cancel, and the Yes and No pair. The row shows that All stands
        // leftmost although its bit is the highest of the four.
        QTest::newRow("139 yes no cancel all")
            << 139 << QStringList{"Yes", "No", "Cancel", "All"}
            << QStringList{"&Yes", "&No", "Cancel", "&All"} << "Yes";
        // 1028 is 1024 for Help plus 4 for OK. The two extra bits must add neither a button nor a
        // gap in the row.
        QTest::newRow("1028 ok help, 256 and 512 make nothing")
            << (1028 | 256 | 512) << QStringList{"OK", "Help"} << QStringList{"OK", "&Help"} << "OK";
    }

    void buttonPlacement()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, rightToLeft);
        QFETCH(QStringList, captions);
        QFETCH(QString, defaultButton);

        QStringList seen;
        QList<QRect> geometries;
        QStringList texts;
        QStringList defaults;
        int panelWidth = 0;
        // All values are copied while the dialog is open, and the click comes last because it ends
        // the call. Checks stay outside the lambda, since a failing QCOMPARE returns from the
        // function it stands in, which here would be the lambda and not the test.
        ShowAndAct(
            [&](TMsgForm* form) {
                const QList<QPushButton*> row = ButtonsRightToLeft(form);
                seen = Names(row);
                for (QPushButton* b : row) {
                    geometries << b->geometry();
                    texts << b->text();
                    if (b->isDefault())
                        defaults << b->objectName();
                }
                panelWidth = form->findChild<QWidget*>(QStringLiteral("BtnPanel"))->width();
                row.first()->click();
            },
            quint16(buttons));

        QCOMPARE(seen, rightToLeft);
        QCOMPARE(texts, captions);
        QCOMPARE(panelWidth, 327);
        // Buttons are laid from the right edge, each 75 wide with a gap of 2. In a panel of 327
        // the first is at 327 - 77 = 250, the second at 173, the third at 96 and the fourth at 19;
        // y is (33 - 25) / 2 = 4.
        for (int k = 1; k <= geometries.size(); ++k) {
            const QRect g = geometries[k - 1];
            QCOMPARE(g.x(), panelWidth - (75 + 2) * k);
            QCOMPARE(g.y(), (33 - 25) / 2);
            QCOMPARE(g.size(), QSize(75, 25));
        }
        // Comparing lists also catches a second default button, which a check of the expected one
        // alone would miss.
        QCOMPARE(defaults, defaultButton.isEmpty() ? QStringList() : QStringList{defaultButton});
    }

    void keys_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");

        // Enter presses the default button and Esc the cancel button. Without a Cancel button, No
        // takes the Esc role, so mask 3 answers Esc with mrNo. Both Return and the keypad's Enter
        // are covered.
        QTest::newRow("3 enter") << 3 << int(Qt::Key_Return) << int(mrYes);
        QTest::newRow("3 esc") << 3 << int(Qt::Key_Escape) << int(mrNo);
        QTest::newRow("12 enter") << 12 << int(Qt::Key_Enter) << int(mrOk);
        QTest::newRow("12 esc") << 12 << int(Qt::Key_Escape) << int(mrCancel);
        QTest::newRow("139 enter") << 139 << int(Qt::Key_Return) << int(mrYes);
        // No is made before Cancel, so it is the first cancel button.
        QTest::newRow("139 esc") << 139 << int(Qt::Key_Escape) << int(mrNo);
        // A single button still keeps its own role: OK answers Enter, and Cancel answers Esc.
        QTest::newRow("4 enter") << 4 << int(Qt::Key_Return) << int(mrOk);
        QTest::newRow("8 esc") << 8 << int(Qt::Key_Escape) << int(mrCancel);
    }

    void keys()
    {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, result);
        const int answer = ShowAndAct(
            [&](TMsgForm* form) { PressKey(form, Qt::Key(key)); }, quint16(buttons));
        QCOMPARE(answer, result);
    }

    void withoutDefaultOrCancelKeysDoNothing()
    {
        bool stayedOpen = false;
        // With Abort and Ignore there is neither a default nor a cancel button. Enter, Esc and a
        // close request are tried in turn, and the dialog must outlast all three before Ignore
        // gives the answer.
        const int answer = ShowAndAct(
            [&](TMsgForm* form) {
                PressKey(form, Qt::Key_Return);
                PressKey(form, Qt::Key_Escape);
                form->close(); // a close request without a cancel button changes nothing
                stayedOpen = form->isVisible();
                Button(form, "Ignore")->click();
            },
            mbAbort | mbIgnore);
        QVERIFY(stayedOpen);
        QCOMPARE(answer, int(mrIgnore));
    }

    void closeRequestAnswersWithCancelButton()
    {
        // Closing the window counts as pressing the cancel button, so the caller gets mrCancel and
        // needs no separate case for a closed window.
        const int answer = ShowAndAct([](TMsgForm* form) { form->close(); }, mbOK | mbCancel);
        QCOMPARE(answer, int(mrCancel));
    }

    void buttonResults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("result");
        // Help closes the dialog like the other buttons and returns 1, with or without OK and
        // Cancel beside it.
        QTest::newRow("help alone") << int(mbHelp) << "Help" << 1;
        QTest::newRow("help beside ok and cancel") << int(mbHelp | mbOK | mbCancel) << "Help" << 1;
        QTest::newRow("abort") << 80 << "Abort" << int(mrAbort);
        QTest::newRow("retry") << int(mbRetry | mbCancel) << "Retry" << int(mrRetry);
        QTest::newRow("all") << 139 << "All" << int(mrAll);
        QTest::newRow("cancel of 139") << 139 << "Cancel" << int(mrCancel);
    }

    void buttonResults()
    {
        QFETCH(int, buttons);
        QFETCH(QString, pressed);
        QFETCH(int, result);
        const int answer = ShowAndAct(
            [&](TMsgForm* form) { Button(form, pressed.toLatin1().constData())->click(); },
            quint16(buttons));
        QCOMPARE(answer, result);
    }

    void secondCallKeepsOnlyItsOwnButtons()
    {
        // A QPointer turns null when its button is destroyed, so it can be tested later without
        // touching freed memory. Plain pointers could not tell a deleted button from a living one.
        QList<QPointer<QPushButton>> first;
        ShowAndAct(
            [&](TMsgForm* form) {
                for (QPushButton* b : ButtonsRightToLeft(form))
                    first << b;
                Button(form, "Yes")->click();
            },
            139);
        // Between calls the last buttons stay (hidden with the window).
        QCOMPARE(Names(ButtonsRightToLeft(MsgForm())), (QStringList{"Yes", "No", "Cancel", "All"}));

        QStringList second;
        // The second call must build its row from mask 12 alone. Esc then answers mrCancel, where
        // the first call's No would have given mrNo, so a leftover cancel button would show up in
        // the result too.
        const int answer = ShowAndAct(
            [&](TMsgForm* form) {
                second = Names(ButtonsRightToLeft(form));
                PressKey(form, Qt::Key_Escape);
            },
            12);
        QCOMPARE(answer, int(mrCancel));
        QCOMPARE(second, (QStringList{"OK", "Cancel"}));
        for (const QPointer<QPushButton>& old : first)
            QVERIFY(old.isNull());
    }

    void captions()
    {
        // Each call's kind and the caption it leaves; 5 and more keep the last one.
        const QList<QPair<int, QString>> calls = {
            {0, "Tessarin-32: Warning!"},
            {5, "Tessarin-32: Warning!"},
            {1, "Tessarin-32: Error!"},
            {255, "Tessarin-32: Error!"},
            {2, "Tessarin-32: Information."},
            {3, "Tessarin-32: Please confirm."},
            {4, "Tessarin-32"},
            {7, "Tessarin-32"},
            {2, "Tessarin-32: Information."},
        };
        for (const auto& [kind, caption] : calls) {
            QString shown;
            ShowAndAct(
                [&](TMsgForm* form) {
                    shown = form->windowTitle();
                    Button(form, "OK")->click();
                },
                mbOK, quint8(kind));
            QCOMPARE(shown, caption);
        }
    }

    void textsAndStatusStrip()
    {
        QString status, msg, comment;
        // Both calls below use the same reader, which overwrites the three locals; each set of
        // checks has to come before the next call.
        auto read = [&](TMsgForm* form) {
            status = form->findChild<QLabel*>(QStringLiteral("ErrorPanel"))->text();
            msg = form->findChild<QPlainTextEdit*>(QStringLiteral("MsgText"))->toPlainText();
            comment = form->findChild<QPlainTextEdit*>(QStringLiteral("CommentText"))->toPlainText();
            Button(form, "OK")->click();
        };
        // The text goes in with \r\n and is expected back with a single \n, so a Windows line end
        // must not turn into an extra empty line.
        ShowAndAct(read, mbOK, mkError, QStringLiteral("[2] ENOENT"),
                   QStringLiteral("File x is binary!\r\nNo action will be taken."),
                   QStringLiteral("The comment."));
        QCOMPARE(status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(msg, QStringLiteral("File x is binary!\nNo action will be taken."));
        QCOMPARE(comment, QStringLiteral("The comment."));

        // With no status text the strip falls back to the program's name and version line instead
        // of staying empty.
        ShowAndAct(read, mbOK, mkError, QString());
        QCOMPARE(status, QStringLiteral("Tessarin-32 NT/98 2.2"));
    }

    // The dialog grows to its texts with the fonts at hand, so that nothing
    // stops mid-sentence, yet stays within the screen; short texts keep the
    // designed size.
    void sizedToItsTexts_data()
    {
        // The design flag expects the size 327 by 147 to be kept, and the whole flag expects both
        // texts to fit without scrolling. Growing and still scrolling is right for just the last
        // row, whose 400 lines exceed the screen.
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("design");
        QTest::addColumn<bool>("whole");

        const QString attribute = QStringLiteral(
            "Tessarin-32 has encountered a file (/home/someone/projects/a rather long folder name/"
            "notes.txt) with a hidden, read-only or a system attribute. Choose Yes if you want to perform "
            "replacements in this file anyway, choose No if you don't. Choose Abort to interrupt all "
            "replacements including in this file. Choose All to avoid this prompt for the currently tagged "
            "files. You can remove this prompt permanently in the options.If you choose to continue, "
            "attribute of the file after the replacements will not change.");
        QTest::newRow("short") << "Done." << "A comment." << true << true;
        QTest::newRow("long comment") << "File has a hidden, read-only or a system attribute. Do you still "
                                         "want to continue?"
                                      << attribute << false << true;
        QTest::newRow("totals") << "Totals of the table:\r\n123456 occurrence(s) found,\r\n"
                                   "123000 string(s) replaced in 20000 file(s)."
                                << "These statistics are relevant of all recent replacements operations for the "
                                   "Replacements Grid. Use Clear Stats to reset all statistics information."
                                << false << true;
        QTest::newRow("more than a screen") << "Many lines" << QStringLiteral("line\n").repeated(400) << false
                                            << false;
    }
    void sizedToItsTexts()
    {
        QFETCH(QString, msg);
        QFETCH(QString, comment);
        QFETCH(bool, design);
        QFETCH(bool, whole);

        QSize client;
        QRect frame;
        // Zero is the passing value for a text that fits, so the start value of -1 keeps an action
        // that never ran from looking like success.
        int msgHidden = -1, commentHidden = -1;
        QList<QPushButton*> row;
        int panelWidth = 0;
        ShowAndAct(
            [&](TMsgForm* form) {
                // The size without decorations is compared with the design, while the frame with
                // decorations has to fit on the screen. The scroll bar's maximum is 0 when the
                // whole text is in view and positive when part of it is hidden.
                client = form->size();
                frame = form->frameGeometry();
                msgHidden = form->findChild<QPlainTextEdit*>(QStringLiteral("MsgText"))->verticalScrollBar()->maximum();
                commentHidden =
                    form->findChild<QPlainTextEdit*>(QStringLiteral("CommentText"))->verticalScrollBar()->maximum();
                row = ButtonsRightToLeft(form);
                panelWidth = form->findChild<QWidget*>(QStringLiteral("BtnPanel"))->width();
                Button(form, "No")->click();
            },
            mbYes | mbNo, mkConfirmation, QString(), msg, comment);

        if (design)
            QCOMPARE(client, QSize(327, 147));
        else
            QVERIFY(client.width() > 327 || client.height() > 147);
        QVERIFY2(ScreenArea().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(frame.x()).arg(frame.y())
                                                              .arg(frame.width()).arg(frame.height())));
        if (whole) {
            QCOMPARE(msgHidden, 0);
            QCOMPARE(commentHidden, 0);
        } else {
            QVERIFY(commentHidden > 0);
        }
        // The buttons keep their order and their place at the right edge.
        QCOMPARE(Names(row), (QStringList{"Yes", "No"}));
        QCOMPARE(row[0]->x(), panelWidth - (75 + 2));
    }

    // The texts can be selected and copied, but show no caret to type at.
    void readOnlyTextsHaveNoCaret()
    {
        // Qt shows a text cursor when text can be selected by keyboard, so that flag must be off
        // as well as the editing one. Selection by mouse has to stay on, or nothing could be
        // copied.
        for (const char* name : {"MsgText", "CommentText"}) {
            auto* memo = MsgForm()->findChild<QPlainTextEdit*>(QLatin1String(name));
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->cursorWidth(), 0);
            QVERIFY(!(memo->textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard)));
            QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
    }

    void isShowingOnlyWhileOpen()
    {
        // Fetching the instance makes sure that one exists, so the check after it proves that a
        // hidden dialog does not count as showing.
        MsgForm();
        QVERIFY(!IsShowing());
        bool during = false;
        ShowAndAct(
            [&](TMsgForm* form) {
                during = IsShowing();
                Button(form, "OK")->click();
            },
            mbOK);
        QVERIFY(during);
        QVERIFY(!IsShowing());
    }

    void f1OpensHelpWithDialogOpen()
    {
        // The temporary directory has to live until the end of the test, because the page in it is
        // deleted with it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString page = dir.filePath(QStringLiteral("index.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        file.close();
        SetHelpIndexPath(page);
        UrlCatcher catcher;
        // Qt passes each file URL given to openUrl to the catcher's slot "open", so no browser
        // starts and the address can be compared.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

        bool openAfterF1 = false;
        const int answer = ShowAndAct(
            [&](TMsgForm* form) {
                PressKey(form, Qt::Key_F1);
                // Help must not end the question or take its modality away. The Return that
                // follows shows that the dialog still takes keys, ending in mrYes.
                openAfterF1 = form->isVisible() && QApplication::activeModalWidget() == form;
                PressKey(form, Qt::Key_Return);
            },
            mbYes | mbNo);

        // The handler and the help path are global and the catcher is a local, so both are reset
        // before the checks; a failing check returns at once and would skip the reset.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetHelpIndexPath(QString());
        QVERIFY(openAfterF1);
        QCOMPARE(answer, int(mrYes));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
    }

    void centring_data()
    {
        QTest::addColumn<QRect>("mainWindow"); // empty: no main window
        QTest::addColumn<bool>("shiftOut");
        QTest::addColumn<bool>("heldAtRightEdge");

        // QRect::right() is x + width - 1. On a screen 1920 wide starting at 0, the main window's
        // x is 1919 - 150 = 1769, which leaves most of its 400 pixels outside.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("screen") << QRect() << false << false;
        QTest::newRow("main window") << QRect(100, 50, 401, 300) << false << false;
        // Centred over a main window that reaches past the right edge: held at
        // the edge unless windows may leave the screen.
        QTest::newRow("main window off the right edge")
            << QRect(screen.right() - 150, 40, 400, 300) << false << true;
        QTest::newRow("same, shift out on")
            << QRect(screen.right() - 150, 40, 400, 300) << true << false;
    }

    void centring()
    {
        QFETCH(QRect, mainWindow);
        QFETCH(bool, shiftOut);
        QFETCH(bool, heldAtRightEdge);
        SetKeepWindowsOnScreen(!shiftOut);
        QWidget main;
        // QRect() is null, with no width and no height, and stands for the case without a main
        // window; the dialog is then centred on the screen.
        if (!mainWindow.isNull()) {
            main.setGeometry(mainWindow);
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            SetMainWindow(&main);
        }
        QRect shown;
        ShowAndAct(
            [&](TMsgForm* form) {
                shown = form->frameGeometry();
                Button(form, "OK")->click();
            },
            mbOK);
        // The instance follows the main window; take it back before `main` goes.
        MsgForm()->setParent(nullptr, MsgForm()->windowFlags());
        SetMainWindow(nullptr);

        // Frames, decorations included; halves rounded towards zero.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect over = mainWindow.isNull() ? screen : main.frameGeometry();
        // For the main window at 100,50 sized 401 by 300 and a dialog of 327 by 147, both without
        // decorations, this gives 100 + 74 / 2 = 137 and 50 + 153 / 2 = 126. A dialog wider than
        // its main window gives a negative half, which also rounds towards zero: -27 / 2 is -13.
        QPoint expected(over.x() + (over.width() - shown.width()) / 2,
                        over.y() + (over.height() - shown.height()) / 2);
        // On a screen 1920 wide, a dialog of 327 centred over the window at 1769 would start at
        // 1805 and end past the edge, so it is held at 1920 - 327 = 1593.
        if (heldAtRightEdge)
            expected.setX(screen.x() + screen.width() - shown.width());
        QCOMPARE(shown.topLeft(), expected);
        if (!shiftOut)
            QVERIFY(screen.contains(shown));
        else
            QVERIFY(!screen.contains(shown));
    }

    void movedBeyondTheRightEdge_data()
    {
        QTest::addColumn<bool>("shiftOut");
        QTest::newRow("kept on screen") << false;
        QTest::newRow("shift out") << true;
    }

    void movedBeyondTheRightEdge()
    {
        QFETCH(bool, shiftOut);
        SetKeepWindowsOnScreen(!shiftOut);
        const QRect screen = ScreenArea(MsgForm());
        // Just 21 pixels of the dialog would remain on the screen here, so a held window has to
        // move far to the left and cannot pass by chance.
        const int wantedX = screen.right() - 20;
        bool settled = false;
        int x = 0;
        ShowAndAct(
            [&](TMsgForm* form) {
                form->move(wantedX, screen.y() + 10);
                const int expectedX = shiftOut ? wantedX : screen.x() + screen.width() - form->frameGeometry().width();
                // The window system and the correction may act after move() returns, so the
                // position is polled while events run. The last x is kept for the failure message.
                settled = QTest::qWaitFor([&] { return form->frameGeometry().x() == expectedX; });
                x = form->frameGeometry().x();
                Button(form, "OK")->click();
            },
            mbOK);
        QVERIFY2(settled, qPrintable(QStringLiteral("x is %1").arg(x)));
    }

    void questionAskedWhileOneIsOpen()
    {
        int inner = 0;
        QStringList outerButtonsAfter;
        const int outer = ShowAndAct(
            [&](TMsgForm* form) {
                // Queued before the inner ShowMsg, this runs inside that call's event loop, once
                // the inner dialog is the active modal widget.
                QTimer::singleShot(0, [] {
                    auto* nested = qobject_cast<TMsgForm*>(QApplication::activeModalWidget());
                    // A question asked while the shared dialog is open gets an instance of its
                    // own. The comparison with MsgForm() keeps the click from landing on the outer
                    // dialog.
                    if (nested && nested != MsgForm())
                        Button(nested, "Retry")->click();
                });
                inner = ShowMsg(QStringLiteral("inner"), QString(), mkError, mbRetry | mbCancel);
                // The inner call had other buttons, Retry and Cancel; the outer row must still be
                // Yes and No, and its answer must still reach the outer caller.
                outerButtonsAfter = Names(ButtonsRightToLeft(form));
                Button(form, "No")->click();
            },
            mbYes | mbNo);
        QCOMPARE(inner, int(mrRetry));
        QCOMPARE(outerButtonsAfter, (QStringList{"Yes", "No"}));
        QCOMPARE(outer, int(mrNo));
    }
};

int main(int argc, char* argv[])
{
    // Nothing here may reach the user's own settings.
    QTemporaryDir config;
    // Set before the QApplication exists, so that nothing started by it can read the real path
    // first. The directory is declared ahead of the application and is therefore removed after it.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestMsgForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_msgform.moc"
