#include "ui/main/Gauges.h"

#include <QProgressBar>

namespace tess {

TGauges::TGauges(QProgressBar* global, QProgressBar* local) : m_global(global), m_local(local) {}

void TGauges::SetGauge(Host::Gauge gauge, int percent)
{
    QProgressBar* bar = gauge == Host::Gauge::Global ? m_global : m_local;
    if (!bar)
        return;
    bar->setValue(qBound(0, percent, 100));
    // Long work keeps the event loop waiting: the gauge paints at once.
    bar->repaint();
}

void TGauges::ShowGauges(bool visible)
{
    for (QProgressBar* bar : {m_global.data(), m_local.data()}) {
        if (bar)
            bar->setVisible(visible);
    }
}

} // namespace tess
