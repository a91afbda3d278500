/*
 * Plays the part of the message and input dialogs on a terminal: it writes to stderr, reads
 * answers from stdin or a given stream, and keeps messages and status texts for a later report.
 * ShowMsg, ShowConfirmation and InputQuery share Err, ReadLine and two flags. Once a read for an
 * answer brings no line, m_inputEnded stays set and later questions are settled without waiting.
 * After an interrupt m_interrupted makes messages take the answer that stops the most instead of
 * the default one.
 */
#include "cli/TerminalHost.h"

#include "cli/ProgressLine.h"

#include "cli/EscapedText.h"
#include "system/InterruptSignal.h"
#include "system/FileNames.h"
#include "system/Terminal.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <iostream>
#include <string>

namespace tess {

namespace {

// One button: its bit in the mask of offered buttons, the word shown for it and the result it
// gives. The order of the table below also settles which button wins when two captions share a
// first letter, as Abort and All do.
struct Button {
    quint16 flag;
    const char* caption;
    int result;
};

// In the order the message dialog makes them.
constexpr std::array<Button, 9> kButtons{{
    {mbOK, "OK", mrOk},
    {mbYes, "Yes", mrYes},
    {mbNo, "No", mrNo},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "Abort", mrAbort},
    {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore},
    {mbAll, "All", mrAll},
    {mbHelp, "Help", mrOk},
}};

QString Caption(quint8 kind)
{
    switch (kind) {
    case mkWarning: return QStringLiteral("Tessarin-32: Warning!");
    case mkError: return QStringLiteral("Tessarin-32: Error!");
    case mkInformation: return QStringLiteral("Tessarin-32: Information.");
    case mkConfirmation: return QStringLiteral("Tessarin-32: Please confirm.");
    default: return QStringLiteral("Tessarin-32");
    }
}

QByteArray Shown(const QString& text)
{
    // Names in the text show their stray bytes as \xHH. The message's own
    // line breaks go on indented lines; any other control byte is shown
    // escaped.
    QByteArrayList lines;
    // Only the pair of carriage return and line feed splits the text; either one alone stays in
    // its line and is left to the escaping.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        lines.append(EscapeControlBytes(ShownText(line).toUtf8()));
    return lines.join("\n  ");
}

} // namespace

void TerminalHost::Err(const QByteArray& text)
{
    // The callback must run before the write, or text the run still holds back for stdout would
    // show up after a message that came later.
    if (beforeSaying)
        beforeSaying();
    ProgressLine::Clear();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

bool TerminalHost::InputIsTerminal() const
{
    // A stream set by AnswerFrom is taken as a terminal without a test, and a null one means that
    // nobody can answer.
    return m_inputFromOther ? m_in != nullptr : StandardInputIsTerminal();
}

std::optional<QByteArray> TerminalHost::ReadLine()
{
    QByteArray bytes;
    if (m_inputFromOther) {
        std::string line;
        // An interrupt that came while no read was waiting has to be noticed here, because getline
        // would block for a line first.
        if (InterruptCaught())
            m_interrupted = true;
        if (m_interrupted || !m_in || !std::getline(*m_in, line))
            return std::nullopt;
        bytes = QByteArray::fromStdString(line);
    } else {
        switch (ReadStandardInputLine(&bytes)) {
        // Both flags are set so that the next question neither waits for input nor falls back to
        // the ordinary default. A plain end of input leaves m_inputEnded to the callers.
        case InputLine::Interrupted:
            m_interrupted = true;
            m_inputEnded = true;
            return std::nullopt;
        case InputLine::Ended:
            return std::nullopt;
        case InputLine::Read:
            break;
        }
    }
    // InputQuery does not trim its line, so a carriage return left here would become part of the
    // text it returns.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

int TerminalHost::StopAnswer(quint16 buttons)
{
    // The first of these that is offered wins: Yes with No gives No. With OK alone none of them
    // fits, and the default answer, OK, is returned.
    for (const auto& [flag, result] : {std::pair{mbAbort, mrAbort}, std::pair{mbCancel, mrCancel},
                                       std::pair{mbNo, mrNo}}) {
        if (buttons & flag)
            return result;
    }
    return DefaultAnswer(buttons);
}

int TerminalHost::DefaultAnswer(quint16 buttons)
{
    // The order favours going on without agreeing to anything: Abort, Retry and Ignore together
    // give Ignore, where StopAnswer gives Abort.
    for (const auto& [flag, result] : {std::pair{mbIgnore, mrIgnore}, std::pair{mbNo, mrNo},
                                       std::pair{mbCancel, mrCancel}, std::pair{mbOK, mrOk}}) {
        if (buttons & flag)
            return result;
    }
    // Reached only when none of those four is offered. Yes with Retry gives Yes, the earlier one
    // in the table.
    for (const Button& button : kButtons) {
        if (buttons & button.flag)
            return button.result;
    }
    return mrCancel;
}

int TerminalHost::ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                          const QString& status)
{
    // The message is recorded before it is answered, also when quiet, with 0 as its answer. Each
    // return below goes through Answered, which fills in the real one.
    m_messages.append({kind, msg, comment, buttons, status, 0});
    QStringList offered;
    for (const Button& button : kButtons) {
        if (buttons & button.flag)
            offered.append(QString::fromLatin1(button.caption));
    }
    if (!quiet) {
        Err(Caption(kind).toLocal8Bit() + ": " + Shown(msg) + "\n");
        if (!comment.isEmpty())
            Err("  " + Shown(comment) + "\n");
        if (!status.isEmpty())
            Err("  " + Shown(status) + "\n");
    }
    // This test has to come first: an interrupted read of stdin sets m_inputEnded too, and the
    // next test would then give the default answer.
    if (m_interrupted)
        return Answered(StopAnswer(buttons));
    if (answerDefaults || m_inputEnded || !InputIsTerminal())
        return Answered(DefaultAnswer(buttons));
    for (;;) {
        Err("[" + offered.join(QLatin1Char('/')).toLocal8Bit() + "]? ");
        const std::optional<QByteArray> line = ReadLine();
        if (!line) {
            m_inputEnded = true;
            return Answered(m_interrupted ? StopAnswer(buttons) : DefaultAnswer(buttons));
        }
        const QByteArray answer = line->trimmed().toLower();
        if (answer.isEmpty())
            continue;
        for (const Button& button : kButtons) {
            // Only the first letter typed counts, in either case: "i" and "ignore" both pick
            // Ignore if it is offered. A letter that fits no offered button asks again.
            if ((buttons & button.flag) && QByteArray(button.caption).toLower().startsWith(answer.left(1)))
                return Answered(button.result);
        }
    }
}

int TerminalHost::Answered(int result)
{
    // Relies on the latest entry being the message that ShowMsg has just appended.
    m_messages.last().answer = result;
    return result;
}

int TerminalHost::ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                                   const QByteArray& fromAfter, const QByteArray&,
                                   const QByteArray& replacement, const QByteArray&)
{
    if (yesToAll)
        return crYesToAllFiles;
    // The file's bytes may hold escape sequences or a carriage return that
    // would change the screen or hide what is being confirmed.
    if (!quiet) {
        Err(Shown(m_confirmStatus) + "\n");
        Err("  before:      " + EscapeControlBytes(fromBefore) + "\n");
        Err("  occurrence:  " + EscapeControlBytes(occurrence) + "\n");
        Err("  after:       " + EscapeControlBytes(fromAfter) + "\n");
        Err("  replacement: " + EscapeControlBytes(replacement) + "\n");
    }
    for (;;) {
        if (!quiet)
            Err("Replace? [y]es [n]o [Y]es in file [N]o in file yes to [a]ll [q]uit: ");
        // Ctrl+C stops here; the run then leaves this file as it was.
        const std::optional<QByteArray> line = m_inputEnded ? std::nullopt : ReadLine();
        // Without a line, whether input ended or was interrupted, the answer is no for all files,
        // so an unanswered question replaces nothing.
        if (!line) {
            m_inputEnded = true;
            return crNoToAllFiles;
        }
        // Case is kept here, unlike in ShowMsg, because y and Y are different answers: this
        // occurrence, or all in the file. Anything else, an empty line included, asks again.
        const QByteArray answer = line->trimmed();
        if (answer == "y")
            return crYes;
        if (answer == "n")
            return crNo;
        if (answer == "Y")
            return crYesToAllInFile;
        if (answer == "N")
            return crNoToAllInFile;
        if (answer == "a")
            return crYesToAllFiles;
        if (answer == "q")
            return crNoToAllFiles;
    }
}

void TerminalHost::SetStatusText(int panel, const QString& text)
{
    // There are three panels, 0 to 2, and text for any other number is dropped.
    if (panel >= 0 && panel < 3)
        m_status[panel] = text;
}

std::optional<QString> TerminalHost::InputQuery(const QString& title, const QString& prompt,
                                                const QString& initial)
{
    // An empty result means that no answer could be had; a user who just presses Enter accepts the
    // initial text instead.
    if (m_inputEnded || !InputIsTerminal())
        return std::nullopt;
    Err(Shown(title) + ": " + Shown(prompt) + " [" + Shown(initial) + "] ");
    const std::optional<QByteArray> line = ReadLine();
    if (!line) {
        m_inputEnded = true;
        return std::nullopt;
    }
    return line->isEmpty() ? initial : QString::fromLocal8Bit(*line);
}

void TerminalHost::EditLog(const QString& fileName)
{
    if (!quiet)
        Err("tess32: log written to " + EscapeControlBytes(EncodeFileName(fileName)) + "\n");
}

void TerminalHost::ReportException(const QString& text)
{
    ++m_exceptions;
    // Nobody is asked about an exception, so it is stored as already answered with Ignore. It is
    // printed even when quiet is set.
    m_messages.append({mkError, text, {}, mbAbort | mbIgnore, {}, mrIgnore});
    Err("Tessarin-32: Error!: " + Shown(text) + "\n");
}

void TerminalHost::ProcessEvents()
{
    QCoreApplication::processEvents();
}

} // namespace tess
