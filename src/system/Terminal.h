#pragma once

namespace tess {

// Whether the program's standard input is a terminal, where a user can
// answer questions (not a pipe or a file).
bool StandardInputIsTerminal();

} // namespace tess
