/*
 * Small services shared by the container commands: the busy state, the cell editor, remembered
 * names and folders, log entries, and block-wise writing with its failure report. They work on the
 * TContainerContext handed in, whose log, ui and containerDirectory may be null; the part that
 * needs a missing one is skipped.
 */
#include "containers/CommandSupport.h"

#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/PathUtils.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>

namespace tess {

namespace {

constexpr qsizetype kWriteBlock = 64 * 1024;

} // namespace

TBusyScope::TBusyScope(Host& host) : m_host(host)
{
    m_host.BeginBusy();
}

// The flag is cleared before the host is called, so an early End() followed by the destructor's
// still gives one EndBusy for the one BeginBusy.
void TBusyScope::End()
{
    if (m_busy) {
        m_busy = false;
        m_host.EndBusy();
    }
}

void RefreshEditor(TContainerContext& context)
{
    if (TableView* view = context.table.View())
        view->RefreshEditor();
}

void PlaceEditorOnFirstCell(TContainerContext& context)
{
    if (TableView* view = context.table.View())
        view->PlaceEditorOnFirstCell();
}

void EndUnwrittenSave(TContainerContext& context, TBusyScope& busy)
{
    busy.End();
    context.table.TidyTable();
    RefreshEditor(context);
}

QString ShiftSaveName(const Host& host, const QString& known)
{
    return host.KeyboardModifiers().testFlag(Qt::ShiftModifier) ? known : QString();
}

void NoteSaveName(TContainerContext& context, const QString& fileName)
{
    if (context.ui)
        context.ui->SetDialogFileName(TContainerDialog::OpenDialog1, fileName);
    RememberContainerDirectory(context, fileName);
}

void LogEverything(TContainerContext& context, const QByteArray& text)
{
    if (context.log)
        context.log->WriteEvent(text, context.logEverything);
}

void RememberContainerDirectory(TContainerContext& context, const QString& fileName)
{
    if (context.containerDirectory)
        *context.containerDirectory = AddPathDelimiter(QFileInfo(fileName).absolutePath());
}

void RefreshFileListOfContainerDirectory(TContainerContext& context)
{
    if (!context.ui || !context.containerDirectory)
        return;
    // Both sides get the trailing delimiter, so that "/a" and "/a/" count as the same folder.
    const QString shown = context.ui->FileListDirectory();
    if (!shown.isEmpty() && AddPathDelimiter(shown) == AddPathDelimiter(*context.containerDirectory))
        context.ui->RefreshFileList();
}

TBlockWriter::TBlockWriter(QIODevice& file) : m_file(file)
{
    m_buffer.reserve(kWriteBlock + 1024);
}

// The threshold is checked after appending, so a block can exceed 64 KB: 65,000 gathered bytes
// plus 1,000 go out as one write of 66,000. Single bytes added by the other overload wait for the
// next check here or for Flush().
void TBlockWriter::Add(const QByteArray& bytes)
{
    m_buffer += bytes;
    if (m_buffer.size() >= kWriteBlock)
        Flush();
}

void TBlockWriter::Add(char byte)
{
    m_buffer += byte;
}

// The caller must flush once at the end, since the destructor doesn't write the rest. A short
// write counts as a failure.
bool TBlockWriter::Flush()
{
    if (m_failed)
        return false;
    if (m_buffer.isEmpty())
        return true;
    // Cleared so that an old errno isn't taken for this write's error; 0 remains when the device
    // fails without setting it.
    errno = 0;
    const qint64 written = m_file.write(m_buffer);
    if (written != m_buffer.size()) {
        m_failed = true;
        m_error = errno;
    }
    m_buffer.clear();
    return !m_failed;
}

void ReportWriteFailure(TContainerContext& context, const QString& fileName, int error, quint16 buttons)
{
    LogEverything(context, "error writing to " + EncodeFileName(fileName));
    if (context.flags.started) {
        context.host.ShowMsg(QStringLiteral("Error writing to ") + fileName,
                             QStringLiteral("Tessarin-32 has reported a system error while writing to a file."),
                             mkError, buttons, SysErrorText(error));
    }
}

} // namespace tess
