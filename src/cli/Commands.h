#pragma once

#include <QStringList>

namespace tess {

// Exit codes of the command-line tool.
enum ExitCode : int {
    exOk = 0,
    exFailed = 1,      // the work could not be done
    exUsage = 2,       // wrong usage
    exInterrupted = 3, // an Abort answer, "No to all", a cancel
};

// Each takes the arguments after its command name.
int RunShow(const QStringList& args);
int RunApply(const QStringList& args);
int RunSave(const QStringList& args);
int RunConvert(const QStringList& args);
int RunRuns(const QStringList& args);
int RunUndoCommand(const QStringList& args);

// Prints the usage of one command (empty: of the tool) to stdout or stderr.
void PrintUsage(const QString& command, bool toStderr);
// The usage of the tool and of every command, to stdout.
void PrintAllUsage();
// A usage error: the message and the short usage on stderr.
int UsageError(const QString& command, const QString& message);

} // namespace tess
