#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace tess {

// The program's main window, over which dialogs centre themselves. Null until
// the main window registers itself (and again once it is destroyed).
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// The area a window is kept inside: the whole desktop of the window's screen
// (all monitors together), or of the primary screen for a window without one.
QRect ScreenArea(const QWidget* window = nullptr);

// Moves a frame back inside the area: a left or top edge outside becomes the
// area's edge; a right or bottom edge outside moves the frame back so that the
// edge lies on the area's edge (right and bottom win for a frame larger than
// the area).
QRect KeepInsideArea(QRect frame, const QRect& area);

// Cuts a frame that sticks out at the right or bottom so that it ends on the
// area's edge; the top-left corner stays where it is.
QRect ClipToArea(QRect frame, const QRect& area);

// The top-left corner that centres a frame of this size over the main window,
// or over the primary screen while there is no main window. Halves are
// rounded towards zero.
QPoint CentredPosition(const QSize& frameSize);

// True while windows are to be kept on the screen (the "shift out" option off).
// The main window sets it from its options; on until then.
bool KeepWindowsOnScreen();
void SetKeepWindowsOnScreen(bool keep);

// Keeps one top-level window on the screen while it is moved or sized, by the
// user or by the program. The correction runs only while the condition holds
// (by default: the "shift out" option is off).
class TScreenGuard : public QObject {
    Q_OBJECT
public:
    enum class Rule {
        // Every move or resize puts the whole window back inside the area.
        KeepInside,
        // A move puts the window back inside; a resize that sticks out at the
        // right or bottom is cut at the area's edge.
        MoveInsideClipSize,
    };

    TScreenGuard(QWidget* window, Rule rule,
                 std::function<bool()> active = KeepWindowsOnScreen);

    // The frame this guard would give the window for the requested frame
    // (sizeChanged: the request changes the size, not only the position).
    static QRect Corrected(const QRect& frame, bool sizeChanged, Rule rule, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Correct();

    QWidget* m_window{};
    Rule m_rule{};
    std::function<bool()> m_active;
    QSize m_lastSize;
    bool m_correcting{false};
};

} // namespace tess
