#pragma once

#include "system/InterruptSignal.h"

#include <QObject>

#include <atomic>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace tess {

// While it lives, an interrupt (Ctrl+C in the terminal the program was
// started from), a request to terminate and a hang-up set the given stop
// flags at once, so that a running operation stops between files, and then
// raise Caught on the event loop, which ends the program in order.
class TQuitSignals : public QObject {
    Q_OBJECT

public:
    TQuitSignals(std::initializer_list<std::atomic<bool>*> stopFlags, QObject* parent);
    ~TQuitSignals() override;

Q_SIGNALS:
    void Caught();

private:
    std::unique_ptr<TInterruptWatch> m_watch;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tess
