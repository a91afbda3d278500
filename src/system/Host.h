#pragma once

#include "system/MessageKinds.h"

#include <QByteArray>
#include <QString>
#include <Qt>

namespace tess {

// Everything the core asks of the user or shows to the user goes through this
// seam, never through a widget: the desktop program implements it with its
// windows, the command-line tool on the terminal, tests with scripted answers.
class Host {
public:
    virtual ~Host() = default;

    enum class Gauge { Global, Local };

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

    // Let the user interface handle pending events once.
    virtual void ProcessEvents() = 0;
    // The keyboard modifiers held down at this moment (Shift, Ctrl).
    virtual Qt::KeyboardModifiers KeyboardModifiers() const = 0;
    // True once the program has begun to quit.
    virtual bool IsShuttingDown() const = 0;
};

} // namespace tess
