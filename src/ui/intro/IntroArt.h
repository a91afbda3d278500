#pragma once

#include <QList>
#include <QPolygon>
#include <QRegion>

class QPainter;

namespace tess {

// The intro window's picture: a page of text being rewritten, on the left,
// and the panel of the text area on the right, in a window of this size.
inline constexpr int kIntroWidth = 520;
inline constexpr int kIntroHeight = 225;

// The outline of the picture and of the text area, then the polygons that
// cut holes into it (the punched holes of the page and the gap between the
// page and the panel), in window coordinates.
QList<QPolygon> IntroPolygons(int windowWidth);

// The visible area: the first polygon filled with the winding rule, every
// further one combined with it by exclusive or.
QRegion IntroRegion(int windowWidth);

// Paints the picture and the panel behind the window's controls.
void PaintIntro(QPainter& painter, int windowWidth);

} // namespace tess
