#pragma once

#include "selection/CollectFilter.h"

namespace tess {

// What the tagged files tree reads of the options while it is filled.
struct TTreeOptions {
    bool parallelDragDrop = false; // scans on a pool; no status texts per folder
    bool logDropDetail = false;    // every node added goes to the log
};

// How one dropped item is collected.
struct TCollectOptions {
    bool recurse = true;   // into subfolders
    bool parallel = false; // `parallel drag drop`
    bool sorted = false;   // `sorted tagged list`: sort when done
    TCollectFilter filter; // entries the scans pass over
};

} // namespace tess
