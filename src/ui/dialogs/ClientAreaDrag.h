#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace tess {

// Lets a window be dragged by any point that is not a control: a press
// that no control took reaches the window and counts as a press on a
// caption. The window system moves the window where it can; elsewhere the
// window follows the mouse itself. Lives as long as the window.
class TClientAreaDrag : public QObject {
    Q_OBJECT

public:
    explicit TClientAreaDrag(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window{};
    bool m_dragging{false};
    QPoint m_grab;
};

} // namespace tess
