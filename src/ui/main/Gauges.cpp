/*
 * Collects gauge values and hands them to the progress bars together from a zero-interval timer.
 */
#include "ui/main/Gauges.h"

#include <QProgressBar>

namespace tess {

namespace {

int IndexOf(Host::Gauge gauge)
{
    return gauge == Host::Gauge::Global ? 0 : 1;
}

} // namespace

TGauges::TGauges()
{
    m_show.setSingleShot(true);
    m_show.setInterval(0);
    // The timer is a member, so the connection ends with the object that the lambda uses.
    QObject::connect(&m_show, &QTimer::timeout, [this] { ShowValues(); });
}

void TGauges::SetBars(QProgressBar* global, QProgressBar* local)
{
    m_global = global;
    m_local = local;
}

void TGauges::SetGauge(Host::Gauge gauge, int percent)
{
    // Values outside the range are cut: 120 becomes 100 and -5 becomes 0.
    m_values[IndexOf(gauge)] = qBound(0, percent, 100);
    // While the timer waits, further calls only replace the stored value.
    if (!m_show.isActive())
        m_show.start();
}

int TGauges::Value(Host::Gauge gauge) const
{
    return m_values[IndexOf(gauge)];
}

void TGauges::ShowValues()
{
    if (m_global)
        m_global->setValue(m_values[0]);
    if (m_local)
        m_local->setValue(m_values[1]);
}

void TGauges::ShowGauges(bool visible)
{
    // The bars take their values first, so they do not appear with old ones.
    ShowValues();
    for (QProgressBar* bar : {m_global.data(), m_local.data()}) {
        if (bar)
            bar->setVisible(visible);
    }
}

} // namespace tess
