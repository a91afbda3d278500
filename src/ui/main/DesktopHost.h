#pragma once

#include "system/Host.h"
#include "ui/main/RunGate.h"
#include "ui/main/UiRelay.h"

#include <QPointer>

#include <atomic>

class QWidget;

namespace tess {

class TBusySwitch;
class TExceptionReporter;
class TGaugeDisplay;
class TStatusDisplay;
class TTotalsDisplay;

// The parts of the main window the host shows through; any may be missing
// (nothing is shown there).
struct THostDisplays {
    TStatusDisplay* status{};
    TGaugeDisplay* gauges{};
    TBusySwitch* busy{};
    TTotalsDisplay* totals{};
};

// The host of the desktop program: questions go to the message dialog, the
// replacement prompt and the input box; status texts, gauges, the totals
// label and the busy state go to the displays, failures to the reporter.
// Called from the run's worker thread, the questions wait for the answer
// given on the interface thread, the displays are handed over there, and the
// worker parks at the gate whenever it looks at the events or the stop.
class TDesktopHost final : public Host {
public:
    // dialogParent: the window the input box belongs to.
    explicit TDesktopHost(QWidget* dialogParent);

    void SetDisplays(const THostDisplays& displays) { m_displays = displays; }
    void SetReporter(TExceptionReporter* reporter) { m_reporter = reporter; }
    // The quit sequence has run: from now on the program is shutting down.
    void SetEnded() { m_ended = true; }
    bool Ended() const { return m_ended; }

    TUiRelay& Relay() { return m_relay; }
    TRunGate& Gate() { return m_gate; }

    // Where the user's answers come from instead of the real dialogs (tests
    // put a scripted host here); none: the dialogs.
    void SetAnswers(Host* answers) { m_answers = answers; }
    Host* Answers() const { return m_answers; }

    int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                const QString& status) override;
    int ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                         const QByteArray& fromAfter, const QByteArray& toBefore,
                         const QByteArray& replacement, const QByteArray& toAfter) override;
    void SetConfirmationStatus(const QString& text) override;

    void SetStatusText(int panel, const QString& text) override;
    void RepaintStatus() override;
    void SetGauge(Gauge gauge, int percent) override;
    void ShowGauges(bool visible) override;

    std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                      const QString& initial) override;
    std::unique_ptr<WaitIndicator> StartWait() override;
    void SetBusyCursor(bool busy) override;

    void BeginBusy() override;
    void EndBusy() override;
    void SetTotalsText(const QString& text, bool visible) override;
    void ReportException(const QString& text) override;
    void EditLog(const QString& fileName) override;

    void ProcessEvents() override;
    Qt::KeyboardModifiers KeyboardModifiers() const override;
    bool IsShuttingDown() const override;

private:
    // The panels of the status line and the gauges by key, for the relay.
    static constexpr int kGaugeKey = 10;

    QPointer<QWidget> m_dialogParent;
    THostDisplays m_displays;
    TExceptionReporter* m_reporter = nullptr;
    Host* m_answers = nullptr;
    int m_busyCursors = 0;
    std::atomic<bool> m_ended{false};
    // Reached from the const questions of a worker too.
    mutable TUiRelay m_relay;
    mutable TRunGate m_gate;
};

} // namespace tess
