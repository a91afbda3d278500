#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// The position of the first occurrence of needle in hay at or after from, or
// -1. An empty needle never occurs.
qsizetype FindBytes(QByteArrayView hay, QByteArrayView needle, qsizetype from);

// The same, comparing with the ASCII letters folded: the needle must already
// be folded (FoldAscii); hay is searched as it is, without a folded copy.
qsizetype FindBytesFolded(QByteArrayView hay, QByteArrayView foldedNeedle, qsizetype from);

// The text with the ASCII letters a..z mapped to A..Z; every other byte as is.
QByteArray FoldAscii(QByteArrayView text);

} // namespace tess
