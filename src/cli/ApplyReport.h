#pragma once

#include "cli/RunWatcher.h"

#include <QByteArray>
#include <QList>

namespace tess {

class TReplTable;
struct TOperationState;

// The result of apply as one JSON document: every file with its counts and
// status, every row with its counts, the totals, the messages, and the exit
// code the run ends with. Texts and paths are the Latin-1 view of their bytes.
QByteArray ApplyJson(const QList<FileOutcome>& files, const TReplTable& table, const TOperationState& state,
                     bool preview, const QList<TerminalHost::Message>& messages, int exitCode);

// The line of the listing of a run for a file where something was found.
// Names are escaped so that one line is one file.
QByteArray ListingLine(const QString& path, qint64 found, qint64 replaced);
// Its last line, the totals.
QByteArray TotalsLine(const TOperationState& state);

} // namespace tess
