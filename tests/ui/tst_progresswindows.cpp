/*
 * Checks the two windows that show long work: a modal one that polls a tag tree until it is idle,
 * and a wait window that a thread brings up after a delay. The tests steer the first by setting
 * the tree's flags and the second by moving a fake clock, so they need not sit through the real
 * delay. Counters of clock checks and blocked checks prove that the thread has really looked
 * before a test concludes that nothing was shown. Settings, the main window and the screen rule
 * are global, so they are set up and put back around each test.
 */
#include "TempSettings.h"

#include "settings/Options.h"
#include "selection/TagTree.h"
#include "system/MessageKinds.h"
#include "ui/dialogs/MsgForm.h"
#include "ui/dialogs/StatusForm.h"
#include "ui/dialogs/WaitWindow.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace tess;
using namespace std::chrono_literals;

namespace {

// A time of day the test moves by hand; read by the wait thread.
class FakeClock {
public:
    // Kept as milliseconds since midnight because an int fits in an atomic, so the wait thread can
    // read it without a lock while the test writes. Noon is 43,200,000.
    explicit FakeClock(QTime start) : m_msecs(start.msecsSinceStartOfDay()) {}
    void Set(QTime time) { m_msecs = time.msecsSinceStartOfDay(); }
    TWorking::Clock Fn()
    {
        // The function holds a pointer to this clock, not a copy of the time, so later calls to
        // Set reach it. The clock must outlive the TWorking that uses it, which is why tests
        // declare the clock first.
        return [this] { return QTime::fromMSecsSinceStartOfDay(m_msecs); };
    }

private:
    std::atomic<int> m_msecs;
};

QTimer* StatTimer(TStatusForm& form)
{
    return form.findChild<QTimer*>(QStringLiteral("StatTimer"));
}

} // namespace

// The wait window tests look at thread state through QTRY macros, which keep running the event
// loop; the window can appear only while this thread handles events.
class TestProgressWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempSettings> m_settings;

private Q_SLOTS:
    void init()
    {
        SetKeepWindowsOnScreen(true);
        m_settings = std::make_unique<test::TempSettings>();
    }

    void cleanup()
    {
        // This runs after failed tests too, so a test that returned early cannot pass its main
        // window, settings or screen rule on to the next one.
        SetMainWindow(nullptr);
        m_settings.reset();
        SetKeepWindowsOnScreen(true);
        // A wait window left behind fails the test that left it instead of blocking the window of
        // a later one.
        QCOMPARE(TWorking::ShownCount(), 0);
    }

    // ---- The working window

    void workingWindowLooksAsDesigned()
    {
        TTagTree tree;
        TStatusForm form(tree);
        QCOMPARE(form.size(), QSize(381, 56));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->pos(), QPoint(6, 6));
        QCOMPARE(label->text(), QStringLiteral("Tessarin-32 is working ..."));
        auto* cancel = form.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        QVERIFY(cancel);
        QCOMPARE(cancel->geometry(), QRect(302, 28, 75, 25));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(StatTimer(form)->interval(), 100);
        // The timer must not run before the window is shown; otherwise an idle tree could close a
        // window that nobody has opened yet.
        QVERIFY(!StatTimer(form)->isActive());

        form.SetWorkingText(QStringLiteral("Adding x.txt"));
        QCOMPARE(label->text(), QStringLiteral("Adding x.txt"));
    }

    void workingWindowClosesOnceTheTreeIsIdle()
    {
        TTagTree tree;
        tree.idle = false;
        TStatusForm form(tree);
        int ticks = 0;
        bool visibleWhileBusy = true;
        // Slots run in the order they were connected, and the window connected its own in the
        // constructor. On tick 3 its check has already passed when this handler sets idle, so tick
        // 4 is the one that closes it.
        connect(StatTimer(form), &QTimer::timeout, &form, [&] {
            // The window runs this check after its own one.
            ++ticks;
            if (!tree.idle)
                visibleWhileBusy = visibleWhileBusy && form.isVisible();
            if (ticks == 3)
                tree.idle = true;
        });
        QTimer::singleShot(10s, &form, [&form] { form.done(-1); }); // only if the window never closes
        // The fallback's -1 differs from Accepted, so a window that never closes by itself fails
        // here instead of hanging the run.
        const int result = form.exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(visibleWhileBusy);
        // Closed by the first tick after the tree became idle (which still
        // reaches this test's handler).
        QCOMPARE(ticks, 4);
        QVERIFY(!form.isVisible());
        QVERIFY(!StatTimer(form)->isActive());
    }

    void cancelAsksTheTreeToStop_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelAsksTheTreeToStop()
    {
        QFETCH(bool, escape);
        TTagTree tree;
        tree.idle = false;
        TStatusForm form(tree);
        bool openAfterCancel = false;
        // Runs inside exec(). Esc would normally reject a QDialog at once; here it has to act like
        // the button, set the tree's cancel flag and leave the window open.
        QTimer::singleShot(0, &form, [&] {
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            // Cancel only asks; the window waits for the collectors to end.
            openAfterCancel = form.isVisible();
            tree.idle = true;
        });
        QTimer::singleShot(10s, &form, [&form] { form.done(-1); });
        // The result is Accepted even after Cancel, because the timer closes the window once the
        // tree is idle. Whether the work was cancelled is read from the tree.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(tree.cancel);
        QVERIFY(openAfterCancel);
    }

    void workingWindowCentresOverTheMainWindow()
    {
        QWidget main;
        main.setGeometry(40, 30, 600, 400);
        SetMainWindow(&main);
        TTagTree tree;
        TStatusForm form(tree);
        form.show();
        // Neither window has decorations: the main one is never shown and the form is frameless.
        // The result is 40 + 219 / 2 = 149 and 30 + 344 / 2 = 202.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(40 + (600 - 381) / 2, 30 + (400 - 56) / 2));
        QVERIFY(StatTimer(form)->isActive());
        form.hide();
    }

    void workingWindowStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("shiftOut");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("kept inside") << false << QPoint(0, 0);
        QTest::newRow("shift out") << true << QPoint(-50, -20);
    }

    void workingWindowStaysOnTheScreen()
    {
        QFETCH(bool, shiftOut);
        QFETCH(QPoint, expected);
        SetKeepWindowsOnScreen(!shiftOut);
        TTagTree tree;
        TStatusForm form(tree);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(-50, -20);
        // The move back onto the screen may follow in a later event, so the position is polled
        // instead of read once.
        QTRY_COMPARE(form.frameGeometry().topLeft(), expected);
        form.hide();
    }

    // ---- The wait window

    void showTimeWrapsAtMidnight_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("showTime");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("reached");
        // The limit itself counts as reached: one millisecond before 12:00:03 is too early, and
        // 12:00:03 exactly is on time.
        QTest::newRow("noon, too early") << QTime(12, 0, 0) << QTime(12, 0, 3) << QTime(12, 0, 2, 999) << false;
        QTest::newRow("noon, on time") << QTime(12, 0, 0) << QTime(12, 0, 3) << QTime(12, 0, 3) << true;
        QTest::newRow("carry into the hour") << QTime(9, 59, 58, 500) << QTime(10, 0, 1, 500)
                                             << QTime(10, 0, 1) << false;
        // The time of day wraps, the date is not looked at: a start just
        // before midnight may show at once.
        QTest::newRow("before midnight") << QTime(23, 59, 58) << QTime(0, 0, 1) << QTime(23, 59, 58) << true;
        // 23:59:58 plus 3 seconds wraps to 00:00:01. Once the clock has passed midnight,
        // 00:00:00.5 is again earlier than that, so the window has to wait.
        QTest::newRow("after midnight") << QTime(23, 59, 58) << QTime(0, 0, 1) << QTime(0, 0, 0, 500) << false;
    }

    void showTimeWrapsAtMidnight()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, showTime);
        QFETCH(QTime, now);
        QFETCH(bool, reached);
        QCOMPARE(TWorking::ShowTime(start, 3000ms), showTime);
        QCOMPARE(TWorking::ShowTimeReached(now, showTime), reached);
    }

    void waitWindowAppearsOnlyAfterTheDelay()
    {
        FakeClock clock(QTime(12, 0, 0));
        auto working = std::make_unique<TWorking>(3000ms, clock.Fn());
        WaitIndicator& wait = *working;
        // No window exists yet. The text and the value have to be remembered and applied when it
        // is made, as the checks further down confirm.
        wait.SetText(QStringLiteral("Loading..."));
        wait.SetProgress(40);

        QTRY_VERIFY(working->ClockChecks() >= 3);
        clock.Set(QTime(12, 0, 2, 999));
        const int checks = working->ClockChecks();
        // A check already under way may still have read the old time, so several more are awaited
        // before the absence of a window means anything.
        QTRY_VERIFY(working->ClockChecks() >= checks + 3);
        QVERIFY(!working->Window());
        QCOMPARE(TWorking::ShownCount(), 0);

        clock.Set(QTime(12, 0, 3));
        QTRY_VERIFY(working->WindowShown());
        QCOMPARE(TWorking::ShownCount(), 1);
        TWaitForm* window = working->Window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessarin-32"));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window->Label()->text(), QStringLiteral("Loading..."));
        QCOMPARE(window->Bar()->value(), 40);

        // Built from the sizes of a label and a progress bar.
        QCOMPARE(window->size(), QSize(170, 79));
        QCOMPARE(window->Label()->geometry(), QRect(10, 5, 150, 20));
        QCOMPARE(window->Bar()->geometry(), QRect(10, 48, 150, 8));

        wait.SetText(QStringLiteral("Reading rows"));
        wait.SetProgress(75);
        QCOMPARE(window->Label()->text(), QStringLiteral("Reading rows"));
        QCOMPARE(window->Bar()->value(), 75);

        // Stop has to destroy the window before it returns, which the QPointer shows by turning
        // null. The thread may end a little later, so its finish is polled.
        const QPointer<TWaitForm> gone(window);
        wait.Stop();
        QVERIFY(!gone);
        QCOMPARE(TWorking::ShownCount(), 0);
        QTRY_VERIFY(working->isFinished());
    }

    void quickWorkShowsNothing()
    {
        auto working = std::make_unique<TWorking>(); // the real clock and delay
        // Waiting for one clock check makes sure the thread was really running when it is stopped,
        // and not merely stopped before it began.
        QTRY_VERIFY(working->ClockChecks() >= 1);
        working->Stop();
        QTRY_VERIFY(working->isFinished());
        QVERIFY(!working->Window());
        QCOMPARE(TWorking::ShownCount(), 0);
    }

    void startedJustBeforeMidnightShowsAtOnce()
    {
        FakeClock clock(QTime(23, 59, 58));
        TWorking working(3000ms, clock.Fn());
        // The clock is never moved, yet the window comes: 23:59:58 is later in the day than the
        // wrapped show time 00:00:01.
        QTRY_VERIFY(working.WindowShown());
        QCOMPARE(working.ShowTimeOfDay(), QTime(0, 0, 1));
    }

    void neverOverTheMessageDialog()
    {
        std::unique_ptr<TWorking> working;
        // Both flags start at the failing value, so the test cannot pass if the timer's code never
        // runs.
        bool shownUnderDialog = true;
        bool blockedUnderDialog = false;
        QTimer::singleShot(0, MsgForm(), [&] {
            // With no delay, the open dialog is the one thing that can hold the window back. The
            // object is declared outside the lambda so that it lives on after the dialog closes.
            working = std::make_unique<TWorking>(0ms);
            blockedUnderDialog = QTest::qWaitFor([&] { return working->BlockedChecks() >= 2; }, 10000);
            shownUnderDialog = working->WindowShown();
            MsgForm()->done(mrOk);
        });
        ShowMsg(QStringLiteral("An error"), QStringLiteral("while loading"), mkError, mbOK);
        QVERIFY(blockedUnderDialog);
        QVERIFY(!shownUnderDialog);
        // Once the dialog is gone the window comes.
        QTRY_VERIFY(working->WindowShown());
        working->Stop();
    }

    void neverTwoAtOnce()
    {
        auto first = std::make_unique<TWorking>(0ms);
        QTRY_VERIFY(first->WindowShown());
        auto second = std::make_unique<TWorking>(0ms);
        // The second delay is over at once, so these blocked checks come from the first window
        // being shown. Two of them prove that the thread keeps trying instead of giving up.
        QTRY_VERIFY(second->BlockedChecks() >= 2);
        QVERIFY(!second->WindowShown());
        QCOMPARE(TWorking::ShownCount(), 1);

        first.reset(); // the end of the object stops it
        // The second window appears by itself as soon as the first is gone, without a new start,
        // and the count stays at one throughout the change.
        QTRY_VERIFY(second->WindowShown());
        QCOMPARE(TWorking::ShownCount(), 1);
        second->Stop();
        QCOMPARE(TWorking::ShownCount(), 0);
    }
};

QTEST_MAIN(TestProgressWindows)
#include "tst_progresswindows.moc"
