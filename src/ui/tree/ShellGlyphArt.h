#pragma once

class QPainter;

namespace tess {

// Indexes of the shared 16x16 image list, in the order the program's tree
// and list controls use them.
enum TShellGlyph : int {
    sgFile = 0,
    sgModifiedFile = 1,
    sgDesktop = 2,
    sgComputer = 3,
    sgBinEmpty = 4,
    sgBinFull = 5,
    sgClosedFolder = 6,
    sgOpenFolder = 7,
    sgSharedClosedFolder = 8,
    sgSharedOpenFolder = 9,
    sgRemovable = 10,
    sgSharedRemovable = 11,
    sgHardDisk = 12,
    sgSharedHardDisk = 13,
    sgNetworkDrive = 14,
    sgCdRom = 15,
    sgSharedCdRom = 16,
    sgEntireNetwork = 17,
    sgWorkgroup = 18,
    sgNetworkComputer = 19,
    sgNeighbourhood = 20,
    sgPrinters = 21,
    sgPrinter = 22,
    sgControlPanel = 23,
    sgCount = 24,
};

// Draws one glyph into a 16x16 grid (the painter may be scaled); false for
// an index without a picture.
using TGlyphDrawer = void (*)(QPainter&);
TGlyphDrawer GlyphDrawer(int index);

} // namespace tess
