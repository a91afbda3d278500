#include "system/Launcher.h"

#include "system/FileNames.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tess {

namespace {

// posix_spawn objects released on every way out of Run.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

TExecute::TExecute(const QString& program, qint16 showCode, const QString& parameters)
    : m_program(program), m_parameters(parameters), m_showCode(showCode)
{
    setObjectName(QStringLiteral("TExecute"));
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TExecute* TExecute::Start(const QString& program, qint16 showCode, const QString& parameters)
{
    // No parent: an owner deleting a still-running thread at quit would abort
    // the program. A launcher still waiting at quit simply ends with the process.
    auto* launcher = new TExecute(program, showCode, parameters);
    launcher->start();
    return launcher;
}

void TExecute::run()
{
    // Whatever goes wrong stays here: the user asked for the program, not
    // for a report about it.
    try {
        Run(m_program, m_parameters, m_showCode);
    } catch (...) {
    }
}

int TExecute::Run(const QString& program, const QString& parameters, qint16 showCode,
                  QString* error)
{
    // The show code has no counterpart here; the launched program decides.
    Q_UNUSED(showCode);

    // A child of our own, waited for with waitpid, rather than QProcess: the
    // wait is then one system call that holds no Qt object, so a quit while
    // the launched program runs ends this thread without touching anything,
    // and the exit code and the start error are the system's own.
    const QByteArray path = EncodeFileName(program);
    const QByteArray argument = EncodeFileName(parameters);
    char* argv[3] = {const_cast<char*>(path.constData()),
                     parameters.isEmpty() ? nullptr : const_cast<char*>(argument.constData()),
                     nullptr};

    SpawnSetup setup;
    // Nothing of ours is inherited beyond the standard output and error: no
    // terminal input, no open files, no blocked or ignored signals, and a
    // session of its own so that it outlives a terminal we were started from.
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, path.constData(), &setup.actions, &setup.attributes,
                                     argv, environ);
    if (failure != 0) {
        if (error)
            *error = QStringLiteral("Failed to execute program.  Error Code %1").arg(failure);
        return -1;
    }

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace tess
