/*
 * Turns the process-wide interrupt wake into the Qt signal Caught: a read notifier drains the
 * descriptor on the event loop, then asks whether an interrupt was recorded.
 */
#include "ui/main/QuitSignals.h"

#include <QSocketNotifier>

namespace tess {

TQuitSignals::TQuitSignals(std::initializer_list<std::atomic<bool>*> stopFlags, QObject* parent)
    : QObject(parent), m_watch(std::make_unique<TInterruptWatch>(stopFlags))
{
    const int wake = InterruptWakeDescriptor();
    // Without a descriptor there is no notifier, so Caught is not raised.
    if (wake < 0)
        return;
    m_notifier = new QSocketNotifier(wake, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        ReadInterruptWake();
        if (InterruptCaught())
            Q_EMIT Caught();
    });
}

TQuitSignals::~TQuitSignals()
{
    delete m_notifier;
    m_watch.reset();
}

} // namespace tess
