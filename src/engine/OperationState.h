#pragma once

#include "engine/MatchState.h"

#include <QByteArray>
#include <QtGlobal>

namespace tess {

// The state of one replacements operation, shared by the walk, the per-file
// processing and the backups. The flags preview and interrupt requested are
// the main window's (RunFlags).
struct TOperationState {
    TMatchState match;
    qint32 totalFound = 0;
    qint32 totalReplaced = 0;
    // Files that could not be backed up or written, or were changed by
    // another program meanwhile: they were left as they were.
    qint64 failedFiles = 0;
    // `overwrite backups` as it was when the operation started.
    bool overwriteSnapshot = true;
    // Ask about protected files; All turns it off for the rest of the operation.
    bool attributePrompt = false;
    qint32 visitedNodes = 0;
    // The log line naming the current file, written with the file's first
    // other line.
    QByteArray pendingFileLine;
};

} // namespace tess
