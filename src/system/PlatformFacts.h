#pragma once

#include <QString>

namespace tess {

// System facts gathered once when the program starts, kept for the run.
struct PlatformFacts {
    // Where the platform's default opener lives, with a trailing '/'; it
    // stands where a text viewer or editor is needed by default. An absolute
    // path in TESS32_OPENER names another opener (a desktop without
    // xdg-open, a test that records what would be opened).
    QString openerDirectory;
    // The default opener's file name.
    QString openerName;
    // The machine's network name; "This computer" when it cannot be read.
    QString computerName;
    // The directory for temporary files, with a trailing '/'.
    QString temporaryDirectory;

    static PlatformFacts Gather();
    // The facts of this run (gathered at the first call).
    static const PlatformFacts& Current();
};

} // namespace tess
