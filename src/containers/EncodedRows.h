#pragma once

class QIODevice;

namespace tess {

struct TContainerContext;

// The readers of the encoded family: formats 151 to 155, whose texts are
// bit-packed with the short-code table stored after the signature. Each takes
// the open file at offset 11, loads the rows from LoadStartRow on and leaves
// the file where the list of a full state container of that row format
// starts. Returns success.
bool ReadRows151(QIODevice& file, TContainerContext& context);
bool ReadRows152(QIODevice& file, TContainerContext& context);
bool ReadRows153(QIODevice& file, TContainerContext& context);
bool ReadRows154(QIODevice& file, TContainerContext& context);
bool ReadRows155(QIODevice& file, TContainerContext& context);

} // namespace tess
