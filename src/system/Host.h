#pragma once

#include "system/MessageKinds.h"

#include <QByteArray>
#include <QString>
#include <Qt>

#include <memory>
#include <optional>

namespace tess {

// Everything the core asks of the user or shows to the user goes through this
// seam, never through a widget: the desktop program implements it with its
// windows, the command-line tool on the terminal, tests with scripted answers.
// The small window that tells the user a save or load takes long; it shows
// itself only after a delay. Released (or stopped) when the work ends.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    virtual void SetText(const QString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void Stop() = 0;
};

// For hosts that show no wait window (the terminal).
class NoWaitIndicator final : public WaitIndicator {
public:
    void SetText(const QString&) override {}
    void SetProgress(int) override {}
    void Stop() override {}
};

class Host {
public:
    virtual ~Host() = default;

    // clang-format off
    enum class Gauge { Global, Local };
    // clang-format on

    // The message dialog: returns one of MsgResult.
    virtual int ShowMsg(const QString& msg, const QString& comment, quint8 kind,
                        quint16 buttons, const QString& status) = 0;

    // The replacement prompt: the upper box shows before + occurrence + after,
    // the lower box before + replacement + after. Returns one of ConfirmResult.
    virtual int ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                                 const QByteArray& fromAfter, const QByteArray& toBefore,
                                 const QByteArray& replacement, const QByteArray& toAfter) = 0;
    // The prompt's status line (the path of the file being processed).
    virtual void SetConfirmationStatus(const QString& text) = 0;

    // The main window's status line: panels 0, 1 and 2.
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // Repaint the status line now, even while the event loop is not running.
    virtual void RepaintStatus() = 0;

    // The two progress gauges (percent 0..100) and their visibility.
    virtual void SetGauge(Gauge gauge, int percent) = 0;
    virtual void ShowGauges(bool visible) = 0;

    // The one-line input box: the answer, or nothing when cancelled.
    virtual std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                              const QString& initial) = 0;

    // Starts the delayed wait window of a slow save or load; never null.
    virtual std::unique_ptr<WaitIndicator> StartWait() = 0;
    // The hourglass cursor over the program while long work runs.
    virtual void SetBusyCursor(bool busy) = 0;

    // The busy state of a long command: the commands that could change the
    // data in use are disabled and the cancel button shows. Nested.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // The totals label under the grid.
    virtual void SetTotalsText(const QString& text, bool visible) = 0;
    // The exception reporter: logs the text and asks Abort (ends the program
    // at once) or Ignore (go on).
    virtual void ReportException(const QString& text) = 0;

    // Shows the log the operation just wrote, in the user's editor where the
    // front end has one; a front end run from scripts starts no program.
    virtual void EditLog(const QString& fileName) = 0;

    // Let the user interface handle pending events once.
    virtual void ProcessEvents() = 0;
    // The keyboard modifiers held down at this moment (Shift, Ctrl).
    virtual Qt::KeyboardModifiers KeyboardModifiers() const = 0;
    // True once the program has begun to quit.
    virtual bool IsShuttingDown() const = 0;
};

} // namespace tess
