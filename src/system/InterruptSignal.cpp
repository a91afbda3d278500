#include "system/InterruptSignal.h"

#include <csignal>

namespace tess {

namespace {

std::atomic<std::atomic<bool>*> g_first{nullptr};
std::atomic<std::atomic<bool>*> g_second{nullptr};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::atomic<bool>*>::is_always_lock_free,
              "a signal handler may touch lock-free atomics only");

extern "C" void OnInterrupt(int)
{
    if (std::atomic<bool>* flag = g_first.load())
        flag->store(true);
    if (std::atomic<bool>* flag = g_second.load())
        flag->store(true);
}

} // namespace

void RaiseFlagsOnInterrupt(std::atomic<bool>* first, std::atomic<bool>* second)
{
    g_first.store(first);
    g_second.store(second);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

} // namespace tess
