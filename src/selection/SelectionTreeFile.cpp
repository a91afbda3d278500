/*
 * Carries out loading and saving of selection tree files. A load opens the file, lets
 * ReadTreeFileForm determine its form, hands it to the reader for that form and then updates the
 * remembered names, except for the text form, which returns earlier. A save picks the record
 * layout, then writes signature and records to a side file that takes the target's place only at
 * Commit. Scope objects hold the loading flag and the busy cursor, so early returns and exceptions
 * reset them too.
 */
#include "selection/SelectionTreeFile.h"

#include "formats/ContainerFields.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "selection/TextTree.h"
#include "system/CurrentFiles.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/PathUtils.h"
#include "system/RegularFile.h"
#include "system/RunFlags.h"
#include "system/SideFileDevice.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace tess {

namespace {

// Marks a container load as running for the main window's cancel command.
class LoadingMark {
public:
    explicit LoadingMark(RunFlags& flags) : m_flags(flags)
    {
        m_flags.loadingContainer = true;
        // An abort request left over from an earlier load would otherwise stop the readers at
        // once.
        m_flags.abortLoading = false;
    }
    ~LoadingMark() { m_flags.loadingContainer = false; }
    // A copy would clear the loading flag when it dies, while the first mark is still in scope.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    RunFlags& m_flags;
};

// Ties the busy cursor to a scope, so that every way out of SaveTreeCommand takes it off again.
class BusyCursor {
public:
    explicit BusyCursor(Host& host) : m_host(host) { m_host.SetBusyCursor(true); }
    ~BusyCursor() { m_host.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Host& m_host;
};

void LogEverything(TTreeFileContext& context, const QByteArray& text)
{
    if (context.log)
        context.log->WriteEvent(text, context.logEverything);
}

void RememberTreeDirectory(TTreeFileContext& context, const QString& fileName)
{
    if (context.treeDirectory)
        *context.treeDirectory = AddPathDelimiter(QFileInfo(fileName).absolutePath());
}

} // namespace

bool LoadSelectionTree(const QString& fileName, TTreeFileContext& context)
{
    LoadingMark loading(context.flags);
    const QByteArray encodedName = EncodeFileName(fileName);
    LogEverything(context, "loading tagged files list: " + encodedName);

    QFile file(fileName);
    // Cleared first, so that a failure that sets no errno is not reported with the code of some
    // earlier call. The value is copied right after the failure, because logging and the message
    // may change errno.
    errno = 0;
    if (!OpenRegularFileForReading(file, fileName)) {
        const int error = errno;
        LogEverything(context, "error opening tagged files list for load: " + encodedName);
        context.host.ShowMsg(
            QStringLiteral("Error opening ") + fileName + QStringLiteral(", tagged files list not loaded."),
            QStringLiteral("Tessarin-32 has reported a system error while opening a container file."),
            mkError, mbOK, SysErrorText(error));
        return false;
    }

    // No seek follows this call: the record readers go on from the position it leaves the file at.
    const TReadResult<TTreeFileForm> form = ReadTreeFileForm(file, fileName);
    if (form.HasError()) {
        LogEverything(context, "error parsing container " + encodedName);
        ShowFormatError(context.host, form.Error());
        return false;
    }

    bool ok = false;
    switch (form.Value()) {
    case TTreeFileForm::Text:
        // LoadTextTree gets the name, not this device, so the file is closed here first.
        file.close();
        ok = LoadTextTree(fileName, false, context);
        // Gives the text nodes their records, kinds and glyphs, for which the whole tree must
        // already be in place.
        context.tree.UpdateGlyphs();
        return ok;
    case TTreeFileForm::Records172:
    case TTreeFileForm::Records182:
        ok = ReadNodeRecords172(file, context,
                                form.Value() == TTreeFileForm::Records182 ? TRecordLayout::Counted182
                                                                          : TRecordLayout::Separated172);
        // A loaded tree opens down to the folders that hold files, as the
        // other forms and the full state containers do.
        context.tree.HalfExpand();
        break;
    case TTreeFileForm::Records152:
        ok = ReadNodeRecords152(file, fileName, false, context);
        break;
    }

    file.close();
    if (context.files) {
        // After a failed load no tree file is current, so QuickSaveTreeName returns an empty text
        // and the user is asked for a name.
        context.files->treeFile = ok ? fileName : QString();
        context.files->fullContainer.clear();
    }
    LogEverything(context, "container " + encodedName + " loaded.");
    return ok;
}

bool LoadTreeCommand(const QString& fileName, TTreeFileContext& context)
{
    if (!context.tree.idle)
        return false;
    try {
        // Done before the load, so the folder is remembered even when the load fails.
        RememberTreeDirectory(context, fileName);
        return LoadSelectionTree(fileName, context);
    } catch (...) {
        context.host.SetStatusText(0, QStringLiteral("Failed to load the selection tree."));
        throw;
    }
}

QString QuickSaveTreeName(const Host& host, const TCurrentFiles& files)
{
    if (host.KeyboardModifiers().testFlag(Qt::ShiftModifier) && !files.treeFile.isEmpty())
        return files.treeFile;
    return {};
}

bool SaveTreeCommand(const QString& fileName, TTreeFileContext& context)
{
    if (!context.tree.idle || fileName.isEmpty())
        return false;
    Host& host = context.host;

    std::unique_ptr<WaitIndicator> wait = host.StartWait();
    RememberTreeDirectory(context, fileName);
    host.SetStatusText(0, QStringLiteral("Saving..."));
    BusyCursor busy(host);

    // Written beside the old list, which it replaces only when whole: a
    // failed save leaves the old one as it was.
    TSideFileDevice file;
    // Create returns 0 on success, else the system error code, which goes straight into the
    // message.
    if (const int error = file.Create(fileName)) {
        host.ShowMsg(QStringLiteral("Error creating ") + fileName,
                     QStringLiteral("Tessarin-32 has reported a system error while creating a container file."),
                     mkError, mbAbort, SysErrorText(error));
        wait->Stop();
        return false;
    }

    // Settled before anything is written, because the signature comes first in the file and
    // already states the version that belongs to the layout.
    const TRecordLayout layout = RecordLayoutFor(context.tree, context.tree.FirstNode());
    const QByteArray signature = ContainerSignature(TreeVersionOf(layout));
    errno = 0;
    // A short write counts as a failure just like -1, since part of a signature is useless.
    if (file.write(signature) != signature.size()) {
        const int error = errno;
        LogEverything(context, "error writing to " + EncodeFileName(fileName));
        host.ShowMsg(QStringLiteral("Error writing to ") + fileName,
                     QStringLiteral("Tessarin-32 has reported a system error while writing to a file."),
                     mkError, mbAbort, SysErrorText(error));
        file.close();
        wait->Stop();
        return false;
    }

    if (!WriteNodeRecords(file, fileName, context.tree, context.tree.FirstNode(), 0, host, layout)) {
        // WriteNodeRecords has already told the user and closed the file, so only the wait is left
        // to end.
        wait->Stop();
        return false;
    }

    // Only now does the new list replace the old one. The remembered names change after this, so a
    // failed save leaves them as they were.
    if (const int error = file.Commit()) {
        LogEverything(context, "error writing to " + EncodeFileName(fileName));
        host.ShowMsg(QStringLiteral("Error writing to ") + fileName,
                     QStringLiteral("Tessarin-32 has reported a system error while writing to a file."),
                     mkError, mbAbort, SysErrorText(error));
        wait->Stop();
        return false;
    }
    if (context.files) {
        context.files->fullContainer.clear();
        context.files->treeFile = fileName;
    }
    wait->Stop();
    host.SetStatusText(0, QStringLiteral("Done."));
    return true;
}

} // namespace tess
