#include "ui/main/RunCommands.h"

#include "containers/Workspace.h"
#include "engine/ReplaceOperation.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/CommandHelpers.h"
#include "ui/main/DesktopHost.h"
#include "ui/main/PaneParts.h"
#include "ui/tree/DropView.h"

#include <QEventLoop>
#include <QScopedValueRollback>
#include <QThread>

#include <exception>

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

TRunCommands::TRunCommands(TWorkspace& work, TDesktopHost& host, TDropView& tree, const TPaneParts& panes,
                           QObject* parent)
    : QObject(parent), m_work(work), m_host(host), m_tree(tree), m_panes(panes)
{
    setObjectName(QStringLiteral("RunCommands"));
}

void TRunCommands::RunOperation(bool preview)
{
    // The run buttons are off while it runs; a command reached another way waits.
    if (m_worker)
        return;
    TReplaceOperation operation(m_work.OperationOptions(), m_work.table, m_work.tree, m_work.host, m_work.log,
                                m_work.flags);
    // The grid and the table's rows stay with this thread; the busy state
    // keeps the user's hands off what the worker reads, from its start to
    // its end.
    operation.PrepareTable(preview);
    m_work.flags.replacing = true;
    m_host.BeginBusy();
    Host& host = m_work.host;
    QThread* worker = QThread::create([&operation, &host] {
        try {
            operation.RunPrepared();
        } catch (...) {
            host.ReportException(QStringLiteral("unknown exception"));
        }
    });
    worker->setObjectName(QStringLiteral("ReplacementsRun"));
    m_operation = &operation;
    m_changes.BeginRun(!preview);
    operation.SetChangeSink(&m_changes);
    m_worker = worker;
    m_host.Gate().SetRunThread(worker);
    worker->start();
    WaitForWorker(worker);
    m_host.Gate().SetRunThread(nullptr);
    m_worker = nullptr;
    m_operation = nullptr;
    worker->wait();
    delete worker;

    // What the worker showed last shows now, before anything else; after
    // the user's stop, what it said of the file it dropped is out of date.
    m_host.Relay().Flush();
    if (m_work.flags.cancelRequested)
        m_host.SetStatusText(0, QStringLiteral("Ready."));
    m_work.tree.ApplyPendingMarks();
    operation.TidyTable();
    m_host.EndBusy();
    if (TGridCommands* grid = m_panes.grid)
        grid->PlaceEditorOnFirstCell();
}

void TRunCommands::WaitForWorker(QThread* worker)
{
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    while (!worker->isFinished()) {
        if (loop.exec() != 0 && !worker->isFinished()) {
            // The program's event loops end: nobody is left to answer.
            LetWorkerEnd(worker);
        }
    }
}

void TRunCommands::LetWorkerEnd(QThread* worker)
{
    m_host.Relay().Abandon();
    m_host.Gate().Open();
    worker->wait();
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

    if (m_cancelling)
        return;
    const QScopedValueRollback cancelling(m_cancelling, true);
    // The run's worker keeps still while the user answers and while the log
    // takes the answer: the log is the worker's too.
    TRunHold hold(m_host.Gate());
    if (!hold.Active())
        LogEverything(m_work, QStringLiteral("user interrupt request (query)"));
    // A question of the run already on its way waits for this answer, not
    // on top of it; after a Yes it is never shown.
    TUiRelay& relay = m_host.Relay();
    relay.HoldQuestions();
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
    relay.ReleaseQuestions(yes);
    if (hold.Active()) {
        // A worker that could not be brought to a stop keeps the log to
        // itself: the program ends, and its quit has stopped the run.
        if (!hold.WaitUntilStill())
            return;
        LogEverything(m_work, QStringLiteral("user interrupt request (query)"));
    }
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
    if (flags.replacing) {
        const TRunHold hold(m_host.Gate());
        TUiRelay& relay = m_host.Relay();
        relay.HoldQuestions();
        const bool yes = AskYesNo(host, QLatin1String(kReplaceQuestion), QLatin1String(kReplaceComment));
        relay.ReleaseQuestions(yes);
        return yes;
    }
    return true;
}

void TRunCommands::StopForQuit()
{
    m_work.flags.abortLoading = true;
    m_work.flags.cancelRequested = true;
    m_work.flags.interruptRequested = true;
    m_tree.Kill();
    // What the quit does next (the log's last line, saving the options)
    // must not meet the worker: it stops at its next look at the flags.
    if (m_worker)
        LetWorkerEnd(m_worker);
}

} // namespace tess
