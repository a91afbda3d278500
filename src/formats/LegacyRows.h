#pragma once

#include "formats/RowRecords.h"

class QIODevice;

namespace tess {

class Host;

// The readers of the plain formats written by the oldest versions (see
// ReadRowRecords); damage throws TContainerFault. The encoded formats 151 to
// 155 are read by EncodedRows.h.

// No signature: text lines "source|target", from offset 0. A line without a
// bar asks questions whether to go on; without questions it is ignored.
TReadResult<QString> ReadVersionLessRows(QIODevice& file, TRowSink& sink, Host* questions);
// 1.00: length, source bytes, length, target bytes; no separators between records.
TReadResult<QString> ReadRows100(QIODevice& file, TRowSink& sink);
// 1.50 beta 1 and 2: separator, Split, then source, target and source end as
// length and bytes. A split row is split through the sink's SplitRow.
TReadResult<QString> ReadRows150(QIODevice& file, TRowSink& sink);

} // namespace tess
