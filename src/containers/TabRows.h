#pragma once

#include "engine/CellProps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tess {

// Rows as spreadsheets and text editors exchange them: a line per row, the
// fields separated by tabs. A field that holds a tab, a line break or a
// double quote is enclosed in double quotes, with its quotes doubled; there
// are no backslash escapes, so `C:\new` stands as it is. The fields are the
// source and the target; a row with a flag adds its end parts and its flag
// letters (those of `tess32 save`: s split, b bound, i include source,
// c case sensitive, w whole words, p prompt, d disabled).
QByteArray RowsAsTabText(const std::vector<TCellProps>& rows);

// Reads such text, lines ending in LF or CR LF. Two fields make a plain row;
// three a split row, four a bound one; with five the letters decide. On the
// first malformed line (no tab, more than five fields, an empty source, a NUL
// byte, an unknown letter, a quote left open or text after a closing quote)
// returns a message naming its line, and rows is left empty.
QString RowsFromTabText(QByteArrayView text, std::vector<TCellProps>& rows);

// The flag letters of a row, in the order above; a letter sets its flag
// (false for a letter that is none).
QByteArray FlagLetters(const TCellProps& row);
bool SetFlagLetter(TCellProps& row, char letter);

} // namespace tess
