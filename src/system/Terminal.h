#pragma once

#include <QByteArray>

namespace tess {

// Whether the program's standard input is a terminal, where a user can
// answer questions (not a pipe or a file).
bool StandardInputIsTerminal();

// clang-format off
enum class InputLine { Read, Ended, Interrupted };
// clang-format on

// One line of standard input without its line end (a last line without one
// counts). Interrupted as soon as a signal watched by the live interrupt
// watch arrives, even while it waits for the user.
InputLine ReadStandardInputLine(QByteArray* line);

// Whether the program's standard output is a terminal, where colours can
// be shown.
bool StandardOutputIsTerminal();

// Whether the program's standard error is a terminal, where a line can be
// redrawn in place.
bool StandardErrorIsTerminal();

// The width of the terminal on standard error, in columns; 80 when it
// cannot be told.
int StandardErrorColumns();

} // namespace tess
