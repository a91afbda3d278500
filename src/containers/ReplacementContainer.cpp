/*
 * Saves the replacement table to a container and loads one back, with scope objects holding the
 * busy state, the wait window and the running flag. Save rebuilds the short-code table from the
 * rows and then calls FillContainer, which writes the signature, that table's adaptive part and
 * the encoded rows; SaveFullState uses the same function for its first half. Load adds exception
 * reporting and tidying around LoadContainer, which opens the file, finds its layout and passes it
 * to ReadRows or ReadFullState. The abort flags in context.flags can end either run, and
 * context.files records which file the table belongs to.
 */
#include "containers/ReplacementContainer.h"

#include "containers/CommandSupport.h"
#include "containers/FullStateContainer.h"
#include "containers/RowReader.h"
#include "containers/ShortCodeChoice.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFormat.h"
#include "formats/TextCodec.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/CurrentFiles.h"
#include "system/FileNames.h"
#include "system/OpenFile.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RegularFile.h"
#include "system/RunFlags.h"
#include "system/SideFileDevice.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>

namespace tess {

namespace {

// The work's running flag is set, and its abort request cleared, for the
// scope's life: loading or saving a container.
class TRunningScope {
public:
    TRunningScope(std::atomic<bool>& running, std::atomic<bool>& abort) : m_running(running)
    {
        m_running = true;
        // A request left over from an earlier run would otherwise stop this one at its first
        // check.
        abort = false;
    }
    // Early returns and exceptions clear the running flag as well. The abort flag keeps its value.
    ~TRunningScope() { m_running = false; }
    TRunningScope(const TRunningScope&) = delete;
    TRunningScope& operator=(const TRunningScope&) = delete;

private:
    std::atomic<bool>& m_running;
};

QByteArray Flag(bool value)
{
    return value ? QByteArray("1") : QByteArray("0");
}

void AddNumberField(TBlockWriter& writer, const QByteArray& digits)
{
    writer.Add(digits);
    writer.Add(kFieldSeparator);
}

QString ExceptionText(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// Chooses between replacing and appending. Without Shift, or with no rows present, the table is
// cleared and loading starts at row 1. With Shift an empty last row is reused and a filled one is
// followed: a RecordCount of 4 means rows 1 to 3, so after a filled row 3 loading starts at 4.
int LoadStartRow(TContainerContext& context)
{
    TReplTable& table = context.table;
    if (!context.host.KeyboardModifiers().testFlag(Qt::ShiftModifier) || table.RecordCount() < 2) {
        table.ClearTable();
        return 1;
    }
    // Text still in the cell editor must reach the table first, or the last row could look empty
    // and be overwritten.
    if (TableView* view = table.View())
        view->CommitEditor();
    return table.IsRowEmpty(table.LastRow()) ? table.LastRow() : table.RecordCount();
}

bool FillContainer(QIODevice& file, const QString& fileName, const QByteArray& signature,
                   TContainerContext& context)
{
    const TReplTable& table = context.table;
    TBlockWriter writer(file);
    writer.Add(signature);
    // The file carries the codes its texts are encoded with, so a reader does not depend on the
    // table in memory.
    writer.Add(SharedShortCodeTable().AdaptivePart());

    // The count is one more than the last row's number; row 0 is not written.
    const int rowCount = table.RecordCount();
    for (int r = 1; r < rowCount && !writer.Failed(); ++r) {
        // A cancelled save closes the file and returns false without a message, leaving the caller
        // to deal with it.
        if (context.flags.abortSaving) {
            file.close();
            return false;
        }
        // The product is taken in 64 bits because r * 100 would overflow an int beyond about 21
        // million rows. With a count of 4, row 3 shows 300 / 4 = 75, and the value stays below
        // 100.
        if (context.wait)
            context.wait->SetProgress(int(qint64(r) * 100 / rowCount));
        const TCellProps& row = table.Row(r);
        writer.Add(kFieldSeparator);
        // The fields have no names in the file, so this order is part of the format and must not
        // change. Together with the copy count and Disabled they make eight fields before the
        // texts.
        for (const bool flag : {row.Split, row.Bound, row.IncludeSource, row.CaseSensitive, row.WholeWords,
                                row.Prompt})
            AddNumberField(writer, Flag(flag));
        // Only the first character of the count is kept: the count is always 1.
        AddNumberField(writer, QByteArray::number(row.TargetCopies).left(1));
        AddNumberField(writer, Flag(row.Disabled));
        for (const QByteArray* text : {&row.Source, &row.Target, &row.SourceEnd, &row.TargetEnd}) {
            const QByteArray encoded = EncodeText(*text);
            // The length is that of the encoded bytes, because it tells a reader how many bytes to
            // take. No separator follows them; the next length starts at once.
            AddNumberField(writer, QByteArray::number(encoded.size()));
            writer.Add(encoded);
        }
    }
    // A loop stopped by a failed write comes here too, so write failures are reported in one
    // place.
    if (writer.Flush())
        return true;
    ReportWriteFailure(context, fileName, writer.Error(), mbAbort);
    file.close();
    return false;
}

QString ContainerSaveName(const Host& host, const TCurrentFiles& files)
{
    return ShiftSaveName(host, files.gridContainer);
}

bool Save(TContainerContext& context, const QString& fileName)
{
    Host& host = context.host;
    TReplTable& table = context.table;
    TBusyScope busy(host);
    // Declared outside the try block so that the window can still be stopped after an exception;
    // it stays null if the save fails before the window opens.
    std::unique_ptr<WaitIndicator> wait;
    bool written = false;
    try {
        table.RemoveFirstEmptyRow();
        if (fileName.isEmpty()) {
            EndUnwrittenSave(context, busy);
            return false;
        }
        wait = host.StartWait();
        wait->SetText(QStringLiteral("Saving ") + QFileInfo(fileName).fileName());
        TWaitScope waitScope(context, wait.get());
        TRunningScope saving(context.flags.savingContainer, context.flags.abortSaving);
        // This must come before FillContainer, which both stores this table and encodes the rows
        // with it.
        BuildShortCodeTable(table);
        NoteSaveName(context, fileName);

        // Written beside the old file, which it replaces only when whole: a
        // failed or cancelled save leaves the old one as it was.
        TSideFileDevice file;
        if (const int error = file.Create(fileName)) {
            if (context.flags.started) {
                host.ShowMsg(QStringLiteral("Error opening ") + fileName,
                             QStringLiteral("Tessarin-32 has reported a system error while opening a file."),
                             mkError, mbAbort, SysErrorText(error));
            }
            EndUnwrittenSave(context, busy);
            wait->Stop();
            return false;
        }
        written = FillContainer(file, fileName, ContainerSignature(kReplacementContainerVersion), context);
        // A request can arrive after the check for the last row. The complete file is then dropped
        // as well, since closing it without Commit leaves the old one in place.
        if (written && context.flags.abortSaving) {
            written = false;
            file.close();
        }
        if (written) {
            // Only now does the new file take the old one's place, so a failure here turns a
            // complete write back into an unwritten save.
            if (const int error = file.Commit()) {
                written = false;
                ReportWriteFailure(context, fileName, error, mbAbort);
            }
        }
        if (context.flags.abortSaving)
            LogEverything(context, "saving container cancelled: " + EncodeFileName(fileName));
        RefreshFileListOfContainerDirectory(context);
    } catch (const std::exception& e) {
        written = false;
        host.ReportException(ExceptionText(e));
    }

    busy.End();
    table.TidyTable();
    // A file left partly written does not become the grid container.
    if (written) {
        // The file now holds rows only, so a full container remembered earlier no longer stands
        // for what was saved last.
        context.files.fullContainer.clear();
        context.files.gridContainer = fileName;
    }
    if (wait)
        wait->Stop();
    PlaceEditorOnFirstCell(context);
    return written;
}

bool LoadContainer(TContainerContext& context, const QString& fullName)
{
    Host& host = context.host;
    TCurrentFiles& files = context.files;
    TBusyScope busy(host);
    std::unique_ptr<WaitIndicator> wait = host.StartWait();
    wait->SetText(QStringLiteral("Loading ") + QFileInfo(fullName).fileName());
    TWaitScope waitScope(context, wait.get());
    TRunningScope loading(context.flags.loadingContainer, context.flags.abortLoading);
    const QByteArray name = EncodeFileName(fullName);
    LogEverything(context, "loading container: " + name);

    QFile file(fullName);
    // Opening may be refused without a system error, for which a stale value would otherwise be
    // shown.
    errno = 0;
    if (!OpenRegularFileForReading(file, fullName)) {
        // Copied at once, because logging and the message box may change errno before it is used.
        const int error = errno;
        LogEverything(context, "error opening container for load: " + name);
        host.ShowMsg(QStringLiteral("Error opening ") + fullName,
                     QStringLiteral("Tessarin-32 has reported a system error while opening a container file."),
                     mkError, mbOK, SysErrorText(error));
        busy.End();
        wait->Stop();
        return false;
    }

    // The result decides which row and list formats are used, and the readers continue from the
    // position this call leaves in the file.
    const TReadResult<TContainerLayout> layout = ReadContainerLayout(file, fullName);
    if (context.log && context.ui) {
        context.log->WriteEvent("cd " + EncodeFileName(context.ui->ShellDirectory()), "interface",
                                context.logInterface);
    }

    if (layout.HasError()) {
        LogEverything(context, "error parsing container " + name);
        // Both names are forgotten here, unlike after a failed open, which leaves them as they
        // were.
        files.gridContainer.clear();
        files.fullContainer.clear();
        ShowFormatError(host, layout.Error());
        busy.End();
        wait->Stop();
        return false;
    }

    const TContainerLayout& format = layout.Value();
    bool ok = false;
    // Format 172 is the one whose result depends on its rows alone.
    if (format.fullState)
        ok = ReadFullState(file, fullName, format.rows, format.list, format.id == 172, context);
    else
        ok = ReadRows(file, context, format.rows);
    file.close();

    // A load the user stopped keeps the rows read, but the table is no
    // longer any file's: saving it under that name would cut the file short.
    const bool interrupted = context.flags.abortLoading;
    // This is tested before ok, because a reader that was stopped may still return true for the
    // rows it has.
    if (interrupted) {
        files.gridContainer.clear();
        files.fullContainer.clear();
        host.SetStatusText(0, QStringLiteral("Container loading interrupted; the rows read so far are kept."));
    } else if (ok) {
        // ReadFullState has already stored the name of a full container, so a different name here
        // means a file with rows only, which becomes the grid container.
        if (files.fullContainer != fullName) {
            files.fullContainer.clear();
            files.gridContainer = fullName;
        }
        if (context.ui) {
            // Only one of the two names is filled at this point, so one document is recorded.
            for (const QString& recent : {files.fullContainer, files.gridContainer}) {
                if (!recent.isEmpty())
                    context.ui->AddRecentDocument(recent);
            }
        }
    }

    if (context.ui)
        context.ui->UpdateTreeCommands();
    PlaceEditorOnFirstCell(context);
    busy.End();
    context.tree.HalfExpand();
    LogEverything(context, "container " + name + " loaded.");
    wait->Stop();
    return ok;
}

bool Load(TContainerContext& context, const QString& fileName)
{
    // An empty name is a cancelled dialog: the table and the remembered directory stay untouched.
    if (fileName.isEmpty())
        return false;
    bool ok = false;
    try {
        RememberContainerDirectory(context, fileName);
        if (context.ui)
            context.ui->SetDialogFileName(TContainerDialog::SaveDialog1, fileName);
        ok = LoadContainer(context, fileName);
    } catch (const std::exception& e) {
        context.host.ReportException(ExceptionText(e));
    }
    // Reached after success, failure and exception alike. LoadContainer does not tidy the table
    // itself, so code that calls it directly has to.
    context.table.TidyTable();
    RefreshEditor(context);
    return ok;
}

} // namespace tess
