#pragma once

#include "system/Host.h"

#include <QByteArrayList>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tess::test {

// A host for tests: answers come from queues the test fills, every call is
// recorded so the test can compare what the core showed.
class ScriptedHost : public Host {
public:
    struct Message {
        QString msg;
        QString comment;
        quint8 kind = 0;
        quint16 buttons = 0;
        QString status;
        int answer = 0;
    };
    struct Confirmation {
        QByteArray fromBefore, occurrence, fromAfter;
        QByteArray toBefore, replacement, toAfter;
        QString status;
        int answer = 0;
    };

    QQueue<int> msgAnswers;
    // Answers of the input box; an empty optional is a cancel.
    QQueue<std::optional<QString>> inputAnswers;
    struct Input {
        QString title, prompt, initial;
    };
    QList<Input> inputs;
    // What the wait windows were told, one entry per StartWait.
    struct Wait {
        QStringList texts;
        QList<int> progress;
        bool stopped = false;
    };
    QList<std::shared_ptr<Wait>> waits;
    int busyCursorDepth = 0;
    int busyDepth = 0;
    QString totalsText;
    bool totalsVisible = false;
    QStringList exceptions;
    // The logs the host was asked to show in an editor.
    QStringList editedLogs;
    QQueue<int> confirmAnswers;
    // What goes on elsewhere while the user is asked to confirm, or is shown
    // a message.
    std::function<void()> whileConfirming;
    std::function<void()> whileAsking;
    // Used when a queue runs dry; the call is still recorded.
    int defaultMsgAnswer = mrOk;
    int defaultConfirmAnswer = crNo;

    QList<Message> messages;
    QList<Confirmation> confirmations;
    QStringList statusTexts[3];
    int statusRepaints = 0;
    int gauges[2] = {-1, -1};
    bool gaugesVisible = false;
    int processEventsCalls = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool shuttingDown = false;

    int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                const QString& status) override;
    int ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                         const QByteArray& fromAfter, const QByteArray& toBefore,
                         const QByteArray& replacement, const QByteArray& toAfter) override;
    void SetConfirmationStatus(const QString& text) override { m_confirmStatus = text; }
    void SetStatusText(int panel, const QString& text) override;
    void RepaintStatus() override { ++statusRepaints; }
    void SetGauge(Gauge gauge, int percent) override { gauges[gauge == Gauge::Global ? 0 : 1] = percent; }
    void ShowGauges(bool visible) override { gaugesVisible = visible; }
    std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                      const QString& initial) override;
    std::unique_ptr<WaitIndicator> StartWait() override;
    void SetBusyCursor(bool busy) override { busyCursorDepth += busy ? 1 : -1; }
    void BeginBusy() override { ++busyDepth; }
    void EndBusy() override { --busyDepth; }
    void SetTotalsText(const QString& text, bool visible) override
    {
        totalsText = text;
        totalsVisible = visible;
    }
    void ReportException(const QString& text) override { exceptions.append(text); }
    void EditLog(const QString& fileName) override { editedLogs.append(fileName); }
    void ProcessEvents() override { ++processEventsCalls; }
    Qt::KeyboardModifiers KeyboardModifiers() const override { return modifiers; }
    bool IsShuttingDown() const override { return shuttingDown; }

    // The last text of a status panel, or an empty text.
    QString status(int panel) const;

private:
    QString m_confirmStatus;
};

} // namespace tess::test
