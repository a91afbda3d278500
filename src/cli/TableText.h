#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

class TReplTable;

// Fills the table from text, one row a line: source TAB target, then
// optionally source_end (the row is split), target_end (bound as well) and
// flag letters (s split, b bound, i include source, c case sensitive,
// w whole words, p prompt, d disabled; with five fields only the letters
// decide split and bound). In each field \t, \n, \r and \\ stand for tab,
// line feed, carriage return and backslash. Returns an error text, or an
// empty one when every line was understood.
QString FillTableFromText(TReplTable& table, const QByteArray& text);

// The inverse escaping, for listings.
QByteArray EscapeField(const QByteArray& field);

} // namespace tess
