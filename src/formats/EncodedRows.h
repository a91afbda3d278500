#pragma once

#include "formats/RowRecords.h"

class QIODevice;

namespace tess {

// The readers of the encoded family: formats 151 to 155, whose texts are
// bit-packed with the short-code table stored after the signature. Reads the
// rows of one of them (see ReadRowRecords); damage throws TContainerFault.
TReadResult<QString> ReadEncodedRows(QIODevice& file, TRowFormat format, TRowSink& sink);

} // namespace tess
