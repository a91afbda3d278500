#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <unistd.h>

namespace tess::test {

// What one run of the tool gave.
struct CliResult {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tess32 in folder with its settings under folder/config, as a script
// would: no terminal (the run is in a session of its own, so /dev/tty cannot
// be opened either), input from a pipe.
inline CliResult RunTess32(const QString& folder, const QStringList& args, const QByteArray& input = {},
                           const QStringList& extraEnvironment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    for (const QString& entry : extraEnvironment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QStringLiteral(TESS32_PATH), args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace tess::test
