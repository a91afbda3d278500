/*
 * Answers questions about the three standard streams and reads standard input line by line. Input
 * is read in chunks, so bytes past a line end wait in one process-wide buffer for the next call;
 * other code that reads the descriptor directly would miss them.
 */
#include "system/Terminal.h"

#include "system/InterruptSignal.h"

#include <cerrno>

#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace tess {

namespace {

// What was read past the last line given out.
QByteArray& Pending()
{
    static QByteArray pending;
    return pending;
}

} // namespace

bool StandardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int StandardErrorColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

InputLine ReadStandardInputLine(QByteArray* line)
{
    QByteArray& pending = Pending();
    for (;;) {
        const qsizetype end = pending.indexOf('\n');
        if (end >= 0) {
            *line = pending.left(end);
            pending.remove(0, end + 1);
            return InputLine::Read;
        }
        // Waiting comes before the read, so a signal can end the wait; the part of a line read so
        // far stays pending.
        if (!WaitForInputOrInterrupt(STDIN_FILENO))
            return InputLine::Interrupted;
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of input and a lasting read error are treated alike. After "a\nb" the calls give
        // "a", then "b", then Ended.
        if (got <= 0) {
            if (pending.isEmpty())
                return InputLine::Ended;
            *line = std::exchange(pending, QByteArray());
            return InputLine::Read;
        }
        pending.append(chunk, got);
    }
}

} // namespace tess
