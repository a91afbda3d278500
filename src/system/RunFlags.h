#pragma once

#include <atomic>

namespace tess {

// State flags of the running operations, owned by the main window. Cancel and
// quit requests only set them; the running operation polls them.
struct RunFlags {
    std::atomic<bool> preview{false};
    std::atomic<bool> replacing{false};
    std::atomic<bool> interruptRequested{false};
    // The user stopped the run (cancel, Ctrl+C, a signal): unlike the other
    // stops, the file at hand is left exactly as it was.
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> loadingContainer{false};
    std::atomic<bool> abortLoading{false};
    // A replacement container is being written; the user may stop it, and
    // the file then stays as it was.
    std::atomic<bool> savingContainer{false};
    std::atomic<bool> abortSaving{false};
    std::atomic<bool> copying{false};
    std::atomic<bool> abortCopying{false};
    std::atomic<bool> started{false};
};

} // namespace tess
