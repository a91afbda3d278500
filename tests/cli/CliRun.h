#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

#include <unistd.h>

namespace tess::test {

// What one run of the tool gave.
struct CliResult {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// One run of a program (tess32 unless told) in folder, with environment
// entries ("NAME=value") over the caller's own and input from a pipe.
struct CliRun {
    QString program = QStringLiteral(TESS32_PATH);
    QStringList args;
    QString folder;
    QByteArray input;
    QStringList environment;
    std::function<void()> childSetup; // runs in the child before the program
    int timeoutMs = 60000;
};

inline CliResult RunProgram(const CliRun& run)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : run.environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(run.folder);
    if (run.childSetup)
        process.setChildProcessModifier(run.childSetup);
    process.start(run.program, run.args);
    process.write(run.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(run.timeoutMs))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs tess32 in folder with its settings under folder/config, as a script
// would: no terminal (the run is in a session of its own, so /dev/tty cannot
// be opened either), input from a pipe.
inline CliResult RunTess32(const QString& folder, const QStringList& args, const QByteArray& input = {},
                           const QStringList& extraEnvironment = {})
{
    CliRun run;
    run.args = args;
    run.folder = folder;
    run.input = input;
    run.environment = QStringList{QStringLiteral("XDG_CONFIG_HOME=") + folder + QStringLiteral("/config")}
                      + extraEnvironment;
    run.childSetup = [] { ::setsid(); };
    run.timeoutMs = 120000;
    return RunProgram(run);
}

} // namespace tess::test
