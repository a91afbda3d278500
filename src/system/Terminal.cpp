#include "system/Terminal.h"

#include <unistd.h>

namespace tess {

bool StandardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

} // namespace tess
