#pragma once

#include "settings/Options.h"

#include <QRect>

class QWidget;

namespace tess {

class TFolderPanes;
struct TMainControls;

// The lower pane's height after a resize of the window: kept when it lies
// between the minimum and two thirds of the client height, otherwise two
// thirds of the client height (truncated).
int LowerPaneHeight(int current, int minimum, int clientHeight);

// The left (or top) edge of a stored position: the stored value, or, when
// it is negative, the window centred in the screen's extent (truncated).
int StoredEdge(int stored, int screenExtent, int windowExtent);

// Applies the place kept in section "hidden": sizes when 0 or more, the
// edges (a negative edge centres the window on the screen), the window
// state when 0 or more.
void RestoreGeometry(QWidget& window, const TMainWindowLayout& layout);
// The panes of that layout, once the window is laid out: the lower pane
// when above 0, the folder tree and the file list pane when above 0.
void RestorePanes(const TMainControls& controls, const TMainWindowLayout& layout);

// The window's layout as it is now, for the options store. A maximised or
// minimised window gives its normal place and size with its state; the
// folder tree, when there is one, gives the start-up folder.
TMainWindowLayout CaptureLayout(const QWidget& window, const TMainControls& controls, const TFolderPanes* folders);

} // namespace tess
