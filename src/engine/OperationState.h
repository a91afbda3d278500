#pragma once

#include "engine/MatchState.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace tess {

// A file the operation had to leave undone, and why ("unable to read it:
// [13] EACCES"): the run as a whole then did not do its work.
struct TFileFailure {
    QString path;
    QString reason;
};

// The state of one replacements operation, shared by the walk, the per-file
// processing and the backups. The flags preview and interrupt requested are
// the main window's (RunFlags).
struct TOperationState {
    TMatchState match;
    qint64 totalFound = 0;
    qint64 totalReplaced = 0;
    // `overwrite backups` as it was when the operation started.
    bool overwriteSnapshot = true;
    // Ask about protected files; All turns it off for the rest of the operation.
    bool attributePrompt = false;
    // Warn about binary files; All turns it off for the rest of the operation.
    bool binaryWarning = false;
    qint64 visitedNodes = 0;
    // The log line naming the current file, written with the file's first
    // other line.
    QByteArray pendingFileLine;
    // The current file was left as it was because the user cancelled: its
    // node keeps what it had.
    bool fileCancelled = false;
    // Files that could not be read, backed up or written, or that another
    // program changed meanwhile, in walk order; each was left as it was.
    // Binary files, No answers and files without occurrences are no failures.
    std::vector<TFileFailure> failures;

    void NoteFailure(const QString& path, const QString& reason) { failures.push_back({path, reason}); }
};

} // namespace tess
