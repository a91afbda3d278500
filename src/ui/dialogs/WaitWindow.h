#pragma once

#include "system/Host.h"

#include <QPointer>
#include <QThread>
#include <QTime>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;

namespace tess {

// The wait window: a label and a progress bar, on top of everything,
// centred on the screen.
class TWaitForm : public QWidget {
    Q_OBJECT

public:
    explicit TWaitForm(const QString& text, int position);

    void SetText(const QString& text);
    void SetPosition(int position);
    QLabel* Label() const { return m_label; }
    QProgressBar* Bar() const { return m_bar; }

    // The sizes the window is built from (the platform's defaults of a
    // label and a progress bar).
    static constexpr int kBarWidth = 150;
    static constexpr int kBarHeight = 16;
    static constexpr int kLabelHeight = 13;

private:
    QLabel* m_label{};
    QProgressBar* m_bar{};
};

// The delayed wait window of a slow save or load. A background thread waits
// for the show time (start + delay, as a time of day), then until no message
// dialog and no other wait window is showing, and has the window made and
// shown on the user-interface thread; Stop (or the end of the object) takes
// it away. Windows are made and touched on the user-interface thread only:
// the thread hands each such step over and waits for it. Create, use and
// destroy on the user-interface thread.
class TWorking : public QThread, public WaitIndicator {
    Q_OBJECT

public:
    using Clock = std::function<QTime()>;

    static constexpr std::chrono::milliseconds kDefaultDelay{3000};
    static constexpr const char* kInitialText = "Please wait...";

    // Starts the thread at once. The clock gives the time of day (tests
    // give their own).
    explicit TWorking(std::chrono::milliseconds delay = kDefaultDelay, Clock clock = {});
    // Stops and waits for the thread.
    ~TWorking() override;

    // WaitIndicator
    void SetText(const QString& text) override;
    void SetProgress(int percent) override;
    void Stop() override;

    // The time of day the window may appear: start + delay, wrapping at
    // midnight; the date plays no part.
    static QTime ShowTime(const QTime& start, std::chrono::milliseconds delay);
    // Whether the show time has come: the time of day is not earlier than it.
    static bool ShowTimeReached(const QTime& now, const QTime& showTime);

    // Wait windows on the screen, program-wide.
    static int ShownCount() { return s_shown; }

    QTime ShowTimeOfDay() const { return m_showTime; }
    QString Text() const { return m_text; }
    int Position() const { return m_position; }
    // The window, while it exists (made, and maybe not shown yet).
    TWaitForm* Window() const { return m_window; }
    bool WindowShown() const { return m_shown; }
    // How often the thread has looked at the clock, and found the screen
    // taken by another window (for tests that show nothing happens).
    int ClockChecks() const { return m_clockChecks; }
    int BlockedChecks() const { return m_blockedChecks; }

protected:
    void run() override;

private:
    // Runs step on the user-interface thread and waits for it; false when
    // the wait ended with Stop instead.
    bool OnUiThread(const std::function<void()>& step);
    // Sleeps for up to the time, waking at once on Stop; true when stopped.
    bool SleepUnlessStopped(std::chrono::milliseconds time);
    bool Blocked() const;
    void MakeWindow();
    bool ShowWindow();

    Clock m_clock;
    QTime m_showTime;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_windowMade{false};
    // Read and written on the user-interface thread only.
    QString m_text{QString::fromLatin1(kInitialText)};
    int m_position{0};
    QPointer<TWaitForm> m_window;
    bool m_shown{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    quint64 m_stepsDone{0}; // handed-over steps that have run (guarded)
    std::atomic<int> m_clockChecks{0};
    std::atomic<int> m_blockedChecks{0};

    static std::atomic<int> s_shown; // changed on the user-interface thread
};

} // namespace tess
