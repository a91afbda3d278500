/*
 * Exercises the replacement prompt on a live QApplication. ShowConfirmation blocks until it is
 * answered, so AskAndAct queues the test's action on a zero timer before calling it; the action
 * captures widget state or answers the prompt while it shows, and the comparisons run afterwards
 * on the captured values. The layout, screen and cursor tests show the form directly instead.
 * Geometry is kept in options that init() deletes before a test starts, and main() points the
 * settings at a temporary directory before the application exists.
 */
#include "settings/Options.h"
#include "settings/Registry.h"
#include "system/MessageKinds.h"
#include "ui/dialogs/ReplaceForm.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tess;

namespace {

const QString kHidden = QStringLiteral("hidden");
// The order is height, width, top, left; storedGeometry() pairs these names by index with the
// values of its data rows, so both lists must change together.
const QStringList kGeometryNames{"rform-height", "rform-width", "rform-top", "rform-left"};

// A copy of what a memo held while the prompt was showing, so it can be compared after the prompt
// has closed. The -1 defaults match no real position: if the action never ran, a row that expects
// 0 still fails.
struct MemoState {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;
    bool selectionVisible = false;
};

// Takes the selection from the memo's own cursor. Visibility is judged by the caret rectangle
// alone, which is in viewport coordinates, so a selection counts as visible when the end that
// holds the caret is.
MemoState ReadMemo(QPlainTextEdit* memo)
{
    const QTextCursor cursor = memo->textCursor();
    const QRect start = memo->cursorRect(cursor);
    return {memo->toPlainText(), cursor.selectionStart(), cursor.selectionEnd(),
            memo->viewport()->rect().intersects(start)};
}

// Asks `form` with the six texts; `action` runs on the showing prompt and
// must answer it (an unanswered prompt closes with -1).
int AskAndAct(TReplaceForm& form, const std::function<void(TReplaceForm&)>& action,
              const QByteArrayList& texts = {"before ", "cat", " after", "before ", "dog", " after"})
{
    // Queued before ShowConfirmation starts its event loop, so it fires inside that loop. The form
    // is also the timer's context object, which drops the call if the form is gone.
    QTimer::singleShot(0, &form, [&form, action] {
        if (!QTest::qWaitForWindowExposed(&form)) {
            // A window that never shows would leave ShowConfirmation waiting forever; closing with
            // -1 turns that into a failed comparison.
            form.done(-1);
            return;
        }
        action(form);
        // The check matters: calling done(-1) on a prompt the action has already answered could
        // replace its result.
        if (form.isVisible())
            form.done(-1);
    });
    // The list must hold six entries: text before, occurrence and text after for the upper memo,
    // then the same three for the lower one.
    return form.ShowConfirmation(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
}

// Sends the key where a real key press would go, so Enter reaches a focused button first. The form
// itself gets it when no widget has the focus.
void PressKey(TReplaceForm& form, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &form, key);
}

// A destroyed form leaves its size and position in the options, which would otherwise shape the
// form of the next test. The path is put together by hand from the options key, the section that
// kHidden names and the value name.
void ClearStoredGeometry()
{
    for (const QString& name : kGeometryNames)
        RegDeleteTree(QLatin1String(kOptionsKey) + QStringLiteral("\\hidden\\") + name);
}

} // namespace

// A slot whose name ends in _data fills the rows for the slot it is named after. Qt Test runs that
// slot once per row and calls init() before each run, so rows don't see each other's settings.
class TestReplaceForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The setting outlives a form, and keptOnScreen() switches it off for one of its rows.
        SetKeepWindowsOnScreen(true);
        ClearStoredGeometry();
    }

    // Expected positions count characters of the memo's document, not bytes of the input: a CR LF
    // pair is one position, and so is a multi-byte UTF-8 letter.
    void memoSelections_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<int>("fromStart");
        QTest::addColumn<int>("fromEnd");
        QTest::addColumn<QString>("toText");
        QTest::addColumn<int>("toStart");
        QTest::addColumn<int>("toEnd");

        QTest::newRow("occurrence at the very start")
            << QByteArrayList{"", "cat", " sat", "", "tiger", " sat"}
            << "cat sat" << 0 << 3 << "tiger sat" << 0 << 5;
        // "one\r\nthe " is 9 bytes but 8 document positions, so the occurrence runs from 8 to 11.
        QTest::newRow("middle, CR LF lines")
            << QByteArrayList{"one\r\nthe ", "cat", "\r\nend", "one\r\nthe ", "dog", "\r\nend"}
            << "one\nthe cat\nend" << 8 << 11 << "one\nthe dog\nend" << 8 << 11;
        // The 10 bytes before the occurrence decode to 7 characters; the two-byte replacement is
        // one character, hence 7 to 8 on both sides.
        QTest::newRow("multi-byte characters before")
            << QByteArrayList{"caf\xc3\xa9 \xe2\x82\xac ", "x", "!", "caf\xc3\xa9 \xe2\x82\xac ", "\xc3\xbc", "!"}
            << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac x!") << 7 << 8
            << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xc3\xbc!") << 7 << 8;
        // The pair is cut between its two bytes. In the upper memo the selection covers the line
        // break, 1 to 2; in the lower one the CR left alone still shows as a break and the empty
        // replacement is a bare caret at 2.
        QTest::newRow("occurrence is the LF of a CR LF")
            << QByteArrayList{"a\r", "\n", "b", "a\r", "", "b"}
            << "a\nb" << 1 << 2 << "a\nb" << 2 << 2;
        QTest::newRow("occurrence at the very end, empty replacement")
            << QByteArrayList{"abc ", "def", "", "abc ", "", ""}
            << "abc def" << 4 << 7 << "abc " << 4 << 4;
    }

    void memoSelections()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(QString, fromText);
        QFETCH(int, fromStart);
        QFETCH(int, fromEnd);
        QFETCH(QString, toText);
        QFETCH(int, toStart);
        QFETCH(int, toEnd);

        TReplaceForm form;
        MemoState from, to;
        const int answer = AskAndAct(
            form,
            [&](TReplaceForm& f) {
                // The memos are read before the key closes the prompt. The comparisons stay
                // outside the lambda because a failing QCOMPARE returns just from the function it
                // stands in.
                from = ReadMemo(f.findChild<QPlainTextEdit*>(QStringLiteral("FromStrings")));
                to = ReadMemo(f.findChild<QPlainTextEdit*>(QStringLiteral("ToStrings")));
                PressKey(f, Qt::Key_Return);
            },
            texts);
        QCOMPARE(answer, int(crYes));
        QCOMPARE(from.text, fromText);
        QCOMPARE(from.selectionStart, fromStart);
        QCOMPARE(from.selectionEnd, fromEnd);
        QCOMPARE(to.text, toText);
        QCOMPARE(to.selectionStart, toStart);
        QCOMPARE(to.selectionEnd, toEnd);
    }

    void longContextScrollsTheOccurrenceIntoView()
    {
        QByteArray before;
        // With 400 lines before and after the occurrence, neither the top nor the bottom of the
        // text shows it; the memo has to scroll to the selection itself.
        for (int i = 0; i < 400; ++i)
            before += "line " + QByteArray::number(i) + "\r\n";
        TReplaceForm form;
        MemoState from, to;
        AskAndAct(
            form,
            [&](TReplaceForm& f) {
                from = ReadMemo(f.findChild<QPlainTextEdit*>(QStringLiteral("FromStrings")));
                to = ReadMemo(f.findChild<QPlainTextEdit*>(QStringLiteral("ToStrings")));
                PressKey(f, Qt::Key_Escape);
            },
            {before, "cat", before, before, "dog", before});
        QVERIFY(from.selectionVisible);
        QVERIFY(to.selectionVisible);
    }

    // Results are written as plain numbers, so a renumbered constant fails here even though a
    // comparison with its own name would still pass.
    void answers_data()
    {
        QTest::addColumn<QString>("button");
        // The six captions underline six different letters (y, n, e, o, a, l), so no two buttons
        // compete for one Alt shortcut.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("Yes") << "Yes" << "&Yes" << "GroupBox1" << 6;
        QTest::newRow("No") << "No" << "&No" << "GroupBox1" << 7;
        QTest::newRow("YesAll") << "YesAll" << "Y&es to all" << "GroupBox1" << 10002;
        QTest::newRow("NoAll") << "NoAll" << "N&o to all" << "GroupBox1" << 10003;
        QTest::newRow("AllYesAll") << "AllYesAll" << "Yes to &all" << "GroupBox2" << 10000;
        QTest::newRow("AllNoAll") << "AllNoAll" << "No to al&l" << "GroupBox2" << 10001;
        // clang-format on
    }

    void answers()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        QFETCH(int, result);
        TReplaceForm form;
        // Looking the button up through its group box also proves that it sits in that box.
        QPushButton* pressed = form.findChild<QGroupBox*>(group)->findChild<QPushButton*>(button);
        QVERIFY(pressed);
        QCOMPARE(pressed->text(), caption);
        QCOMPARE(AskAndAct(form, [&](TReplaceForm&) { pressed->click(); }), result);
    }

    void keysAndCaptions()
    {
        TReplaceForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tessarin-32: Please confirm the replacement:"));
        QCOMPARE(form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
                 QStringLiteral(" this file: "));
        QCOMPARE(form.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->title(),
                 QStringLiteral(" all files: "));
        // The same form is asked several times in a row, so an answer left over from one prompt
        // would show up in the next comparison.
        QCOMPARE(AskAndAct(form, [](TReplaceForm& f) { PressKey(f, Qt::Key_Return); }), int(crYes));
        QCOMPARE(AskAndAct(form, [](TReplaceForm& f) { PressKey(f, Qt::Key_Escape); }), int(crNo));
        // Closing the window without choosing a button counts as a plain no, the same as Escape.
        QCOMPARE(AskAndAct(form, [](TReplaceForm& f) { f.close(); }), int(crNo));
        // Enter on a focused button answers with that button.
        QCOMPARE(AskAndAct(form,
                           [](TReplaceForm& f) {
                               f.findChild<QPushButton*>(QStringLiteral("NoAll"))->setFocus();
                               PressKey(f, Qt::Key_Return);
                           }),
                 int(crNoToAllInFile));
    }

    void statusLine()
    {
        TReplaceForm form;
        // Set before the prompt opens; the text has to survive the showing and is read while the
        // prompt is up.
        form.SetStatusText(QStringLiteral("/home/u/a file.txt"));
        QString shown;
        AskAndAct(form, [&](TReplaceForm& f) {
            shown = f.findChild<QStatusBar*>(QStringLiteral("Status"))
                        ->findChild<QLabel*>(QStringLiteral("StatusText"))
                        ->text();
            PressKey(f, Qt::Key_Escape);
        });
        QCOMPARE(shown, QStringLiteral("/home/u/a file.txt"));
    }

    void layoutOnResize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design") << QSize(486, 206);
        // An odd remainder loses a pixel in the division: if group box and status bar took 100,
        // each memo would get (401 - 100) / 2 = 150 with one pixel over. The memos must still be
        // equal and the boxes follow directly below them.
        QTest::newRow("larger, odd height") << QSize(640, 401);
    }

    void layoutOnResize()
    {
        QFETCH(QSize, size);
        TReplaceForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Measured before the resize, because the right-hand box keeps its width and the left one
        // takes the rest.
        const int group2Width = form.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->width();
        // Room enough on the screen for the size asked.
        form.move(ScreenArea(&form).topLeft());
        // The window system may move a window after the call has returned, so the position is
        // polled; the same goes for the size below.
        QTRY_COMPARE(form.frameGeometry().topLeft(), ScreenArea(&form).topLeft());
        form.resize(size);
        QTRY_COMPARE(form.size(), size);

        const QRect from = form.findChild<QPlainTextEdit*>(QStringLiteral("FromStrings"))->geometry();
        const QRect to = form.findChild<QPlainTextEdit*>(QStringLiteral("ToStrings"))->geometry();
        const QRect g1 = form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->geometry();
        const QRect g2 = form.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->geometry();
        const QRect status = form.findChild<QStatusBar*>(QStringLiteral("Status"))->geometry();

        QCOMPARE(from.topLeft(), QPoint(0, 0));
        QCOMPARE(from.width(), size.width());
        QCOMPARE(to.width(), size.width());
        // QRect::bottom() is the last row inside the rectangle, so the next widget starts at
        // bottom() + 1 and the last row of the form is height - 1.
        QCOMPARE(to.top(), from.bottom() + 1);
        QCOMPARE(from.height(), to.height());
        QCOMPARE(from.height(), (size.height() - g1.height() - status.height()) / 2);
        QCOMPARE(g1.top(), to.bottom() + 1);
        QCOMPARE(g2.top(), to.bottom() + 1);
        QCOMPARE(g2.width(), group2Width);
        QCOMPARE(g2.right(), size.width() - 1);
        QCOMPARE(g1.left(), 0);
        QCOMPARE(g1.width(), size.width() - group2Width);
        QCOMPARE(status.bottom(), size.height() - 1);
        form.hide();
    }

    void storedGeometry_data()
    {
        // Stored height, width, top, left (QVariant() = not stored).
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pos"); // (-1, -1): centred

        QTest::newRow("first run") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}
                                   << QSize(486, 206) << QPoint(-1, -1);
        // Mind the order: height 300 and width 520 become QSize(520, 300), top 40 and left 30
        // become QPoint(30, 40).
        QTest::newRow("all stored") << QVariantList{300, 520, 40, 30} << QSize(520, 300)
                                    << QPoint(30, 40);
        QTest::newRow("below the minimum is raised")
            << QVariantList{100, 200, 10, 20} << QSize(486, 206) << QPoint(20, 10);
        QTest::newRow("zero and negative are not applied")
            << QVariantList{0, -5, 0, -1} << QSize(486, 206) << QPoint(-1, -1);
        // The four values are judged separately: the bad height falls back to 206 and the bad top
        // to centring, while width 500 and left 50 still apply.
        QTest::newRow("unreadable counts as 0")
            << QVariantList{QStringLiteral("abc"), 500, QStringLiteral("x"), 50} << QSize(500, 206)
            << QPoint(50, -1);
    }

    void storedGeometry()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QSize, size);
        QFETCH(QPoint, pos);
        for (int i = 0; i < kGeometryNames.size(); ++i) {
            // An invalid QVariant leaves the option unwritten; init() has deleted it, so the form
            // finds nothing stored.
            if (stored[i].isValid())
                WriteOption(kHidden, kGeometryNames[i], stored[i]);
        }

        // Held by pointer so that the test can destroy the form midway and then read what it
        // stored. It is never shown: the geometry must be in place after construction.
        auto form = std::make_unique<TReplaceForm>();
        QCOMPARE(form->size(), size);
        QCOMPARE(form->minimumSize(), QSize(486, 206));
        const QPoint centred = CentredPosition(form->frameGeometry().size());
        // A negative coordinate stands for centring on that axis alone.
        QCOMPARE(form->pos(), QPoint(pos.x() < 0 ? centred.x() : pos.x(),
                                     pos.y() < 0 ? centred.y() : pos.y()));

        // Whatever it was given, the prompt writes back where it is at the end.
        form->resize(560, 260);
        form->move(70, 60);
        form.reset();
        QCOMPARE(ReadOptionValue(kHidden, QStringLiteral("rform-height")), QVariant(260));
        QCOMPARE(ReadOptionValue(kHidden, QStringLiteral("rform-width")), QVariant(560));
        QCOMPARE(ReadOptionValue(kHidden, QStringLiteral("rform-top")), QVariant(60));
        QCOMPARE(ReadOptionValue(kHidden, QStringLiteral("rform-left")), QVariant(70));
    }

    void keptOnScreen_data()
    {
        QTest::addColumn<bool>("shiftOut");
        QTest::newRow("kept on screen") << false;
        QTest::newRow("shift out") << true;
    }

    void keptOnScreen()
    {
        QFETCH(bool, shiftOut);
        SetKeepWindowsOnScreen(!shiftOut);
        TReplaceForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = ScreenArea(&form);

        // Dragged partly off the right and bottom edges.
        form.move(screen.right() - 100, screen.bottom() - 50);
        if (shiftOut) {
            QTRY_COMPARE(form.frameGeometry().topLeft(),
                         QPoint(screen.right() - 100, screen.bottom() - 50));
        } else {
            // A window pushed over an edge is moved back whole, not shrunk, so its size must still
            // be the initial one.
            QTRY_VERIFY(screen.contains(form.frameGeometry()));
            QCOMPARE(form.size(), QSize(486, 206));
        }

        // Made taller than the room below it: cut at the bottom edge.
        form.move(screen.left() + 10, screen.top() + 200);
        // The move has to be complete before the resize, or the cut would be computed from the old
        // place.
        QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(screen.left() + 10, screen.top() + 200));
        // Starting 200 below the top, this height overshoots the screen by 100: on a screen 800
        // high, 200 + 700 = 900.
        form.resize(500, screen.height() - 100);
        if (shiftOut) {
            QTRY_COMPARE(form.height(), screen.height() - 100);
        } else {
            // Here the window keeps its top and loses height, unlike the drag above.
            QTRY_COMPARE(form.frameGeometry().bottom(), screen.bottom());
            QCOMPARE(form.frameGeometry().top(), screen.top() + 200);
        }
        form.hide();
    }

    void mouseOverResetsBusyCursor()
    {
        TReplaceForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("FromStrings"));
        QTest::mouseMove(memo->viewport(), QPoint(5, 5));
        // A second, different point guarantees a real movement even if the pointer already was at
        // the first one.
        QTest::mouseMove(memo->viewport(), QPoint(20, 10));
        const bool arrow = QTest::qWaitFor([] {
            return QGuiApplication::overrideCursor()->shape() == Qt::ArrowCursor;
        });
        // Restored before the checks, since a failing QVERIFY returns at once and would leave the
        // wait cursor on for later tests.
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(arrow);
        // One cursor was set and one restored. Anything left means that the form stacked a second
        // cursor instead of changing the existing one.
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

int main(int argc, char* argv[])
{
    // The geometry goes to a settings file of this run only.
    QTemporaryDir config;
    // Has to run before anything opens the settings, which is why there is a main() here rather
    // than QTEST_MAIN. The directory is declared first and so is removed last, after the
    // application.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestReplaceForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replaceform.moc"
