#include "system/InterruptSignal.h"

#include <QtGlobal>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tess {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kMaxFlags = 4;

std::array<std::atomic<std::atomic<bool>*>, kMaxFlags> g_flags{};
std::atomic<bool> g_caught{false};
// Handlers running now: the watch's end waits for them, so that no handler
// still writes a flag its owner is about to free.
std::atomic<int> g_inHandler{0};
// A pipe the handler writes a byte to, so that a wait in poll() wakes even
// when the signal lands just before it.
int g_wake[2] = {-1, -1};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::atomic<bool>*>::is_always_lock_free
                  && std::atomic<int>::is_always_lock_free,
              "a signal handler may touch lock-free atomics only");

extern "C" void OnInterrupt(int)
{
    const int savedErrno = errno;
    ++g_inHandler;
    g_caught = true;
    for (auto& slot : g_flags) {
        if (std::atomic<bool>* flag = slot.load())
            flag->store(true);
    }
    if (g_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1); // a full pipe is awake already
    }
    --g_inHandler;
    errno = savedErrno;
}

void Install(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarted: the reads and writes of the files at hand are never cut
    // short; only the waits for an answer look at the flags.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TInterruptWatch::TInterruptWatch(std::initializer_list<std::atomic<bool>*> flags)
{
    Q_ASSERT(flags.size() <= kMaxFlags);
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wake[0] = g_wake[1] = -1;
    size_t i = 0;
    for (std::atomic<bool>* flag : flags)
        g_flags[i++].store(flag);
    g_caught = false;
    Install(OnInterrupt);
}

TInterruptWatch::~TInterruptWatch()
{
    Install(SIG_DFL);
    for (auto& slot : g_flags)
        slot.store(nullptr);
    // A handler that took a flag before the line above is let finish.
    while (g_inHandler.load() != 0)
        std::this_thread::yield();
}

int InterruptWakeDescriptor()
{
    return g_wake[0];
}

void ReadInterruptWake()
{
    char bytes[64];
    while (g_wake[0] >= 0 && ::read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
}

bool InterruptCaught()
{
    return g_caught;
}

bool WaitForInputOrInterrupt(int fd)
{
    for (;;) {
        if (g_caught)
            return false;
        pollfd fds[2] = {{fd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            return true; // let the read itself fail
        if (g_caught)
            return false;
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            return true;
    }
}

} // namespace tess
