#pragma once

#include "containers/ContainerContext.h"
#include "formats/RowRecords.h"

class QIODevice;

namespace tess {

// Loads the rows of a container in the given format from the open file (at
// offset 11) into the table, from LoadStartRow on, and leaves the file where
// the list of a full state container of that row format starts. A read that
// fails before its first row leaves the table unchanged; otherwise the grid
// shows the rows read, whatever the end: on success the status line tells
// the format; a damaged record is told to the user (once the program has
// started), damage no reader can go on with and any unexpected failure go
// to the exception reporter, and the status line then says "Ready.".
// Returns success.
bool ReadRows(QIODevice& file, TContainerContext& context, TRowFormat format);

} // namespace tess
