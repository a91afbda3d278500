#pragma once

#include <atomic>
#include <initializer_list>

namespace tess {

// While it lives, an interrupt (Ctrl+C), a request to terminate and a hang-up
// set the flags given instead of ending the program at once, so that the
// work going on can stop where it is safe to, and wake a wait on
// WaitForInputOrInterrupt. The flags must outlive the watch; when it ends,
// the signals end the program again. One watch at a time.
class TInterruptWatch {
public:
    explicit TInterruptWatch(std::initializer_list<std::atomic<bool>*> flags);
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;
};

// Whether a signal was caught by the live watch since it began.
bool InterruptCaught();

// A descriptor that becomes readable when the live watch catches a signal,
// for an event loop to wait on (-1 when there is none); ReadInterruptWake
// empties it.
int InterruptWakeDescriptor();
void ReadInterruptWake();

// Waits until the descriptor has something to read or a watched signal
// arrives: false for the signal (at once if one came before).
bool WaitForInputOrInterrupt(int fd);

} // namespace tess
