/*
 * Turns a caught exception into a log line and, once the program runs, a dialog with Abort and
 * Ignore. Guard and Step run work inside a catch-all and pass the failure on under a class name or
 * a step name; both ways meet in Report, which decides from the host and the run flags how far the
 * report goes. After Ignore the call returns normally, so the caller goes on as if the work had
 * ended.
 */
#include "ui/main/ExceptionReporter.h"

#include "log/Log.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QMetaObject>
#include <QObject>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>

namespace tess {

namespace {

// One terminator serves all reporters, made at the first call.
TExceptionReporter::Terminator& CurrentTerminator()
{
    // Abort means now: no quit sequence, no options written, no destructors
    // that could still save something.
    static TExceptionReporter::Terminator terminate = [](int exitCode) { std::_Exit(exitCode); };
    return terminate;
}

const char kSupportAddress[] = "support@orbelin.example";

} // namespace

TExceptionReporter::TExceptionReporter(Host& host, RunFlags& flags) : m_host(host), m_flags(flags) {}

void TExceptionReporter::SetTerminator(Terminator terminate)
{
    // An empty terminator brings back the immediate exit, so a test can undo its own.
    CurrentTerminator() = terminate ? std::move(terminate) : [](int exitCode) { std::_Exit(exitCode); };
}

QString TExceptionReporter::ClassNameOf(const QObject* sender)
{
    if (!sender)
        return QStringLiteral("TTess32");
    QString name = QString::fromLatin1(sender->metaObject()->className());
    // For "tess::TTess32" the scope is found at 4 and the name starts at 6, giving "TTess32";
    // "QToolButton" has no scope and stays whole.
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    if (scope >= 0)
        name = name.mid(scope + 2);
    return name;
}

void TExceptionReporter::MyExceptionHandler(const QObject* sender)
{
    Report(ClassNameOf(sender));
}

void TExceptionReporter::MyExceptionHandlerStr(const QString& step)
{
    Report(step);
}

void TExceptionReporter::Report(const QString& what)
{
    // The system error of the failure, taken before anything else can change it.
    const int code = errno;
    // During shutdown the failure is dropped before the log as well as before the dialog.
    if (m_host.IsShuttingDown())
        return;

    const QString line = QString::number(code) + QLatin1Char(':') + SysErrorName(code)
                         + QStringLiteral("- unexpected runtime exception error with ") + what;
    if (m_log && m_log->IsOpen())
        m_log->WriteEvent(line.toLocal8Bit(), m_log->options().everything);
    // While the window is being made there is nobody to ask; the terminal
    // still hears of it.
    if (m_creating || !m_flags.started) {
        qWarning().noquote() << line;
        return;
    }

    const QString comment =
        QStringLiteral("Tessarin-32 has raised an unexpected exception, this means an error has occured. "
                       "Please report the exact circumstances in which it happened to ")
        + QLatin1String(kSupportAddress)
        + QStringLiteral(". You should restart Tessarin-32. Choosing Abort will terminate Tessarin.");
    const int answer = m_host.ShowMsg(QStringLiteral("Unexpected runtime exception error with ") + what
                                          + QLatin1Char('.'),
                                      comment, mkError, mbAbort | mbIgnore, SysErrorText(code));
    // The log is closed by hand because std::_Exit runs no destructors and need not flush open
    // files. Other answers fall through and return.
    if (answer == mrAbort) {
        if (m_log)
            m_log->Close();
        CurrentTerminator()(kAbortExitCode);
    }
}

void TExceptionReporter::Guard(const QObject* sender, const std::function<void()>& work)
{
    // Catching everything also covers exceptions not derived from std::exception; the report
    // therefore carries no text from the exception itself.
    try {
        work();
    } catch (...) {
        MyExceptionHandler(sender);
    }
}

void TExceptionReporter::Step(const QString& name, const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        MyExceptionHandlerStr(name);
    }
}

} // namespace tess
