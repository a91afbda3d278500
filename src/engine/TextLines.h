#pragma once

#include <QByteArray>

namespace tess {

// Lines of a text are ended by line feeds; the last may have none. Each
// takes a place in the text and gives one, in bytes.

// Where the line holding the byte at `at` starts.
qsizetype LineStart(const QByteArray& text, qsizetype at);
// Where the line holding the byte at `at` ends, after its line feed (or at
// the end of the text).
qsizetype LineEnd(const QByteArray& text, qsizetype at);
// Up to count lines back from the line start at.
qsizetype LinesBack(const QByteArray& text, qsizetype at, int count);
// Up to count lines on from the line start at.
qsizetype LinesForward(const QByteArray& text, qsizetype at, int count);
// The line feeds in [from, to).
qsizetype CountLineFeeds(const QByteArray& text, qsizetype from, qsizetype to);

} // namespace tess
