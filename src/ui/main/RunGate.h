#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QThread;

namespace tess {

// Where the run's worker keeps still while the interface needs it to: while
// the user is asked whether to stop it, and while the log takes the answer
// (the log is the worker's too). The worker parks at the points it passes
// anyway, between files and between the looks at the stop flags; the
// interface holds it, waits until it is parked or has ended, and releases it.
class TRunGate : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The worker of the run in progress, or none.
    void SetRunThread(QThread* thread);
    QThread* RunThread() const;

    // On the interface thread.
    void Hold();
    // Handles the events until the worker is parked or has ended; false
    // when the program's event loops ended first.
    bool WaitUntilStill();
    void Release();
    // For good: the program ends and no longer holds the worker.
    void Open();

    // On the worker: stays here while held.
    void ParkPoint();

Q_SIGNALS:
    void Parked();

private:
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    std::atomic<bool> m_held{false};
    bool m_parked = false;
    bool m_open = false;
    QThread* m_thread = nullptr;
};

// Holds the gate while it lives, when a run's worker exists.
class TRunHold {
public:
    explicit TRunHold(TRunGate& gate);
    ~TRunHold();
    TRunHold(const TRunHold&) = delete;
    TRunHold& operator=(const TRunHold&) = delete;

    bool Active() const { return m_active; }
    // True when nothing runs beside the interface now.
    bool WaitUntilStill();

private:
    TRunGate& m_gate;
    bool m_active = false;
};

} // namespace tess
