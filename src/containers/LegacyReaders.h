#pragma once

#include "containers/EncodedRows.h"

class QIODevice;

namespace tess {

struct TContainerContext;

// The readers of the plain formats written by the oldest versions. Each takes
// the open file at offset 11, loads the rows from LoadStartRow on and returns
// success. The encoded formats 151 to 154 are read by EncodedRows.h.

// No signature: text lines "source|target", from offset 0. A line without a
// bar asks whether to go on (when the program has started).
bool ReadRowsVersionLess(QIODevice& file, TContainerContext& context);
// 1.00: length, source bytes, length, target bytes; no separators between records.
bool ReadRows100(QIODevice& file, TContainerContext& context);
// 1.50 beta 1 and 2: separator, Split, then source, target and source end as
// length and bytes. A split row is split through the grid's split command.
bool ReadRows150(QIODevice& file, TContainerContext& context);

} // namespace tess
