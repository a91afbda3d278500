#pragma once

#include "ui/main/HostDisplays.h"

#include <QPointer>

class QProgressBar;

namespace tess {

// The global and the local progress gauge of the lower pane, shown and
// hidden together.
class TGauges final : public TGaugeDisplay {
public:
    TGauges() = default;
    TGauges(QProgressBar* global, QProgressBar* local);

    void SetGauge(Host::Gauge gauge, int percent) override;
    void ShowGauges(bool visible) override;

private:
    QPointer<QProgressBar> m_global;
    QPointer<QProgressBar> m_local;
};

} // namespace tess
