#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

class TReplTable;

// Adds rows to the table from text, the first at row (left past the last
// one added), one a line: source TAB target, then optionally source_end (the
// row is split), target_end (bound as well) and flag letters (s split, b
// bound, i include source, c case sensitive, w whole words, p prompt,
// d disabled; with five fields only the letters decide split and bound). In
// each field \t, \n, \r and \\ stand for tab, line feed, carriage return and
// backslash. An empty text, a line without a tab, with tabs only, with an
// empty source or with a NUL byte is refused. Returns an error text naming
// the line, or an empty one when every line was understood.
QString AddRowsFromText(TReplTable& table, const QByteArray& text, int& row);
// The same from row 1.
QString FillTableFromText(TReplTable& table, const QByteArray& text);

// The inverse escaping, for listings.
QByteArray EscapeField(const QByteArray& field);

// A name on one line of a listing: EscapeField, and every other control byte
// as \xNN, so that a name holding a line end or a terminal's escape stays one
// line and shows what it holds.
QByteArray EscapeName(const QByteArray& name);

// A file name for the terminal: control characters as EscapeName writes
// them, bytes that are not UTF-8 as \xHH.
QByteArray ShownName(const QString& name);

} // namespace tess
