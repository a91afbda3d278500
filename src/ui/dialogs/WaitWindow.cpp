#include "ui/dialogs/WaitWindow.h"

#include "ui/dialogs/MsgForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <memory>

namespace tess {

using namespace std::chrono_literals;

std::atomic<int> TWorking::s_shown{0};

// ---------------------------------------------------------------------------
// The window

TWaitForm::TWaitForm(const QString& text, int position)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(QStringLiteral("Tessarin-32"));
    setAttribute(Qt::WA_ShowWithoutActivating); // the work goes on where the user is

    const int width = kBarWidth + 20;
    const int height = kBarHeight + kLabelHeight + 50;
    setFixedSize(width, height);

    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("Label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    m_label->setFont(font);
    m_label->setGeometry(10, 5, width - 20, 20);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    const int barHeight = kBarHeight / 2;
    const int labelBottom = m_label->y() + m_label->height();
    m_bar->setGeometry((width - kBarWidth) / 2, (height + labelBottom - barHeight) / 2, kBarWidth, barHeight);
    SetPosition(position);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
    }
}

void TWaitForm::SetText(const QString& text)
{
    m_label->setText(text);
}

void TWaitForm::SetPosition(int position)
{
    m_bar->setValue(qBound(0, position, 100));
}

// ---------------------------------------------------------------------------
// The thread

TWorking::TWorking(std::chrono::milliseconds delay, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QTime::currentTime(); }))
{
    setObjectName(QStringLiteral("TWorking"));
    m_showTime = ShowTime(m_clock(), delay);
    start(QThread::LowPriority);
}

TWorking::~TWorking()
{
    Stop();
    wait();
}

QTime TWorking::ShowTime(const QTime& start, std::chrono::milliseconds delay)
{
    // addMSecs wraps around midnight, keeping the milliseconds.
    return start.addMSecs(int(delay.count()));
}

bool TWorking::ShowTimeReached(const QTime& now, const QTime& showTime)
{
    return !(now < showTime);
}

void TWorking::SetText(const QString& text)
{
    m_text = text;
    if (m_window)
        m_window->SetText(text);
}

void TWorking::SetProgress(int percent)
{
    m_position = percent;
    if (m_window)
        m_window->SetPosition(percent);
}

void TWorking::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_window) {
        // Only a window that was shown counts among the shown ones.
        if (m_shown)
            --s_shown;
        delete m_window.data();
    }
    m_shown = false;
    m_windowMade = false;
}

bool TWorking::SleepUnlessStopped(std::chrono::milliseconds time)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, time, [this] { return m_stop.load(); });
}

bool TWorking::OnUiThread(const std::function<void()>& step)
{
    // The step may run after this thread has stopped waiting for it (Stop
    // came first): it then finds stop set and does nothing, and it shares
    // nothing with this frame but the flag below.
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        this,
        [this, step, done] {
            if (!m_stop)
                step();
            {
                std::lock_guard lock(m_mutex);
                *done = true;
            }
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this, &done] { return *done || m_stop.load(); });
    return *done && !m_stop;
}

bool TWorking::Blocked() const
{
    return TMsgForm::IsShowing() || s_shown > 0;
}

void TWorking::MakeWindow()
{
    m_windowMade = true;
    m_window = new TWaitForm(m_text, m_position);
}

bool TWorking::ShowWindow()
{
    // Checked again here, where nothing else can show a window meanwhile:
    // never two wait windows, never one over the message dialog.
    if (!m_window || Blocked())
        return false;
    m_window->show();
    m_shown = true;
    ++s_shown;
    return true;
}

void TWorking::run()
{
    // The show time.
    for (;;) {
        ++m_clockChecks;
        if (ShowTimeReached(m_clock(), m_showTime))
            break;
        if (SleepUnlessStopped(50ms))
            return;
    }

    // Nothing else may be covered: no message dialog, no other wait window.
    auto blocked = std::make_shared<std::atomic<bool>>(true);
    for (;;) {
        if (!OnUiThread([this, blocked] { *blocked = Blocked(); }))
            return;
        if (!*blocked)
            break;
        ++m_blockedChecks;
        if (SleepUnlessStopped(100ms))
            return;
    }

    if (!OnUiThread([this] { MakeWindow(); }))
        return;

    auto shown = std::make_shared<std::atomic<bool>>(false);
    for (;;) {
        while (s_shown > 0) {
            ++m_blockedChecks;
            if (SleepUnlessStopped(100ms))
                return;
        }
        if (!OnUiThread([this, shown] { *shown = ShowWindow(); }))
            return;
        if (*shown)
            break;
        ++m_blockedChecks;
        if (SleepUnlessStopped(100ms))
            return;
    }

    // The window stays until Stop.
    while (!SleepUnlessStopped(1h)) {
    }
}

} // namespace tess
