/*
 * Describes the intro window's shape and paints what shows inside it, both from the same page and
 * panel constants. IntroPolygons gives one outline followed by the pieces to cut out, and
 * IntroRegion folds them into a region fit for a window mask. PaintIntro fills past the outline in
 * places and relies on such a mask to trim the surplus. Moving an edge therefore changes the mask
 * and the picture together.
 */
#include "ui/intro/IntroArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tess {

namespace {

// The page: its top-right corner is folded down.
constexpr int kPageLeft = 10, kPageTop = 6, kPageRight = 204, kPageBottom = 218, kFold = 44;
// The panel of the text area.
constexpr int kPanelLeft = 230, kPanelTop = 6, kPanelBottom = 216;
// The punched holes along the page's left edge.
constexpr int kHoleX = 27, kHoleRadius = 7;
constexpr int kHoleYs[] = {52, 112, 172};

// The half step turns the figure so that flat sides, not corners, face up, down, left and right.
// For radius 7 the first angle is 22.5 degrees and gives the offset (6, 3) after rounding, the
// next one (3, 6).
QPolygon Octagon(int cx, int cy, int r)
{
    QPolygon hole;
    for (int i = 0; i < 8; ++i) {
        const double angle = (i + 0.5) * M_PI / 4;
        hole << QPoint(cx + int(std::lround(r * std::cos(angle))), cy + int(std::lround(r * std::sin(angle))));
    }
    return hole;
}

} // namespace

// The outline must stay first, since IntroRegion starts from it and treats the rest as cuts.
QList<QPolygon> IntroPolygons(int windowWidth)
{
    QList<QPolygon> polygons;
    // One outline around the page and the panel; the bridge between them is
    // cut away below.
    polygons << QPolygon({
        {kPageLeft, kPageTop},
        {kPageRight - kFold, kPageTop},
        {kPageRight, kPageTop + kFold},
        {kPageRight, kPanelTop},
        {windowWidth, kPanelTop},
        {windowWidth, kPanelBottom},
        {kPageRight, kPanelBottom},
        {kPageRight, kPageBottom},
        {kPageLeft, kPageBottom},
    });
    for (const int y : kHoleYs)
        polygons << Octagon(kHoleX, y, kHoleRadius);
    // Separates the page's right edge from the text area.
    polygons << QPolygon({{kPageRight, kPanelTop}, {kPanelLeft, kPanelTop}, {kPanelLeft, kPanelBottom},
                          {kPageRight, kPanelBottom}});
    return polygons;
}

QRegion IntroRegion(int windowWidth)
{
    const QList<QPolygon> polygons = IntroPolygons(windowWidth);
    QRegion region(polygons.first(), Qt::WindingFill);
    // Exclusive or removes a piece only where it lies inside the area so far. A polygon reaching
    // outside the outline, or overlapping another cut, would add visible area there instead.
    for (qsizetype i = 1; i < polygons.size(); ++i)
        region = region.xored(QRegion(polygons[i], Qt::WindingFill));
    return region;
}

void PaintIntro(QPainter& painter, int windowWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2c, 0x5a, 0xa0);

    // The page.
    QLinearGradient paper(0, kPageTop, 0, kPageBottom);
    paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1, QColor(0xe6, 0xec, 0xf5));
    // The fill runs over the gap and the cut corner as well; the strokes below mark the page's
    // real edge.
    painter.fillRect(QRect(0, 0, kPanelLeft, kIntroHeight), paper);
    painter.setPen(QPen(ink, 2));
    // The points sit one pixel inside the outline because a pen 2 wide spreads one pixel to each
    // side; on the outline itself the outer half would be masked away.
    painter.drawPolyline(QPolygon({{kPageRight - kFold, kPageTop + 1},
                                   {kPageLeft + 1, kPageTop + 1},
                                   {kPageLeft + 1, kPageBottom - 1},
                                   {kPageRight - 1, kPageBottom - 1},
                                   {kPageRight - 1, kPageTop + kFold}}));
    // The folded corner.
    QPainterPath fold;
    fold.moveTo(kPageRight - kFold, kPageTop + 1);
    fold.lineTo(kPageRight - kFold, kPageTop + kFold);
    fold.lineTo(kPageRight - 1, kPageTop + kFold);
    fold.closeSubpath();
    painter.fillPath(fold, QColor(0xc9, 0xd3, 0xe3));
    painter.drawPath(fold);
    // Punched holes are rimmed.
    painter.setPen(QPen(QColor(0x9a, 0xa8, 0xbd), 2));
    painter.setBrush(Qt::NoBrush);
    // The rim is one pixel larger than the cut: radius 8 with a pen 2 wide covers 7 to 9, so it
    // stays visible around a hole of radius 7.
    for (const int y : kHoleYs)
        painter.drawEllipse(QPoint(kHoleX, y), kHoleRadius + 1, kHoleRadius + 1);

    // Lines of text; on some of them an old word is struck and a new one follows.
    const int left = kHoleX + 20;
    int y = kPageTop + 26;
    int line = 0;
    while (y < kPageBottom - 14) {
        // Each third line ends early like the end of a paragraph, and lines near the fold are
        // shortened by its width. The line at y 48 ends at 188 - 44 = 144, the next one, at 64, at
        // 204 - 50 = 154.
        const int right = (line % 3 == 2 ? kPageRight - 50 : kPageRight - 16) - (y < kPageTop + kFold + 8 ? kFold : 0);
        if (line % 3 == 1) {
            // For the line at y 96, left is 47 and right 188, so split is 47 + 141 / 3 = 94: grey
            // up to 86, the red word from 94 to 120, the green one from 130 to 188. The fixed word
            // widths need right to stay well beyond split + 36.
            const int split = left + (right - left) / 3;
            painter.setPen(QPen(QColor(0x9a, 0xa8, 0xbd), 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(left, y, split - 8, y);
            painter.setPen(QPen(QColor(0xd0, 0x3a, 0x2f), 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(split, y, split + 26, y);
            painter.setPen(QPen(QColor(0x2e, 0x9e, 0x4a), 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(split + 36, y, right, y);
            painter.setPen(QPen(QColor(0xd0, 0x3a, 0x2f), 2));
            painter.drawLine(split - 2, y - 6, split + 28, y + 6);
        } else {
            painter.setPen(QPen(QColor(0x9a, 0xa8, 0xbd), 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(left, y, right, y);
        }
        y += 16;
        ++line;
    }

    // The panel of the text area.
    QLinearGradient panel(0, kPanelTop, 0, kPanelBottom);
    panel.setColorAt(0, QColor(0xf4, 0xf7, 0xfc));
    panel.setColorAt(1, QColor(0xdc, 0xe4, 0xf0));
    const QRect area(kPanelLeft, kPanelTop, windowWidth - kPanelLeft, kPanelBottom - kPanelTop);
    painter.fillRect(area, panel);
    painter.setPen(QPen(ink, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset for the pen's width, so that the whole frame falls within the filled area.
    painter.drawRect(area.adjusted(1, 1, -1, -1));
}

} // namespace tess
