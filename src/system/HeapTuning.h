#pragma once

namespace tess {

// Whole files are read into one buffer and rewritten into another. Left to
// its defaults the C library maps each large buffer afresh and returns it on
// release, so every file pays for touching new pages; keeping released
// buffers in the heap lets the next file reuse them. Called once in main().
void KeepLargeBuffersInHeap();

} // namespace tess
