#pragma once

#include "system/Host.h"

#include <QString>

namespace tess {

// The parts of the main window that the desktop host drives, each behind
// its own small interface: the host shows through them and knows no window.

// The status bar's panels.
class TStatusDisplay {
public:
    virtual ~TStatusDisplay() = default;
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // Paints now, for work that keeps the event loop waiting.
    virtual void RepaintStatus() = 0;
};

// The two progress gauges beside the grid buttons.
class TGaugeDisplay {
public:
    virtual ~TGaugeDisplay() = default;
    virtual void SetGauge(Host::Gauge gauge, int percent) = 0;
    virtual void ShowGauges(bool visible) = 0;
};

// The busy state that switches off the commands a long command must not meet.
class TBusySwitch {
public:
    virtual ~TBusySwitch() = default;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// The totals label under the grid.
class TTotalsDisplay {
public:
    virtual ~TTotalsDisplay() = default;
    virtual void SetTotalsText(const QString& text, bool visible) = 0;
};

} // namespace tess
