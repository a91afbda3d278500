#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// A fast 128-bit hash of a file's bytes, as 32 lower-case hex digits: enough
// to tell whether a file still holds what a run read or wrote.
QByteArray ContentHash(QByteArrayView bytes);

} // namespace tess
