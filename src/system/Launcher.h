#pragma once

#include <QString>
#include <QThread>

namespace tess {

// Starts another program (a text editor for the log, a viewer for a tagged
// file) and waits for it on a thread of its own, so that nobody else waits:
// not the caller, and not the program when it quits while the launched one
// still runs.
class TExecute : public QThread {
    Q_OBJECT

public:
    // Starts the launch at once and returns. The object deletes itself (on
    // the creating thread's event loop) once the launched program has ended;
    // the pointer is only for observers such as a QPointer. A program that
    // cannot be started is dropped without a word. The show code is kept for
    // the record only: the launched program opens its window its own way.
    static TExecute* Start(const QString& program, qint16 showCode, const QString& parameters);

    // Starts `program` with `parameters` as its one argument (none when it is
    // empty), in this program's environment and current directory, and waits
    // for it without a time limit. Returns its exit code (128 + the signal
    // number when a signal ended it); -1 when it could not be started, with
    // `error` set to "Failed to execute program.  Error Code <errno>", or
    // when the wait itself failed.
    static int Run(const QString& program, const QString& parameters, qint16 showCode,
                   QString* error = nullptr);

protected:
    void run() override;

private:
    TExecute(const QString& program, qint16 showCode, const QString& parameters);

    const QString m_program;
    const QString m_parameters;
    const qint16 m_showCode = 0;
};

} // namespace tess
