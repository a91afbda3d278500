#pragma once

#include "ui/main/HostDisplays.h"

#include <QPointer>
#include <QTimer>

class QProgressBar;

namespace tess {

// The global and the local progress gauge of the lower pane, shown and
// hidden together. A gauge takes its value when the event loop next runs:
// a bar paints itself at every change, and a run of many small files moves
// the gauges far more often than a screen shows.
class TGauges final : public TGaugeDisplay {
public:
    TGauges();
    TGauges(const TGauges&) = delete;
    TGauges& operator=(const TGauges&) = delete;
    void SetBars(QProgressBar* global, QProgressBar* local);

    void SetGauge(Host::Gauge gauge, int percent) override;
    void ShowGauges(bool visible) override;
    // The value a gauge shows once the event loop has run.
    int Value(Host::Gauge gauge) const;

private:
    void ShowValues();

    QPointer<QProgressBar> m_global;
    QPointer<QProgressBar> m_local;
    int m_values[2] = {0, 0};
    QTimer m_show;
};

} // namespace tess
