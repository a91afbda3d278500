#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

// Table-wide matching options; a row's own flag can only add to them.
struct TMatchOptions {
    bool caseSensitive = false; // `case sensitive`
    bool wholeWords = false;    // `whole words only`
    bool prompt = false;        // `replace prompt`
    bool includeSource = false; // `include source`
    // Sources are regular expressions, targets may name their groups.
    bool regex = false; // `assume regexp` (the desktop) or --regex
};

// The part of the operation state that row matching reads and writes.
struct TMatchState {
    qint64 fileFound = 0;
    qint64 fileReplaced = 0;
    bool yesToAllInFile = false;
    bool noToAllInFile = false;
    bool yesToAllFiles = false; // holds for the whole operation
    QString currentFilePath;

    // Before each file: the counters and the in-file answers start afresh.
    void BeginFile(const QString& path)
    {
        currentFilePath = path;
        fileFound = 0;
        fileReplaced = 0;
        yesToAllInFile = false;
        noToAllInFile = false;
    }
};

} // namespace tess
