#pragma once

#include <QIcon>
#include <QPixmap>

namespace tess {

// The shared 16x16 image list of the program's tree and list controls, drawn
// by the program itself: the 24 pictures of TShellGlyph (file 0, modified
// file 1, closed folder 6, open folder 7, hard disk 12 ...); an index outside
// the list gives a null icon. UI thread only.
class TTreeGlyphs {
public:
    static constexpr int kSize = 16;

    // The picture of one index at a device pixel ratio (1 or 2 are drawn,
    // other ratios are scaled from the nearer one); null for an unknown index.
    static QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0);
    // The picture as an icon, at 1x and 2x.
    static QIcon Icon(int index);
    // An item's icon: image when the item is not selected, selectedImage
    // when it is. Cached per pair; null when image has no picture.
    static QIcon ItemIcon(int image, int selectedImage);
    // True for the indexes that have a picture.
    static bool HasGlyph(int index);
};

} // namespace tess
