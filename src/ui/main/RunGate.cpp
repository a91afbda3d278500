/*
 * Lets the interface thread bring a run's worker to a halt and let it go again. Hold raises
 * m_held; the worker's next ParkPoint sets m_parked, emits Parked and sleeps on m_released until
 * Release or Open clears m_held. Open is final, as later calls of Hold then do nothing.
 */
#include "ui/main/RunGate.h"

#include <QEventLoop>
#include <QThread>

namespace tess {

void TRunGate::SetRunThread(QThread* thread)
{
    const std::lock_guard lock(m_lock);
    m_thread = thread;
}

QThread* TRunGate::RunThread() const
{
    const std::lock_guard lock(m_lock);
    return m_thread;
}

void TRunGate::Hold()
{
    const std::lock_guard lock(m_lock);
    if (!m_open)
        m_held = true;
}

bool TRunGate::WaitUntilStill()
{
    QThread* thread = RunThread();
    if (!thread)
        return true;
    QEventLoop loop;
    connect(this, &TRunGate::Parked, &loop, &QEventLoop::quit);
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    for (;;) {
        {
            // The state is looked at before each wait, so a worker that parked before the
            // connections were made is not missed.
            const std::lock_guard lock(m_lock);
            if (m_parked || thread->isFinished())
                return true;
            if (!m_held || m_open)
                return false;
        }
        // A return without either signal: the program's event loops end.
        if (loop.exec() != 0)
            return false;
    }
}

void TRunGate::Release()
{
    {
        const std::lock_guard lock(m_lock);
        m_held = false;
    }
    m_released.notify_all();
}

void TRunGate::Open()
{
    {
        const std::lock_guard lock(m_lock);
        m_open = true;
        m_held = false;
    }
    m_released.notify_all();
}

void TRunGate::ParkPoint()
{
    if (!m_held)
        return;
    std::unique_lock lock(m_lock);
    if (!m_held || QThread::currentThread() != m_thread)
        return;
    m_parked = true;
    // Parked goes out without the lock, so its receivers may take it; a Release in that gap is
    // caught by the wait's condition, which is tested before sleeping.
    lock.unlock();
    Q_EMIT Parked();
    lock.lock();
    m_released.wait(lock, [this] { return !m_held; });
    m_parked = false;
}

TRunHold::TRunHold(TRunGate& gate) : m_gate(gate)
{
    m_active = gate.RunThread() != nullptr;
    if (m_active)
        m_gate.Hold();
}

TRunHold::~TRunHold()
{
    if (m_active)
        m_gate.Release();
}

bool TRunHold::WaitUntilStill()
{
    return !m_active || m_gate.WaitUntilStill();
}

} // namespace tess
