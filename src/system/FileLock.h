#pragma once

namespace tess {

// Takes an exclusive advisory lock on an open file without waiting, so that
// a second copy of the program cannot write the file meanwhile. Returns
// false, with errno in *error (when given), when another open of the file
// holds it. Where the platform offers no such lock, it always succeeds.
bool TryLockExclusive(int handle, int* error = nullptr);

} // namespace tess
