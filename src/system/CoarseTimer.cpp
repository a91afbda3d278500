/*
 * Subtracts two coarse clock readings, so Elapsed means nothing until Start has run.
 */
#include "system/CoarseTimer.h"

#include <time.h>

namespace tess {

namespace {

qint64 NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Truncates: 2 s and 3999999 ns give 2003.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

void TCoarseTimer::Start()
{
    m_start = NowMilliseconds();
}

qint64 TCoarseTimer::Elapsed() const
{
    return NowMilliseconds() - m_start;
}

} // namespace tess
