/*
 * Renders the glyph functions into pixmaps, builds icons from them and keeps both in static
 * caches. ItemIcon asks Pixmap, which calls Render for a picture not yet cached.
 */
#include "ui/tree/TreeGlyphs.h"

#include "ui/tree/ShellGlyphArt.h"

#include <QHash>
#include <QPainter>

namespace tess {

namespace {

QPixmap Render(TGlyphDrawer draw, int scale)
{
    QPixmap pixmap(TTreeGlyphs::kSize * scale, TTreeGlyphs::kSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At scale 2 the pixmap is 32 by 32, yet the glyph still draws in 0 to 16.
    p.scale(scale, scale);
    draw(p);
    // The painter must let go of the pixmap before it is changed and returned.
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

bool TTreeGlyphs::HasGlyph(int index)
{
    return GlyphDrawer(index) != nullptr;
}

QPixmap TTreeGlyphs::Pixmap(int index, qreal devicePixelRatio)
{
    static QHash<int, QPixmap> cache; // index * 2 + (2x)
    const TGlyphDrawer draw = GlyphDrawer(index);
    if (!draw)
        return {};
    // 1.5 still takes the 1x picture; 1.75 takes the 2x one and shrinks it.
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
    // The cast to quint32 keeps a negative index from filling the other half of the key with ones.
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
    // Null icons are stored too.
    cache.insert(key, icon);
    return icon;
}

} // namespace tess
