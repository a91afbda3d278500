#pragma once

#include "system/Host.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <functional>
#include <iosfwd>

namespace tess {

// The host seam on a terminal: questions go to stderr and their answers come
// from stdin; the status texts and messages are kept for the report.
class TerminalHost : public Host {
public:
    struct Message {
        quint8 kind = 0;
        QString msg;
        QString comment;
        quint16 buttons = 0;
        QString status; // a system error's "[code] NAME", or none
        int answer = 0; // the result it was given
    };

    // Every replacement question is answered "Yes to all" without asking.
    bool yesToAll = false;
    // No questions on stderr (the answers are the non-interactive ones).
    bool quiet = false;
    // Messages are told but nobody is asked: each gets the answer it gets
    // when no one can type one.
    bool answerDefaults = false;
    // Called before anything is said on stderr: what the run printed on
    // stdout until then is let out first, for the two to show in order.
    std::function<void()> beforeSaying;

    // Answers are read from in, a terminal, in place of stdin (which gave
    // the rows); none: nobody can answer.
    void AnswerFrom(std::istream* in)
    {
        m_in = in;
        m_inputFromOther = true;
    }

    const QList<Message>& Messages() const { return m_messages; }
    QString Status(int panel) const { return m_status[panel]; }
    int ExceptionCount() const { return m_exceptions; }

    int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                const QString& status) override;
    int ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                         const QByteArray& fromAfter, const QByteArray& toBefore,
                         const QByteArray& replacement, const QByteArray& toAfter) override;
    void SetConfirmationStatus(const QString& text) override { m_confirmStatus = text; }
    void SetStatusText(int panel, const QString& text) override;
    void RepaintStatus() override {}
    void SetGauge(Gauge, int) override {}
    void ShowGauges(bool) override {}
    std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                      const QString& initial) override;
    std::unique_ptr<WaitIndicator> StartWait() override { return std::make_unique<NoWaitIndicator>(); }
    void SetBusyCursor(bool) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    void SetTotalsText(const QString&, bool) override {}
    void ReportException(const QString& text) override;
    // Scripts get no editor window: the log's path goes to stderr instead.
    void EditLog(const QString& fileName) override;
    void ProcessEvents() override;
    Qt::KeyboardModifiers KeyboardModifiers() const override { return Qt::NoModifier; }
    bool IsShuttingDown() const override { return false; }

    // The answer a dialog gets when nobody can type one.
    static int DefaultAnswer(quint16 buttons);

private:
    // Notes the answer of the latest message and gives it back.
    int Answered(int result);

public:
private:
    // One line of stdin without its line end; nothing at the end of input or
    // when Ctrl+C (or a watched signal) stopped the wait.
    std::optional<QByteArray> ReadLine();
    // The answer that stops the most: Abort, Cancel or No when offered.
    static int StopAnswer(quint16 buttons);
    bool InputIsTerminal() const;
    void Err(const QByteArray& text);

    QList<Message> m_messages;
    QString m_status[3];
    QString m_confirmStatus;
    int m_exceptions = 0;
    bool m_inputEnded = false;
    std::istream* m_in = nullptr; // stdin unless told
    bool m_inputFromOther = false;
    bool m_interrupted = false; // no more questions: the user stopped the run
};

} // namespace tess
