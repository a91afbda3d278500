#include "ui/main/EventPump.h"

#include <QCoreApplication>

namespace tess {

TEventPump::TEventPump(std::unique_ptr<WaitIndicator> window) : m_window(std::move(window))
{
    Q_ASSERT(m_window);
}

void TEventPump::SetText(const QString& text)
{
    m_window->SetText(text);
}

void TEventPump::SetProgress(int percent)
{
    m_window->SetProgress(percent);
    // Never from inside itself: an event handled here may report progress too.
    if (m_pumping || (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kInterval.count()))
        return;
    m_pumping = true;
    QCoreApplication::processEvents();
    m_pumping = false;
    m_sinceEvents.start();
}

void TEventPump::Stop()
{
    m_window->Stop();
}

} // namespace tess
