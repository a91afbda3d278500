#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace tess {

class Host;
class TLog;
struct RunFlags;

// The main window's reporter of unexpected failures: a log line, then, once
// the program has started, an error dialog whose Abort ends the program at
// once (no quit sequence, no options saved) and whose Ignore goes on.
class TExceptionReporter {
public:
    TExceptionReporter(Host& host, RunFlags& flags);

    void SetLog(TLog* log) { m_log = log; }
    // While the window is being made, failures are not shown.
    void SetCreating(bool creating) { m_creating = creating; }
    bool Creating() const { return m_creating; }

    // A failure while handling an event of sender (named by its class).
    void MyExceptionHandler(const QObject* sender);
    // The same for a named start-up step, or any other text.
    void MyExceptionHandlerStr(const QString& step);

    // Runs work, reporting whatever it throws as a failure of sender.
    void Guard(const QObject* sender, const std::function<void()>& work);
    // Runs a named start-up step; its failure is reported under the name
    // and the start-up goes on.
    void Step(const QString& name, const std::function<void()>& work);

    // The class name a report gives for an object: its class without the
    // namespace ("TTess32", "QToolButton").
    static QString ClassNameOf(const QObject* sender);

    // How Abort ends the program. By default the process ends at once;
    // tests put their own in place.
    using Terminator = std::function<void(int exitCode)>;
    static void SetTerminator(Terminator terminate);
    static constexpr int kAbortExitCode = 3;

private:
    void Report(const QString& what);

    Host& m_host;
    RunFlags& m_flags;
    TLog* m_log = nullptr;
    bool m_creating = false;
};

} // namespace tess
