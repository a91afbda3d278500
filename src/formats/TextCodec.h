#pragma once

#include "formats/ShortCodeTable.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// The bit-packed form of the texts in containers. The stream is made of 2-bit
// pairs, packed from the high bits of each byte down:
//   pair 0                     the blank
//   pairs p, q (k = 4p+q <= 14) the short-code entry of code k
//   pairs 3, 3, a, b, c, d      the byte 64a + 16b + 4c + d
// A text ends with the code of the byte 0; unused low bits of the last byte
// are 0.

// The encoded text followed by its end code. A byte 0 inside the text would
// end it early when decoded; table texts never hold one.
QByteArray EncodeText(QByteArrayView text, const TShortCodeTable& table);
QByteArray EncodeText(QByteArrayView text); // with the shared table

// The text up to its end code. Any data decodes: data without an end code
// gives what was decoded up to its end, a code cut short there is dropped,
// and nothing past data.size() is read.
QByteArray DecodeText(QByteArrayView data, const TShortCodeTable& table);
QByteArray DecodeText(QByteArrayView data); // with the shared table

} // namespace tess
