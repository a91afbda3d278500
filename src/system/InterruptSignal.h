#pragma once

#include <atomic>

namespace tess {

// Makes an interrupt (Ctrl+C) or a request to terminate set the flags given
// (either may be null) instead of ending the program at once, so that the
// work going on can stop where it is safe to. The flags must live until the
// program ends; a later call replaces them.
void RaiseFlagsOnInterrupt(std::atomic<bool>* first, std::atomic<bool>* second = nullptr);

} // namespace tess
