#pragma once

namespace tess {

// Whether the program's standard input is a terminal, where a user can
// answer questions (not a pipe or a file).
bool StandardInputIsTerminal();

// Whether the program's standard error is a terminal, where a line can be
// redrawn in place.
bool StandardErrorIsTerminal();

// The width of the terminal on standard error, in columns; 80 when it
// cannot be told.
int StandardErrorColumns();

} // namespace tess
