#pragma once

#include "system/Host.h"

#include <QPointer>

namespace tess {

class TTess32;

// The host of the desktop program: questions go to the message dialog, the
// replacement prompt and the input box; status texts, gauges, the totals
// label, the busy state and failures go to the main window.
class TDesktopHost final : public Host {
public:
    explicit TDesktopHost(TTess32& window);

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

    void ProcessEvents() override;
    Qt::KeyboardModifiers KeyboardModifiers() const override;
    bool IsShuttingDown() const override;

private:
    TTess32& m_window;
    Host* m_answers = nullptr;
    int m_busyCursors = 0;
};

} // namespace tess
