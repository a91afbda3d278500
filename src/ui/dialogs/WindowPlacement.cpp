/*
 * Places top-level windows: it centres them over the registered main window and keeps them within
 * the screen area. A TScreenGuard filters its window's move, resize and show events, passes the
 * frame through the pure rectangle functions and applies whatever differs. The keep-on-screen flag
 * is only stored here; the guard does not read it and is switched off through its own predicate.
 */
#include "ui/dialogs/WindowPlacement.h"


#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tess {

namespace {

// The QPointer turns null when the widget is destroyed, so MainWindow never returns a dangling
// pointer.
QPointer<QWidget>& MainWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetMainWindow(QWidget* window)
{
    MainWindowRef() = window;
}

QWidget* MainWindow()
{
    return MainWindowRef().data();
}

QRect ScreenArea(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The virtual geometry spans all screens of the desktop, so a window on a second monitor is
    // not pulled back to the first.
    return screen ? screen->virtualGeometry() : QRect();
}

QRect KeepInsideArea(QRect frame, const QRect& area)
{
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    // Left plus width is the edge just past the frame, whereas QRect::right() is one less. In an
    // area from 0 to 1000, a frame at 950 of width 100 moves to 900. This check comes after the
    // left one and wins: a frame of width 1200 ends at -200.
    if (frame.left() + frame.width() > area.left() + area.width())
        frame.moveLeft(area.left() + area.width() - frame.width());
    if (frame.top() + frame.height() > area.top() + area.height())
        frame.moveTop(area.top() + area.height() - frame.height());
    return frame;
}

QRect ClipToArea(QRect frame, const QRect& area)
{
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    if (frame.left() + frame.width() > right)
        frame.setWidth(right - frame.left());
    if (frame.top() + frame.height() > bottom)
        frame.setHeight(bottom - frame.top());
    return frame;
}

QPoint CentredPosition(const QSize& frameSize)
{
    QRect over;
    if (QWidget* main = MainWindow())
        over = main->frameGeometry();
    // Without a main window the rectangle is still the invalid default, and the primary screen
    // takes its place.
    if (!over.isValid()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            over = screen->geometry();
    }
    // C++ division truncates towards zero, as the halving must.
    return {over.left() + (over.width() - frameSize.width()) / 2,
            over.top() + (over.height() - frameSize.height()) / 2};
}

namespace {
bool g_keepWindowsOnScreen = true; // the user-interface thread's only
} // namespace

bool KeepWindowsOnScreen()
{
    return g_keepWindowsOnScreen;
}

void SetKeepWindowsOnScreen(bool keep)
{
    g_keepWindowsOnScreen = keep;
}

TScreenGuard::TScreenGuard(QWidget* window, Rule rule, std::function<bool()> active)
    : QObject(window), m_window(window), m_rule(rule), m_active(std::move(active)),
      m_lastSize(window->size())
{
    Q_ASSERT(window);
    window->installEventFilter(this);
}

QRect TScreenGuard::Corrected(const QRect& frame, bool sizeChanged, Rule rule, const QRect& area)
{
    if (!area.isValid())
        return frame;
    // Only a size change is clipped; a plain move under the same rule shifts the frame and keeps
    // its size.
    if (rule == Rule::MoveInsideClipSize && sizeChanged)
        return ClipToArea(frame, area);
    return KeepInsideArea(frame, area);
}

bool TScreenGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            Correct();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TScreenGuard::Correct()
{
    const QSize size = m_window->size();
    const bool sizeChanged = size != m_lastSize;
    // Recorded before the early returns, so a resize made while the guard is inactive is not
    // mistaken for a new one later.
    m_lastSize = size;
    if (m_correcting || !m_window->isWindow() || (m_active && !m_active()))
        return;
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;

    // The resize and move below can send events straight back into this filter; the flag stops
    // them from starting another correction.
    m_correcting = true;
    const QRect frame = m_window->frameGeometry();
    const QRect wanted = Corrected(frame, sizeChanged, m_rule, ScreenArea(m_window));
    if (wanted.size() != frame.size()) {
        // The frame's decorations keep their size: cut the client area.
        m_window->resize(size.width() - (frame.width() - wanted.width()),
                         size.height() - (frame.height() - wanted.height()));
    }
    if (wanted.topLeft() != frame.topLeft())
        m_window->move(wanted.topLeft());
    // Read back from the window, since its size limits may have refused part of the cut.
    m_lastSize = m_window->size();
    m_correcting = false;
}

} // namespace tess
