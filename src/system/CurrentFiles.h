#pragma once

#include <QString>

namespace tess {

// The names of the files the working state came from or went to last: the
// replacement container of the grid, the selection tree file and the full
// state container. Owned by the main window; empty when unknown.
struct TCurrentFiles {
    QString gridContainer;
    QString treeFile;
    QString fullContainer;
};

} // namespace tess
