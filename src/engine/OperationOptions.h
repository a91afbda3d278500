#pragma once

#include "engine/MatchState.h"
#include "log/LogOptions.h"

#include <QString>

namespace tess {

// Where and how backups are made.
struct TBackupOptions {
    QString extension; // without its dot
    QString location;  // a root folder, or "[same location as original]"
    bool overwrite = false;
    bool sync = false; // each backup reaches the disk before its file is written
};

// What the processing of one file does besides matching.
struct TFileOptions {
    bool warnIfBinary = false;
    bool createBackups = false;       // for modified files
    bool alwaysCreateBackups = false; // also for files left as they were
    bool attributeCare = false;       // ask before writing a protected file
    bool preserveTimes = false;       // a written file keeps its access and modification times
    TBackupOptions backup;
};

// Everything a replacements operation reads of the options, taken when it is
// made: a run never sees the options change under it.
struct TOperationOptions {
    TMatchOptions match;
    TFileOptions file;
    TLogOptions log;
    QString tableName; // the table's file, for the run journal; empty: none
};

} // namespace tess
