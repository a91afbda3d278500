/*
 * Answers the program's questions and shows its progress, from whichever thread it is called. Most
 * methods first ask the relay whether they run off the interface thread; if so they hand over a
 * lambda that makes the same call again there, where it takes the direct path. Questions use Ask,
 * which brings back an answer, while displays use Post or Coalesce and return nothing. On the
 * direct path, questions go to the scripted answers if set, otherwise to the real dialogs.
 */
#include "ui/main/DesktopHost.h"

#include "system/FileNames.h"
#include "system/Launcher.h"
#include "system/PlatformFacts.h"
#include "ui/dialogs/MsgForm.h"
#include "ui/dialogs/ReplaceForm.h"
#include "ui/dialogs/WaitWindow.h"
#include "ui/main/EventPump.h"
#include "ui/main/ExceptionReporter.h"
#include "ui/main/HostDisplays.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>

#include <utility>

namespace tess {

namespace {

// What a question of the worker gets once nobody will answer it: the
// button that stops, where there is one.
int StopAnswer(quint16 buttons)
{
    // The order decides: the first of these buttons that the question offers wins. A Yes/No
    // question has neither Abort nor Cancel, so it gets mrNo, never Yes.
    for (const auto& [button, result] : {std::pair{mbAbort, mrAbort}, std::pair{mbCancel, mrCancel},
                                         std::pair{mbNo, mrNo}, std::pair{mbOK, mrOk}}) {
        if (buttons & button)
            return result;
    }
    // Reached when none of the four buttons is offered.
    return mrCancel;
}

} // namespace

TDesktopHost::TDesktopHost(QWidget* dialogParent) : m_dialogParent(dialogParent) {}

int TDesktopHost::ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                          const QString& status)
{
    if (m_relay.OffThread()) {
        // The lambda copies the texts, and on the interface thread it falls through to the code
        // below. The second argument is the answer for when nobody will give one.
        return m_relay.Ask<int>([=, this] { return ShowMsg(msg, comment, kind, buttons, status); },
                                StopAnswer(buttons));
    }
    // The scripted host gets the texts unchanged; only the real dialog gets them through
    // ShownText.
    if (m_answers)
        return m_answers->ShowMsg(msg, comment, kind, buttons, status);
    // Names in the texts show their stray bytes visibly.
    return tess::ShowMsg(ShownText(msg), ShownText(comment), kind, buttons, ShownText(status));
}

int TDesktopHost::ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                                   const QByteArray& fromAfter, const QByteArray& toBefore,
                                   const QByteArray& replacement, const QByteArray& toAfter)
{
    if (m_relay.OffThread()) {
        // When nobody can answer, the refusal covers all files.
        return m_relay.Ask<int>(
            [=, this] { return ShowConfirmation(fromBefore, occurrence, fromAfter, toBefore, replacement, toAfter); },
            crNoToAllFiles);
    }
    if (m_answers)
        return m_answers->ShowConfirmation(fromBefore, occurrence, fromAfter, toBefore, replacement, toAfter);
    return TReplaceForm::Instance()->ShowConfirmation(fromBefore, occurrence, fromAfter, toBefore, replacement,
                                                      toAfter);
}

void TDesktopHost::SetConfirmationStatus(const QString& text)
{
    if (m_relay.OffThread()) {
        // Capturing by value copies the string behind the reference; the worker does not wait, so
        // its own string may be gone when the lambda runs.
        m_relay.Post([=, this] { SetConfirmationStatus(text); });
        return;
    }
    if (m_answers)
        m_answers->SetConfirmationStatus(text);
    else
        TReplaceForm::Instance()->SetStatusText(text);
}

void TDesktopHost::SetStatusText(int panel, const QString& text)
{
    if (m_relay.OffThread()) {
        // Keyed by panel, so texts for different panels are kept apart in the relay.
        m_relay.Coalesce(panel, [=, this] { SetStatusText(panel, text); });
        return;
    }
    // The direct path names the same key that the worker's path uses, so a panel number means the
    // same in both.
    m_relay.Forget(panel);
    if (m_displays.status)
        m_displays.status->SetStatusText(panel, text);
}

void TDesktopHost::RepaintStatus()
{
    // The interface paints on its own while a worker runs.
    if (m_relay.OffThread())
        return;
    if (m_displays.status)
        m_displays.status->RepaintStatus();
}

void TDesktopHost::SetGauge(Gauge gauge, int percent)
{
    // Gauges start at key 10 and share the key space with the panels: gauge 1 gets key 11. Panel
    // numbers must therefore stay below 10.
    const int key = kGaugeKey + int(gauge);
    if (m_relay.OffThread()) {
        m_relay.Coalesce(key, [=, this] { SetGauge(gauge, percent); });
        return;
    }
    m_relay.Forget(key);
    if (m_displays.gauges)
        m_displays.gauges->SetGauge(gauge, percent);
}

void TDesktopHost::ShowGauges(bool visible)
{
    if (m_relay.OffThread()) {
        m_relay.Post([=, this] { ShowGauges(visible); });
        return;
    }
    if (m_displays.gauges)
        m_displays.gauges->ShowGauges(visible);
}

std::optional<QString> TDesktopHost::InputQuery(const QString& title, const QString& prompt, const QString& initial)
{
    if (m_relay.OffThread()) {
        // Without anyone to answer, the worker gets the same result as from a cancelled box.
        return m_relay.Ask<std::optional<QString>>([=, this] { return InputQuery(title, prompt, initial); },
                                                   std::nullopt);
    }
    if (m_answers)
        return m_answers->InputQuery(title, prompt, initial);
    // Tells a cancelled box from an empty text that was accepted: the first gives no value, the
    // second an empty string.
    bool ok = false;
    const QString answer = QInputDialog::getText(m_dialogParent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

std::unique_ptr<WaitIndicator> TDesktopHost::StartWait()
{
    // A worker's own progress shows in the main window.
    if (m_relay.OffThread())
        return std::make_unique<NoWaitIndicator>();
    // Scripted or real, the window is owned by the pump made next, and the caller owns the pump.
    std::unique_ptr<WaitIndicator> window = m_answers ? m_answers->StartWait() : std::make_unique<TWorking>();
    return std::make_unique<TEventPump>(std::move(window));
}

void TDesktopHost::SetBusyCursor(bool busy)
{
    if (m_relay.OffThread()) {
        m_relay.Post([=, this] { SetBusyCursor(busy); });
        return;
    }
    if (busy) {
        // Qt stacks override cursors, so each one set here is counted and must be taken off once.
        ++m_busyCursors;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyCursors > 0) {
        // The count keeps an unpaired end from removing a cursor that was set elsewhere. After two
        // begins, a third end does nothing.
        --m_busyCursors;
        QApplication::restoreOverrideCursor();
    }
}

void TDesktopHost::BeginBusy()
{
    if (m_relay.OffThread()) {
        // The level is counted on the interface thread, since the busy state touches widgets
        // there.
        m_relay.Post([this] { BeginBusy(); });
        return;
    }
    if (m_displays.busy)
        m_displays.busy->BeginBusy();
}

void TDesktopHost::EndBusy()
{
    if (m_relay.OffThread()) {
        m_relay.Post([this] { EndBusy(); });
        return;
    }
    if (m_displays.busy)
        m_displays.busy->EndBusy();
}

void TDesktopHost::SetTotalsText(const QString& text, bool visible)
{
    if (m_relay.OffThread()) {
        m_relay.Post([=, this] { SetTotalsText(text, visible); });
        return;
    }
    if (m_displays.totals)
        m_displays.totals->SetTotalsText(text, visible);
}

void TDesktopHost::ReportException(const QString& text)
{
    if (m_relay.OffThread()) {
        // Ask and not Post, so that the worker waits until the failure has been reported. The bool
        // only gives Ask something to return and is ignored.
        m_relay.Ask<bool>(
            [=, this] {
                ReportException(text);
                return true;
            },
            false);
        return;
    }
    // Without a reporter the text is dropped.
    if (m_reporter)
        m_reporter->MyExceptionHandlerStr(text);
}

void TDesktopHost::EditLog(const QString& fileName)
{
    if (m_relay.OffThread()) {
        m_relay.Post([=, this] { EditLog(fileName); });
        return;
    }
    if (m_answers) {
        m_answers->EditLog(fileName);
        return;
    }
    // The log file is handed to the platform's opener program, which is started with the file's
    // name.
    const PlatformFacts& facts = PlatformFacts::Current();
    TExecute::Start(facts.openerDirectory + facts.openerName, 0, fileName);
}

void TDesktopHost::ProcessEvents()
{
    if (m_relay.OffThread()) {
        // Processing events on the worker would not serve the interface thread's events, so the
        // worker only offers to park here.
        m_gate.ParkPoint();
        return;
    }
    QCoreApplication::processEvents();
}

Qt::KeyboardModifiers TDesktopHost::KeyboardModifiers() const
{
    if (m_relay.OffThread()) {
        // With nobody to ask, no key counts as held.
        return m_relay.Ask<Qt::KeyboardModifiers>([this] { return KeyboardModifiers(); }, Qt::NoModifier);
    }
    if (m_answers)
        return m_answers->KeyboardModifiers();
    // Asks the system for the keys held now, not those of the last event Qt delivered.
    return QGuiApplication::queryKeyboardModifiers();
}

bool TDesktopHost::IsShuttingDown() const
{
    if (m_relay.OffThread())
        m_gate.ParkPoint();
    // Read after the park point, so an end set while the worker was parked is seen by this same
    // call. The flag is atomic because the interface thread sets it.
    return m_ended || QCoreApplication::closingDown();
}

} // namespace tess
