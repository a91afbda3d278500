#pragma once

#include <QtGlobal>

namespace tess {

// Milliseconds since it was started, read from the coarse monotonic clock (a
// few milliseconds of resolution): for the "is it time to show progress"
// questions a run asks millions of times, where the precise clock's read
// would cost more than the work between two of them.
class TCoarseTimer {
public:
    void Start();
    bool IsValid() const { return m_start >= 0; }
    qint64 Elapsed() const;

private:
    qint64 m_start = -1;
};

} // namespace tess
