#include "ui/tree/TreeGlyphs.h"

#include "selection/TreeNode.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tess {

namespace {

// Each glyph is drawn in a 16x16 grid; the painter is scaled for 2x.

void DrawPage(QPainter& p)
{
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
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(12.5, 4.5);
    p.setBrush(QColor(220, 220, 220));
    p.drawPath(fold);
    // Lines of text.
    p.setPen(QPen(QColor(150, 170, 200), 1));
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

const QColor kFolderDark(176, 128, 24);
const QColor kFolderBack(232, 184, 64);
const QColor kFolderFront(250, 214, 110);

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
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 4.5, 9, 6));
    // The front flap, tilted open.
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.0, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setPen(QPen(kFolderDark, 1));
    p.setBrush(kFolderFront);
    p.drawPath(flap);
}

void DrawHardDisk(QPainter& p)
{
    // A drive seen from the front, slightly from above.
    QPainterPath top;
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
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(9.5, 10, 2, 1.5));
}

using DrawFn = void (*)(QPainter&);

DrawFn Drawer(int index)
{
    switch (index) {
    case glFile:
        return DrawFile;
    case glModifiedFile:
        return DrawModifiedFile;
    case glClosedFolder:
        return DrawClosedFolder;
    case glOpenFolder:
        return DrawOpenFolder;
    case glHardDisk:
        return DrawHardDisk;
    default:
        return nullptr;
    }
}

QPixmap Render(DrawFn draw, int scale)
{
    QPixmap pixmap(TTreeGlyphs::kSize * scale, TTreeGlyphs::kSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

bool TTreeGlyphs::HasGlyph(int index)
{
    return Drawer(index) != nullptr;
}

QPixmap TTreeGlyphs::Pixmap(int index, qreal devicePixelRatio)
{
    static QHash<int, QPixmap> cache; // index * 2 + (2x)
    const DrawFn draw = Drawer(index);
    if (!draw)
        return {};
    const int scale = devicePixelRatio > 1.5 ? 2 : 1;
    QPixmap& pixmap = cache[index * 2 + scale - 1];
    if (pixmap.isNull())
        pixmap = Render(draw, scale);
    if (qFuzzyCompare(devicePixelRatio, qreal(scale)))
        return pixmap;
    const int side = qRound(kSize * devicePixelRatio);
    QPixmap scaled = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QIcon TTreeGlyphs::Icon(int index)
{
    return ItemIcon(index, index);
}

QIcon TTreeGlyphs::ItemIcon(int image, int selectedImage)
{
    static QHash<quint64, QIcon> cache;
    const quint64 key = (quint64(quint32(image)) << 32) | quint32(selectedImage);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    if (HasGlyph(image)) {
        // Explicit pictures for the selected mode: the style would otherwise
        // tint the normal one, and a folder shows itself open when selected.
        const int selected = HasGlyph(selectedImage) ? selectedImage : image;
        for (const qreal ratio : {1.0, 2.0}) {
            icon.addPixmap(Pixmap(image, ratio), QIcon::Normal);
            icon.addPixmap(Pixmap(selected, ratio), QIcon::Selected);
        }
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace tess
