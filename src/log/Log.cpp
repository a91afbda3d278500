#include "log/Log.h"

#include "system/FileLock.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace tess {

QString VersionText()
{
    return QStringLiteral("Tessarin-32 NT/98 2.2");
}

QString BuildNote()
{
    // __DATE__ reads "Mmm dd yyyy" (a blank before one-digit days); the
    // note gives it in ISO form.
    const QString compiled = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QDate::fromString(compiled, QStringLiteral("MMM d yyyy"));
    const QString text = date.isValid() ? date.toString(Qt::ISODate) : compiled;
    return QStringLiteral("(build date ") + text + QLatin1Char(')');
}

TLog::TLog(Host& host, RunFlags& flags)
    : m_host(host), m_flags(flags)
{
}

TLog::~TLog()
{
    Close();
}

QByteArray TLog::Stamp(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    // One instant for both parts, formatted as a date-time so that a time
    // zone in the long time format names the right zone.
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(when, locale.timeFormat(QLocale::LongFormat)) + QLatin1Char(' ');
    return text.toLocal8Bit();
}

void TLog::Open(const TLogOptions& options)
{
    m_options = options;

    if (m_open) {
        if (!m_options.create) {
            WriteStamped("log closed.");
            Close();
            return;
        }
        // Continue the open file, unless the options now name another one:
        // the entries belong in the file the options name.
        if (m_options.append && m_options.logFile == m_openName)
            return;
        Close();
    }

    m_open = false;
    if (!m_options.create)
        return;

    if (!NameIsValid(m_options.logFile)) {
        const int answer = m_host.ShowMsg(
            QStringLiteral("You have chosen to create a Log file, but you have entered an invalid Log "
                           "filename. Do you wish to continue?"),
            QStringLiteral("The Create Log option is enabled, but an invalid or no filename for the Log "
                           "file has been specified. This could be caused by a Log filename containing "
                           "a fully qualified path and the Single Log option disabled. You may continue "
                           "the replacements without creating a log file or cancel the operation and "
                           "correct this problem."),
            mkError, mbYes | mbNo, QString());
        if (answer == mrNo)
            m_flags.interruptRequested = true;
        return;
    }

    OpenFile();
}

bool TLog::NameIsValid(const QString& name) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return false;
    return !QFileInfo(name).isDir();
}

void TLog::OpenFile()
{
    const QString name = m_options.logFile;
    const QFileInfo info(name);
    const bool existed = info.exists();

    // Unbuffered: every entry reaches the file as it is written, and a
    // failing write is seen at once.
    auto file = std::make_unique<QFile>(name);
    int error = 0;
    errno = 0;
    // A device (/dev/null, a terminal) has no end to move to.
    const QIODevice::OpenMode mode = existed && !info.isFile()
                                         ? QIODevice::WriteOnly | QIODevice::ExistingOnly
                                         : QIODevice::WriteOnly | QIODevice::Append;
    bool ok = file->open(mode | QIODevice::Unbuffered);
    if (!ok)
        error = errno;
    // Others may read the log but not write it: a second copy of the program
    // must not interleave its entries (advisory, as the platform offers).
    if (ok && !TryLockExclusive(file->handle(), &error))
        ok = false;
    // Recreating: the file is emptied only once it is ours; a device has
    // nothing to empty.
    if (ok && existed && !m_options.append && info.isFile()) {
        errno = 0;
        if (!file->resize(0)) {
            error = errno;
            ok = false;
        }
    }

    if (!ok) {
        file.reset();
        const int answer = m_host.ShowMsg(
            QStringLiteral("Tessarin was unable to open / create a Log file : ") + name,
            QStringLiteral("Tessarin-32 has raised an exception while creating the Log file. Please check "
                           "that the name is valid. You may ignore this error and continue without a log "
                           "file or abort the replacements operation in case there is one currently "
                           "running.You should correct the name of the log file in order to avoid this "
                           "error next time you load Tessarin-32."),
            mkError, mbAbort | mbIgnore, SysErrorText(error));
        if (answer == mrAbort)
            m_flags.interruptRequested = true;
        return;
    }

    m_file = std::move(file);
    m_openName = name;
    m_open = true;

    const QByteArray version = (VersionText() + QLatin1Char(' ') + BuildNote()).toLocal8Bit();
    if (!existed)
        WriteEvent("log file created.", m_options.everything);
    else if (m_options.append)
        WriteEvent("log file reopened by " + version, m_options.everything);
    else
        WriteEvent("log file created by " + version, m_options.everything);
}

void TLog::ReleaseFile()
{
    // Closing an unbuffered file writes nothing more, so it cannot fail
    // in a way worth a question.
    m_file.reset();
    m_open = false;
}

void TLog::Close()
{
    ReleaseFile();
    m_openName.clear();
}

void TLog::WriteLine(const QByteArray& text)
{
    if (!m_open)
        return;
    Q_ASSERT(m_file);
    const QByteArray line = text + "\r\n";
    errno = 0;
    const qint64 written = m_file->write(line);
    if (written == line.size())
        return;
    const int error = errno;

    // Released before asking, so that nothing written while the question
    // is shown (events pumped by the dialog) reaches the failing file or
    // asks a second time.
    const QString name = m_openName;
    Close();
    const int answer = m_host.ShowMsg(
        QStringLiteral("Tessarin was unable to write to a Log file : ") + name,
        QStringLiteral("Tessarin-32 has raised an exception while writing to the Log file. You may ignore "
                       "this error and continue without a log file or abort the replacements operation."),
        mkError, mbAbort | mbIgnore, SysErrorText(error));
    if (answer == mrAbort)
        m_flags.interruptRequested = true;
}

void TLog::WriteStamped(const QByteArray& text)
{
    if (!m_open)
        return;
    if (m_options.timings)
        WriteLine(Stamp(m_clock()) + ":: " + text);
    else
        WriteLine(text);
}

void TLog::WriteEvent(const QByteArray& text, const QByteArray& name, bool enabled)
{
    if (!enabled)
        return;
    if (name.isEmpty())
        WriteStamped(text);
    else
        WriteStamped(name + "::" + text.trimmed());
}

} // namespace tess
