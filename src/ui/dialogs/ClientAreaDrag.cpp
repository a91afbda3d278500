/*
 * Filters one window's mouse events: a left press either hands the move to the window system or
 * records a grab point, and later moves and the release are consumed only in the second case.
 */
#include "ui/dialogs/ClientAreaDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tess {

TClientAreaDrag::TClientAreaDrag(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ClientAreaDrag"));
    window->installEventFilter(this);
}

bool TClientAreaDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (QWindow* window = m_window->windowHandle(); window && window->startSystemMove())
            return true;
        m_dragging = true;
        // The pointer's offset from the frame's corner stays fixed during the drag: pressed at
        // (130, 90) with the frame at (100, 50), it is (30, 40), so a pointer at (200, 200) moves
        // the frame to (170, 160).
        m_grab = mouse->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_grab);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
