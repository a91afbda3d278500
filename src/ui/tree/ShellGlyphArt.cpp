/*
 * Paints the pictures of the tree and list controls as vector shapes and hands out the painting
 * function for an index. Many pictures are put together from shared parts such as a page, a folder
 * back, a drive, a monitor, a cable or a badge, and later parts paint over earlier ones, so the
 * order of calls decides what is seen. GlyphDrawer finds the function in a table ordered like
 * TShellGlyph, and the caller runs it on its own painter. Most parts leave their pen and brush set
 * in that painter, so a part drawn next either sets its own or builds on what it finds.
 */
#include "ui/tree/ShellGlyphArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tess {

namespace {

// Each glyph is drawn in a 16x16 grid; the painter is scaled for 2x. The
// pictures are the program's own.

void DrawPage(QPainter& p)
{
    // The .5 coordinates put the middle of a 1-wide pen on the middle of a pixel: at 1x the edge
    // at x = 3.5 covers exactly 3 to 4. On whole numbers the antialiased line would spread over
    // two pixels.
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The folded corner.
    QPainterPath fold;
    // The path stays open on purpose of its outline: filling closes it by itself, while the pen
    // strokes just the two inner edges, as the slanted edge is already there from the page.
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(12.5, 4.5);
    p.setBrush(QColor(220, 220, 220));
    p.drawPath(fold);
    // Lines of text.
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // y takes 7, 9 and 11, which gives three lines at 7.5, 9.5 and 11.5.
    for (int y = 7; y <= 12; y += 2)
        p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
}

void DrawFile(QPainter& p)
{
    DrawPage(p);
}

void DrawModifiedFile(QPainter& p)
{
    DrawPage(p);
    // A pencil across the page, point down to the left.
    p.save();
    // The pencil is laid out along the x axis around its own origin. Moving first and turning
    // second makes it turn about (8.5, 9.5) and not about the grid's corner. The tip at (-5.6, 0)
    // lands at about (4.5, 13.5), the lower left of the page.
    p.translate(8.5, 9.5);
    p.rotate(-45);
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(-3.0, -1.4, 7.5, 2.8));
    p.setBrush(QColor(230, 120, 120));
    p.drawRect(QRectF(4.5, -1.4, 1.6, 2.8));
    QPainterPath tip;
    tip.moveTo(-3.0, -1.4);
    tip.lineTo(-5.6, 0);
    tip.lineTo(-3.0, 1.4);
    tip.closeSubpath();
    p.setBrush(QColor(245, 225, 185));
    p.drawPath(tip);
    p.restore();
}

// Both folder pictures use these, so a closed and an open folder match when one replaces the
// other.
const QColor kFolderDark(176, 128, 24);
const QColor kFolderBack(232, 184, 64);
const QColor kFolderFront(250, 214, 110);

// Leaves the kFolderDark pen set, and DrawClosedFolder outlines its front with it.
void DrawFolderBack(QPainter& p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(kFolderDark, 1));
    p.setBrush(kFolderBack);
    p.drawPath(back);
}

void DrawClosedFolder(QPainter& p)
{
    DrawFolderBack(p);
    // Gradient points are in grid units, not relative to the shape. The front reaches down to
    // 13.5, and past 13 the last colour simply goes on.
    QLinearGradient front(0, 6, 0, 13);
    front.setColorAt(0, kFolderFront);
    front.setColorAt(1, kFolderBack);
    p.setBrush(front);
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void DrawOpenFolder(QPainter& p)
{
    DrawFolderBack(p);
    // A sheet standing in the folder.
    p.setPen(QPen(QColor(140, 140, 140), 1));
    // The sheet spans y 4.5 to 10.5, but the flap is drawn after it and starts at 7.5, so just the
    // upper 3 units stay visible.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 4.5, 9, 6));
    // The front flap, tilted open.
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.0, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    // The sheet changed the pen, so the folder's outline colour has to be set again.
    p.setPen(QPen(kFolderDark, 1));
    p.setBrush(kFolderFront);
    p.drawPath(flap);
}

void DrawHardDisk(QPainter& p)
{
    // A drive seen from the front, slightly from above.
    QPainterPath top;
    // The three faces share their corners: (12.5, 8.5) belongs to the top, the front and the side.
    // Moving a corner in one face means moving it in the others, or a gap opens.
    top.moveTo(3.5, 5.5);
    top.lineTo(14.5, 5.5);
    top.lineTo(12.5, 8.5);
    top.lineTo(1.5, 8.5);
    top.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(QColor(210, 212, 220));
    p.drawPath(top);
    QLinearGradient front(0, 8, 0, 13);
    front.setColorAt(0, QColor(180, 182, 192));
    front.setColorAt(1, QColor(130, 132, 145));
    p.setBrush(front);
    p.drawRect(QRectF(1.5, 8.5, 11, 4));
    QPainterPath side;
    side.moveTo(12.5, 8.5);
    side.lineTo(14.5, 5.5);
    side.lineTo(14.5, 9.5);
    side.lineTo(12.5, 12.5);
    side.closeSubpath();
    p.setBrush(QColor(110, 112, 125));
    p.drawPath(side);
    // The activity light.
    p.setPen(Qt::NoPen);
    // At 2 by 1.5 units the light would be mostly outline with a pen. The painter is left without
    // a pen, so whatever is drawn after the drive must set one.
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(9.5, 10, 2, 1.5));
}

// A small badge of two people in the lower left corner: the item is shared.
void DrawSharedBadge(QPainter& p)
{
    // Drawn last, over a finished picture, it covers roughly x 0.5 to 7 and y 9 to 15. The second
    // figure is the first one moved 3 to the right, and its body overlaps the first by 0.6.
    p.save();
    p.setPen(QPen(QColor(30, 60, 140), 0.8));
    p.setBrush(QColor(90, 140, 230));
    p.drawEllipse(QRectF(1.0, 9.0, 2.6, 2.6));
    p.drawEllipse(QRectF(4.0, 9.0, 2.6, 2.6));
    p.drawRoundedRect(QRectF(0.5, 11.8, 3.6, 3.4), 1.2, 1.2);
    p.drawRoundedRect(QRectF(3.5, 11.8, 3.6, 3.4), 1.2, 1.2);
    p.restore();
}

// A screen with a stand; the screen's rectangle is given.
void DrawMonitor(QPainter& p, const QRectF& screen, const QBrush& glass)
{
    // The stand needs 2.5 units below the screen: a neck of 1.5 and a foot of 1. A screen ending
    // at 11.5 thus has its foot from 13 to 14.
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(screen);
    p.setBrush(glass);
    // The frame takes 1.5 on every side, so a 13 by 10 screen keeps 10 by 7 of glass.
    p.drawRect(screen.adjusted(1.5, 1.5, -1.5, -1.5));
    const qreal middle = screen.center().x();
    p.drawLine(QPointF(middle, screen.bottom()), QPointF(middle, screen.bottom() + 1.5));
    p.setBrush(QColor(170, 170, 175));
    p.drawRect(QRectF(middle - 2.5, screen.bottom() + 1.5, 5, 1));
}

void DrawDesktop(QPainter& p)
{
    QLinearGradient glass(0, 2, 0, 11);
    glass.setColorAt(0, QColor(90, 160, 230));
    glass.setColorAt(1, QColor(40, 100, 190));
    DrawMonitor(p, QRectF(1.5, 1.5, 13, 10), glass);
    // A green hill on the background.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 170, 80));
    QPainterPath hill;
    // The ends are the lower corners of the glass, (3, 10) and (13, 10). The curve doesn't reach
    // its control point: halfway along, y is 0.25 * 10 + 0.5 * 5.5 + 0.25 * 10 = 7.75.
    hill.moveTo(3, 10);
    hill.quadTo(7, 5.5, 13, 10);
    hill.closeSubpath();
    p.drawPath(hill);
}

void DrawComputer(QPainter& p)
{
    // The case beside the screen.
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(215, 215, 220));
    p.drawRect(QRectF(10.5, 2.5, 4, 12));
    p.drawLine(QPointF(11.5, 5), QPointF(13.5, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(11.5, 12, 1.5, 1));
    DrawMonitor(p, QRectF(0.5, 3.5, 9, 7), QColor(40, 110, 190));
}

void DrawBin(QPainter& p, bool full)
{
    p.setPen(QPen(QColor(70, 80, 90), 1));
    QLinearGradient body(3, 0, 13, 0);
    body.setColorAt(0, QColor(170, 185, 200));
    body.setColorAt(1, QColor(225, 232, 240));
    // The papers come before the bin because its body, starting at y 4.5, must hide their lower
    // ends at 5.5.
    if (full) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 4, 4));
        p.setBrush(QColor(250, 230, 150));
        p.drawRect(QRectF(7.5, 2.5, 4, 3));
    }
    QPainterPath bin;
    bin.moveTo(3.5, 4.5);
    bin.lineTo(12.5, 4.5);
    bin.lineTo(11.5, 14.5);
    bin.lineTo(4.5, 14.5);
    bin.closeSubpath();
    p.setBrush(body);
    p.drawPath(bin);
    // Ribs at 6, 8 and 10. These values and the step are exact in floating point, so the last one
    // is not lost to rounding.
    for (qreal x = 6.0; x <= 10.0; x += 2.0)
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
}

// TGlyphDrawer takes just a painter, so the flag of DrawBin is fixed here and in DrawBinFull.
void DrawBinEmpty(QPainter& p)
{
    DrawBin(p, false);
}

void DrawBinFull(QPainter& p)
{
    DrawBin(p, true);
}

void DrawSharedClosedFolder(QPainter& p)
{
    DrawClosedFolder(p);
    DrawSharedBadge(p);
}

void DrawSharedOpenFolder(QPainter& p)
{
    DrawOpenFolder(p);
    DrawSharedBadge(p);
}

void DrawRemovable(QPainter& p)
{
    // A memory stick lying across.
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(190, 195, 200));
    p.drawRect(QRectF(1.5, 6.5, 4, 4));
    QLinearGradient body(0, 5, 0, 12);
    body.setColorAt(0, QColor(120, 150, 220));
    body.setColorAt(1, QColor(50, 80, 170));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5.5, 5.5, 9, 6), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(2.5, 7.5, 1, 1));
    p.drawRect(QRectF(2.5, 9, 1, 1));
}

void DrawSharedRemovable(QPainter& p)
{
    DrawRemovable(p);
    DrawSharedBadge(p);
}

void DrawSharedHardDisk(QPainter& p)
{
    DrawHardDisk(p);
    DrawSharedBadge(p);
}

// A cable with a joint under a drive or a screen: it is reached by network.
void DrawCable(QPainter& p, qreal y)
{
    // The joint sits at (8, y) and a stub rises 2 units from it, so the picture above should end
    // near y - 2.
    p.setPen(QPen(QColor(40, 120, 40), 1.2));
    p.drawLine(QPointF(1, y), QPointF(15, y));
    p.drawLine(QPointF(8, y - 2), QPointF(8, y));
    p.setBrush(QColor(90, 200, 90));
    p.drawEllipse(QPointF(8, y), 1.3, 1.3);
}

void DrawNetworkDrive(QPainter& p)
{
    p.save();
    // Raising the drive by 3 brings its lower edge from 12.5 to 9.5 and makes room for the cable.
    // The shift is undone first, because the cable's y counts from the unmoved grid.
    p.translate(0, -3);
    DrawHardDisk(p);
    p.restore();
    DrawCable(p, 14);
}

void DrawDisc(QPainter& p, const QPointF& centre, qreal radius)
{
    // Runs from corner to corner of the square around the disc, so the shine follows any centre
    // and radius.
    QLinearGradient shine(centre.x() - radius, centre.y() - radius, centre.x() + radius, centre.y() + radius);
    shine.setColorAt(0, QColor(235, 235, 245));
    shine.setColorAt(0.5, QColor(200, 220, 250));
    shine.setColorAt(1, QColor(240, 220, 240));
    p.setPen(QPen(QColor(110, 110, 120), 0.8));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius / 4, radius / 4);
}

void DrawCdRom(QPainter& p)
{
    DrawHardDisk(p);
    // The disc reaches from y 0.5 to 9.5: it hides much of the drive's top but stays clear of the
    // activity light at y 10.
    DrawDisc(p, QPointF(8.5, 5.0), 4.5);
}

void DrawSharedCdRom(QPainter& p)
{
    DrawCdRom(p);
    DrawSharedBadge(p);
}

void DrawEntireNetwork(QPainter& p)
{
    // A globe.
    QLinearGradient sea(0, 1, 0, 15);
    sea.setColorAt(0, QColor(110, 170, 240));
    sea.setColorAt(1, QColor(40, 90, 180));
    p.setPen(QPen(QColor(30, 60, 120), 1));
    p.setBrush(sea);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(QColor(200, 225, 255), 0.7));
    p.setBrush(Qt::NoBrush);
    // As high as the globe but narrower, this ellipse touches the outline at both poles. The lines
    // at 5 and 11 stop at 2.5 and 13.5, just inside the circle, which there reaches from about 2.2
    // to 13.8.
    p.drawEllipse(QPointF(8, 8), 3, 6.5);
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(2.5, 5), QPointF(13.5, 5));
    p.drawLine(QPointF(2.5, 11), QPointF(13.5, 11));
}

void DrawWorkgroup(QPainter& p)
{
    DrawMonitor(p, QRectF(0.5, 1.5, 7, 5.5), QColor(40, 110, 190));
    DrawMonitor(p, QRectF(8.5, 1.5, 7, 5.5), QColor(40, 110, 190));
    DrawCable(p, 13.5);
}

void DrawNetworkComputer(QPainter& p)
{
    DrawMonitor(p, QRectF(2.5, 1.5, 11, 8), QColor(40, 110, 190));
    DrawCable(p, 14.5);
}

void DrawNeighbourhood(QPainter& p)
{
    DrawMonitor(p, QRectF(0.5, 0.5, 7, 5.5), QColor(40, 110, 190));
    DrawMonitor(p, QRectF(8.5, 3.5, 7, 5.5), QColor(40, 110, 190));
    p.setPen(QPen(QColor(40, 120, 40), 1.2));
    // The drops start where the feet end: the left screen's bottom is 6, so its foot ends at 8.5;
    // the right one's is 9, so 11.5. Their x values, 4 and 12, are the middles of the screens.
    p.drawLine(QPointF(4, 8.5), QPointF(4, 14));
    p.drawLine(QPointF(12, 11.5), QPointF(12, 14));
    p.drawLine(QPointF(1, 14), QPointF(15, 14));
}

// A printer whose body spans the given width from x.
void DrawPrinterAt(QPainter& p, qreal x, qreal y, qreal scale)
{
    p.save();
    // x and y place the corner of the printer's own 16-unit grid, and scale shrinks all in it, the
    // pen included. With 5, 5 and 0.65 the right edge at 14.5 falls at about 14.4.
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(12, 8, 1.5, 1));
    p.restore();
}

void DrawPrinters(QPainter& p)
{
    DrawClosedFolder(p);
    DrawPrinterAt(p, 5, 5, 0.65);
}

void DrawPrinter(QPainter& p)
{
    DrawPrinterAt(p, 0, 0, 1.0);
}

void DrawControlPanel(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(225, 225, 230));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // Three sliders at different heights.
    const qreal knobs[] = {6.0, 10.0, 7.5};
    for (int i = 0; i < 3; ++i) {
        // The tracks stand at 4.5, 8 and 11.5. A knob is 3 wide, which leaves 0.5 between
        // neighbours.
        const qreal x = 4.5 + i * 3.5;
        p.setPen(QPen(QColor(90, 90, 100), 1));
        p.drawLine(QPointF(x, 4.5), QPointF(x, 11.5));
        p.setBrush(QColor(230, 120, 40));
        p.drawRect(QRectF(x - 1.5, knobs[i] - 1, 3, 2));
    }
}

} // namespace

TGlyphDrawer GlyphDrawer(int index)
{
    // The position is the TShellGlyph value, from DrawFile at 0 to DrawControlPanel at 23, so both
    // lists must change together. One entry too many doesn't compile; one too few leaves a null at
    // the end, which reads as an index without a picture.
    static constexpr TGlyphDrawer drawers[sgCount] = {
        DrawFile,
        DrawModifiedFile,
        DrawDesktop,
        DrawComputer,
        DrawBinEmpty,
        DrawBinFull,
        DrawClosedFolder,
        DrawOpenFolder,
        DrawSharedClosedFolder,
        DrawSharedOpenFolder,
        DrawRemovable,
        DrawSharedRemovable,
        DrawHardDisk,
        DrawSharedHardDisk,
        DrawNetworkDrive,
        DrawCdRom,
        DrawSharedCdRom,
        DrawEntireNetwork,
        DrawWorkgroup,
        DrawNetworkComputer,
        DrawNeighbourhood,
        DrawPrinters,
        DrawPrinter,
        DrawControlPanel,
    };
    if (index < 0 || index >= sgCount)
        return nullptr;
    return drawers[index];
}

} // namespace tess
