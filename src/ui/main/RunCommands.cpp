#include "ui/main/RunCommands.h"

#include "containers/Workspace.h"
#include "engine/ReplaceOperation.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/CommandHelpers.h"
#include "ui/main/PaneParts.h"
#include "ui/tree/DropView.h"

namespace tess {

namespace {

const char kDropQuestion[] = "Do you really want to cancel the drag and drop operation?";
const char kDropComment[] = "If you choose to cancel the current operation, Tessarin will simply interrupt it "
                            "without restoring the tagged files list of before the drag and drop operation.";
const char kLoadQuestion[] = "Do you really want to cancel loading the container?";
const char kLoadComment[] = "If you choose to cancel loading the container, Tessarin-32 will keep the already "
                            "loaded strings and simply interrupt the loading without restoring the replacements "
                            "grid of before the operation.";
const char kSaveQuestion[] = "Do you really want to cancel saving the container?";
const char kSaveComment[] = "If you choose to cancel saving the container, Tessarin-32 will stop writing it and "
                            "keep the file as it was before.";
const char kReplaceQuestion[] = "Do you really want to cancel the replacements operation?";
const char kReplaceComment[] = "If you choose to cancel the current replacements operation, Tessarin-32 will "
                               "interrupt all replacements in the current and in the following tagged files.";
const char kCopyQuestion[] = "Do you really want to cancel the copy/paste operation?";
const char kCopyComment[] = "If you choose to cancel the current copy/paste operation, Tessarin-32 will "
                            "interrupt it as soon as possible keeping the already performed pasted or copied "
                            "items.";

} // namespace

TRunCommands::TRunCommands(TWorkspace& work, TDropView& tree, const TPaneParts& panes, QObject* parent)
    : QObject(parent), m_work(work), m_tree(tree), m_panes(panes)
{
    setObjectName(QStringLiteral("RunCommands"));
}

void TRunCommands::RunOperation(bool preview)
{
    TReplaceOperation operation(m_work.OperationOptions(), m_work.table, m_work.tree, m_work.host, m_work.log,
                                m_work.flags);
    m_operation = &operation;
    m_changes.BeginRun(!preview);
    operation.SetChangeSink(&m_changes);
    try {
        operation.RunCommand(preview);
    } catch (...) {
        m_operation = nullptr;
        throw;
    }
    m_operation = nullptr;
    if (TGridCommands* grid = m_panes.grid)
        grid->PlaceEditorOnFirstCell();
}

void TRunCommands::SBGoClick()
{
    RunOperation(false);
}

void TRunCommands::SBPreviewClick()
{
    RunOperation(true);
}

void TRunCommands::AddCancelClick()
{
    RunFlags& flags = m_work.flags;
    Host& host = m_work.host;
    const bool dropping = m_tree.DropRunning();
    if (!dropping && !flags.loadingContainer && !flags.savingContainer && !flags.replacing && !flags.copying)
        return;

    LogEverything(m_work, QStringLiteral("user interrupt request (query)"));
    bool yes = false;
    if (dropping)
        yes = AskYesNo(host, QLatin1String(kDropQuestion), QLatin1String(kDropComment));
    else if (flags.loadingContainer)
        yes = AskYesNo(host, QLatin1String(kLoadQuestion), QLatin1String(kLoadComment));
    else if (flags.savingContainer)
        yes = AskYesNo(host, QLatin1String(kSaveQuestion), QLatin1String(kSaveComment));
    else if (flags.replacing)
        yes = AskYesNo(host, QLatin1String(kReplaceQuestion), QLatin1String(kReplaceComment));
    else
        yes = AskYesNo(host, QLatin1String(kCopyQuestion), QLatin1String(kCopyComment));
    if (!yes) {
        LogEverything(m_work, QStringLiteral("user interrupt request (cancelled)"));
        return;
    }

    LogEverything(m_work, QStringLiteral("user interrupt request (confirmed)"));
    m_tree.Kill();
    // The replacements in the file at hand stop too, and it stays as it was.
    flags.cancelRequested = true;
    flags.interruptRequested = true;
    host.SetStatusText(0, QStringLiteral("Ready."));
    if (flags.replacing) {
        LogEverything(m_work, QStringLiteral("aborting replacements operation (user cancelled)"));
        if (m_operation)
            m_operation->CloseFileEntry("     cancelled.");
    }
    if (flags.copying) {
        LogEverything(m_work, QStringLiteral("aborting copy paste operation (user cancelled)"));
        flags.abortCopying = true;
    }
    if (flags.loadingContainer) {
        LogEverything(m_work, QStringLiteral("aborting container loading (user cancelled)"));
        flags.abortLoading = true;
    }
    if (flags.savingContainer) {
        LogEverything(m_work, QStringLiteral("aborting container saving (user cancelled)"));
        flags.abortSaving = true;
    }
}

bool TRunCommands::MayQuit()
{
    const RunFlags& flags = m_work.flags;
    Host& host = m_work.host;
    if (m_tree.DropRunning())
        return AskYesNo(host, QLatin1String(kDropQuestion), QLatin1String(kDropComment));
    if (flags.loadingContainer) {
        host.ShowMsg(QStringLiteral("Please first cancel the container loading."), QLatin1String(kLoadComment),
                     mkConfirmation, mbOK, QString());
        return false;
    }
    if (flags.savingContainer) {
        host.ShowMsg(QStringLiteral("Please first cancel the container saving."), QLatin1String(kSaveComment),
                     mkConfirmation, mbOK, QString());
        return false;
    }
    if (flags.replacing)
        return AskYesNo(host, QLatin1String(kReplaceQuestion), QLatin1String(kReplaceComment));
    return true;
}

void TRunCommands::StopForQuit()
{
    m_work.flags.abortLoading = true;
    m_work.flags.cancelRequested = true;
    m_work.flags.interruptRequested = true;
    m_tree.Kill();
}

} // namespace tess
