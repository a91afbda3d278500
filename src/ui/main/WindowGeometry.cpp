/*
 * Carries the main window's place, size, state and pane sizes between the stored layout and the
 * live widgets. RestoreGeometry handles the window itself, RestorePanes divides the space the
 * splitters already have, and CaptureLayout reads the same values back. Negative values mark what
 * was not stored; for the panes 0 does so too.
 */
#include "ui/main/WindowGeometry.h"

#include "ui/browse/FolderPanes.h"
#include "ui/main/MainLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

namespace tess {

int LowerPaneHeight(int current, int minimum, int clientHeight)
{
    // Multiplying first keeps the precision: a client height of 500 gives 333, while 2 / 3 on its
    // own would be 0. A pane of 400 then becomes 333, and so does one below the minimum.
    const int limit = clientHeight * 2 / 3;
    if (current >= minimum && current <= limit)
        return current;
    return limit;
}

int StoredEdge(int stored, int screenExtent, int windowExtent)
{
    if (stored >= 0)
        return stored;
    // A window 800 wide on a screen 1920 wide goes to 560.
    return (screenExtent - windowExtent) / 2;
}

void RestoreGeometry(QWidget& window, const TMainWindowLayout& layout)
{
    QSize size = window.size();
    if (layout.width >= 0)
        size.setWidth(layout.width);
    if (layout.height >= 0)
        size.setHeight(layout.height);
    // The size comes before the move because centring reads the window's actual width and height.
    window.resize(size.expandedTo(window.minimumSize()));

    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : window.size();
    window.move(StoredEdge(layout.left, screenSize.width(), window.width()),
                StoredEdge(layout.top, screenSize.height(), window.height()));

    switch (layout.windowState) {
    case 0:
        window.setWindowState(Qt::WindowNoState);
        break;
    case 1:
        window.setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        window.setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void RestorePanes(const TMainControls& c, const TMainWindowLayout& layout)
{
    // Without a stored height the lower pane keeps its designed one.
    const int lower = layout.intermediate > 0 ? layout.intermediate : TMainMeasures::kXPanelHeight;
    const QList<int> sizes = c.VSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The upper pane gets what is left, but not less than 0: of 600 with a lower pane of 200 it
    // gets 400.
    c.VSplitter->setSizes({qMax(total - lower, 0), lower});
    QList<int> panes = c.UpperSplitter->sizes();
    if (panes.size() == 3) {
        const int total = panes[0] + panes[1] + panes[2];
        // Without stored widths the side panes keep their designed ones: the
        // panes that replace the placeholders would otherwise leave them narrow.
        panes[0] = layout.dirWidth > 0 ? layout.dirWidth : TMainMeasures::kShellSpaceWidth;
        panes[1] = layout.filWidth > 0 ? layout.filWidth : TMainMeasures::kDPanelWidth;
        // The third pane takes the rest and keeps at least 1 when the side panes want more than
        // the total.
        panes[2] = qMax(total - panes[0] - panes[1], 1);
        c.UpperSplitter->setSizes(panes);
    }
}

TMainWindowLayout CaptureLayout(const QWidget& window, const TMainControls& c, const TFolderPanes* folders)
{
    TMainWindowLayout layout;
    const Qt::WindowStates state = window.windowState();
    const bool normal = !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QRect place = normal || !window.normalGeometry().isValid()
                            ? QRect(window.pos(), window.size())
                            : window.normalGeometry();
    layout.width = place.width();
    layout.height = place.height();
    layout.left = place.left();
    layout.top = place.top();
    layout.intermediate = c.XPanel->height();
    // Minimised is tested first, so a window that is both is stored as 1; full screen alone is
    // stored as 0.
    layout.windowState = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2
                                                                                           : 0;
    const QList<int> panes = c.UpperSplitter->sizes();
    // RestorePanes reads the -1 of a missing pane as a width not stored.
    layout.dirWidth = panes.value(0, -1);
    layout.filWidth = panes.value(1, -1);
    if (folders)
        layout.startupDirectory = folders->FolderTreeDirectory();
    return layout;
}

} // namespace tess
