/*
 * Gives code that needs a Host one that answers at once with fixed values, so it can run with no
 * window and no user. It keeps no state, so one object can serve several rounds in a row and no
 * answer depends on an earlier call.
 */
#pragma once

#include "system/Host.h"

#include <memory>
#include <optional>

namespace tess {

// A host that answers Yes, shows nothing and never waits: the benchmarks
// measure the engine alone.
class QuietHost : public Host {
public:
    int ShowMsg(const QString&, const QString&, quint8, quint16, const QString&) override { return mrOk; }
    int ShowConfirmation(const QByteArray&, const QByteArray&, const QByteArray&, const QByteArray&,
                         const QByteArray&, const QByteArray&) override { return crYes; }
    void SetConfirmationStatus(const QString&) override {}
    void SetStatusText(int, const QString&) override {}
    void RepaintStatus() override {}
    void SetGauge(Gauge, int) override {}
    void ShowGauges(bool) override {}
    // No value at all, which a caller can tell apart from an empty string that was entered.
    std::optional<QString> InputQuery(const QString&, const QString&, const QString&) override { return {}; }
    std::unique_ptr<WaitIndicator> StartWait() override { return std::make_unique<NoWaitIndicator>(); }
    void SetBusyCursor(bool) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    void SetTotalsText(const QString&, bool) override {}
    void ReportException(const QString&) override {}
    void EditLog(const QString&) override {}
    // No events are served here, so no timer or queued slot runs inside the measured time through
    // this call.
    void ProcessEvents() override {}
    Qt::KeyboardModifiers KeyboardModifiers() const override { return Qt::NoModifier; }
    bool IsShuttingDown() const override { return false; }
};

} // namespace tess
