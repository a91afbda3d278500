#pragma once

#include "log/LogOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace tess {

class Host;
struct RunFlags;

// The program title with its version, as the log and the windows show it.
QString VersionText();
// The short note in parentheses that names the build date: "(build date 2024-05-01)".
QString BuildNote();

// The operation log: one text file, kept open between writes, whose entries
// are gated by the log options. Entries are bytes ended by CR LF. Failures
// ask the user (through the host) whether to go on without a log or to
// abort the running operation; either way the log stays closed until the
// next Open. Used from the user-interface thread only.
class TLog {
public:
    TLog(Host& host, RunFlags& flags);
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    // Takes a copy of the options, then opens, keeps, reopens or closes the file.
    void Open(const TLogOptions& options);
    // Releases the file; nothing is written until the next Open.
    void Close();

    // text + CR LF, when open.
    void WriteLine(const QByteArray& text);
    // WriteLine, with "date time :: " in front when timings is on.
    void WriteStamped(const QByteArray& text);
    // When enabled: WriteStamped of name + "::" + the text without surrounding
    // blanks, or of the text alone when name is empty. Callers pass as enabled
    // the option that gates the event (everything, interface, drop detail).
    void WriteEvent(const QByteArray& text, const QByteArray& name, bool enabled);
    void WriteEvent(const QByteArray& text, bool enabled) { WriteEvent(text, QByteArray(), enabled); }

    bool IsOpen() const { return m_open; }
    // The options taken at the last Open.
    const TLogOptions& options() const { return m_options; }
    // The name of the open file (as given in the options), or empty.
    QString fileName() const { return m_open ? m_openName : QString(); }

    // "date time " in the user's short date and long time formats.
    static QByteArray Stamp(const QDateTime& when);
    // Where the stamps take the time from; tests fix it.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    bool NameIsValid(const QString& name) const;
    void OpenFile();
    void ReleaseFile();

    Host& m_host;
    RunFlags& m_flags;
    TLogOptions m_options;
    std::unique_ptr<QFile> m_file;
    QString m_openName;
    bool m_open{false};
    std::function<QDateTime()> m_clock{[] { return QDateTime::currentDateTime(); }};
};

} // namespace tess
