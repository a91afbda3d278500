/*
 * Writes and reads a file that holds the table's rows followed by the tagged files tree. Saving
 * sends the rows through FillContainer, then adds a separator, the marker and a second signature
 * for the tree, and last the node records, all to one side file that takes the target's place at
 * Commit. Loading goes the same way through the file: ReadRows comes first and ReadList continues
 * from where it stopped, so the list is not tried when the rows fail. Both update the names in
 * context.files, where a full container leaves no tree file or grid container remembered beside
 * it.
 */
#include "containers/FullStateContainer.h"

#include "containers/CommandSupport.h"
#include "containers/ReplacementContainer.h"
#include "containers/RowReader.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFormat.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "system/CurrentFiles.h"
#include "system/FileNames.h"
#include "system/OpenFile.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "system/SideFileDevice.h"
#include "system/SysError.h"

#include <QFile>

#include <cerrno>
#include <exception>

namespace tess {

namespace {

// A list replaces the tree; a drop still filling it is stopped first, when
// the user agrees.
bool StopRunningDrop(TContainerContext& context)
{
    // An idle tree has no drop to stop, so the list may load without a question.
    if (context.tree.idle)
        return true;
    const int answer = context.host.ShowMsg(
        QStringLiteral("Do you really want to cancel the drag and drop operation?"),
        QStringLiteral("If you choose to cancel the current drag and drop operation, Tessarin-32 will load "
                       "the full state container's list instead."),
        mkConfirmation, mbYes | mbNo, QString());
    // An answer other than Yes keeps the drop running and makes ReadList fail, although the rows
    // have been loaded by then.
    if (answer != mrYes)
        return false;
    context.tree.Kill();
    return true;
}

// Layout152 has a reader of its own. The other values share ReadNodeRecords172, where Layout182
// selects counted records and anything else separated ones.
bool ReadList(QIODevice& file, const QString& fullName, TListLayout list, TContainerContext& context)
{
    TTreeFileContext treeContext{context.tree, context.host, context.flags, context.log, nullptr, context.wait};
    if (list == TListLayout::Layout152)
        return ReadNodeRecords152(file, fullName, true, treeContext); // asks about a running drop itself
    if (!StopRunningDrop(context))
        return false;
    return ReadNodeRecords172(file, treeContext,
                              list == TListLayout::Layout182 ? TRecordLayout::Counted182
                                                             : TRecordLayout::Separated172);
}

} // namespace

QString FullSaveName(const Host& host, const TCurrentFiles& files)
{
    return ShiftSaveName(host, files.fullContainer);
}

bool SaveFullState(TContainerContext& context, const QString& fileName)
{
    Host& host = context.host;
    TReplTable& table = context.table;
    TBusyScope busy(host);
    bool written = false;
    try {
        table.RemoveFirstEmptyRow();
        if (fileName.isEmpty()) {
            EndUnwrittenSave(context, busy);
            return false;
        }
        NoteSaveName(context, fileName);

        // Written beside the old file, which it replaces only when whole.
        TSideFileDevice file;
        if (const int error = file.Create(fileName)) {
            LogEverything(context, "error opening " + EncodeFileName(fileName));
            if (context.flags.started) {
                host.ShowMsg(QStringLiteral("Error opening ") + fileName,
                             QStringLiteral("Tessarin-32 has reported a system error while opening a file."),
                             mkError, mbOK, SysErrorText(error));
            }
            EndUnwrittenSave(context, busy);
            return false;
        }

        // The short-code table in force is written as it is: no wait window,
        // no rebuild; every reader decodes with the table the file carries.
        TWaitScope noWait(context, nullptr);
        // The layout has to be known before the first byte is written, because the leading
        // signature depends on it. The same value later picks the tree's signature and the form of
        // the node records, so the three agree.
        const TRecordLayout layout = RecordLayoutFor(context.tree, context.tree.FirstNode());
        const int version =
            layout == TRecordLayout::Counted182 ? kCountedFullStateVersion : kFullStateVersion;
        if (FillContainer(file, fileName, ContainerSignature(version), context)) {
            // FillContainer has flushed its own writer, so these bytes follow the last row. They
            // must be flushed in turn before WriteNodeRecords puts its output on the same device,
            // or the marker could land behind the records.
            TBlockWriter writer(file);
            writer.Add(kFieldSeparator);
            writer.Add(QByteArray(kFullStateMarker));
            writer.Add(ContainerSignature(TreeVersionOf(layout)));
            if (!writer.Flush()) {
                ReportWriteFailure(context, fileName, writer.Error(), mbOK);
                file.close();
            } else if (WriteNodeRecords(file, fileName, context.tree, context.tree.FirstNode(), 0, host, layout)) {
                // The result is kept while the directory list is refreshed, so the refresh happens
                // whether or not the file took its place.
                const int error = file.Commit();
                RefreshFileListOfContainerDirectory(context);
                if (error) {
                    ReportWriteFailure(context, fileName, error, mbOK);
                    EndUnwrittenSave(context, busy);
                    return false;
                }
                context.files.fullContainer = fileName;
                context.files.treeFile.clear();
                context.files.gridContainer.clear();
                written = true;
            }
        }
    } catch (const std::exception& e) {
        written = false;
        host.ReportException(QString::fromLocal8Bit(e.what()));
    }

    // A finished save, a failed write and an exception all come here; the early returns above hand
    // busy to EndUnwrittenSave instead.
    busy.End();
    table.TidyTable();
    RefreshEditor(context);
    return written;
}

bool ReadFullState(QIODevice& file, const QString& fullName, TRowFormat rows, TListLayout list,
                   bool rowsDecide, TContainerContext& context)
{
    if (context.ui)
        context.ui->SetDialogFileName(TContainerDialog::SaveDialog3, fullName);
    bool ok = ReadRows(file, context, rows);
    if (ok) {
        // The list's result is dropped when rowsDecide is set. A format 172 file whose rows load
        // but whose list fails still gives true and stays the full container; with another format
        // the same failure gives false and leaves no name.
        const bool listOk = ReadList(file, fullName, list, context);
        if (!rowsDecide)
            ok = listOk;
    }
    context.files.treeFile.clear();
    context.files.gridContainer.clear();
    // On failure the name is emptied as well, since the table may already hold part of this file
    // and no longer match the one remembered before.
    context.files.fullContainer = ok ? fullName : QString();
    return ok;
}

} // namespace tess
