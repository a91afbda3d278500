#pragma once

#include "containers/ContainerContext.h"

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

namespace tess {

class Host;

// The busy state of a container command: begun when made, ended once, at
// End() or when the scope is left (an exception included).
class TBusyScope {
public:
    explicit TBusyScope(Host& host);
    ~TBusyScope() { End(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    void End();

private:
    Host& m_host;
    bool m_busy = true;
};

// Gives the context the command's wait window for the scope's life.
class TWaitScope {
public:
    TWaitScope(TContainerContext& context, WaitIndicator* wait) : m_context(context), m_previous(context.wait)
    {
        m_context.wait = wait;
    }
    ~TWaitScope() { m_context.wait = m_previous; }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

private:
    TContainerContext& m_context;
    WaitIndicator* m_previous;
};

// The cell editor after a command: placed again where it was, or on the
// first cell (when the table has a grid).
void RefreshEditor(TContainerContext& context);
void PlaceEditorOnFirstCell(TContainerContext& context);

// The end of a save command that wrote nothing: the busy state ends, the
// table is tidied and the editor placed again.
void EndUnwrittenSave(TContainerContext& context, TBusyScope& busy);

// The name a save uses without asking: known while Shift is held down.
QString ShiftSaveName(const Host& host, const QString& known);

// The chosen name of a save: the load dialog proposes it next, and its
// directory becomes the container directory.
void NoteSaveName(TContainerContext& context, const QString& fileName);

// An entry of the log under the `everything` option.
void LogEverything(TContainerContext& context, const QByteArray& text);

// The directory of a container just chosen becomes the `container directory`
// option, with its trailing delimiter.
void RememberContainerDirectory(TContainerContext& context, const QString& fileName);

// When the file list shows the container directory, it is refreshed so that
// it lists the file just written.
void RefreshFileListOfContainerDirectory(TContainerContext& context);

// Writes a container in large blocks; the first failed write is kept with
// its system error and every later write is skipped.
class TBlockWriter {
public:
    explicit TBlockWriter(QIODevice& file);
    void Add(const QByteArray& bytes);
    void Add(char byte);
    // Writes what is gathered; false once a write has failed.
    bool Flush();
    bool Failed() const { return m_failed; }
    int Error() const { return m_error; }

private:
    QIODevice& m_file;
    QByteArray m_buffer;
    bool m_failed = false;
    int m_error = 0;
};

// The report of a failed write: the log line (`everything`) and, once the
// program has started, the message with the given buttons.
void ReportWriteFailure(TContainerContext& context, const QString& fileName, int error, quint16 buttons);

} // namespace tess
