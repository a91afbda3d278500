/*
 * Runs the help and web page commands and the two ways the program ends: the quit with its
 * questions and the quit on a signal. Both stop the running work first, then keep the options,
 * then write a last log line and close the log, and only after that mark the host as ended and
 * quit the application. The order matters because saving asks through the host and the sign-off
 * needs an open log.
 */
#include "ui/main/AppCommands.h"

#include "containers/Workspace.h"
#include "settings/Options.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/WebPage.h"
#include "ui/main/CommandHelpers.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/DesktopHost.h"
#include "ui/main/PaneParts.h"
#include "ui/main/RunCommands.h"
#include "ui/main/TreeCommands.h"
#include "ui/main/WindowGeometry.h"

#include <QCoreApplication>
#include <QWidget>

namespace tess {

namespace {

// The first half of a question's comment; each caller adds what would be lost and the option to
// uncheck, so the trailing space must stay.
const char kLoseChanges[] = "If you don't save now, all changes will be lost. If you don't want to see this "
                            "message in the future and never save ";

} // namespace

TAppCommands::TAppCommands(TWorkspace& work, TDesktopHost& host, TRunCommands& run, TContainerCommands& containers,
                           TTreeCommands& tree, QWidget& frame, const TMainControls& controls,
                           const TPaneParts& panes, QObject* parent)
    : QObject(parent), m_work(work), m_host(host), m_run(run), m_containers(containers), m_tree(tree),
      m_frame(frame), m_controls(controls), m_panes(panes)
{
    setObjectName(QStringLiteral("AppCommands"));
}

void TAppCommands::Help2Click()
{
    OpenHelpContents();
}

void TAppCommands::iNternetClick()
{
    OpenWebPage(m_browser, &m_frame);
}

void TAppCommands::SBQuitClick()
{
    // QuitSequence leaves the window open, so it is closed here, and only when the quit was not
    // refused.
    if (QuitSequence())
        m_frame.close();
}

bool TAppCommands::QuitSequence()
{
    // The only way to refuse the quit. Nothing has been stopped or saved yet, so the program goes
    // on unchanged.
    if (!m_run.MayQuit())
        return false;

    // From here on the program ends, whatever fails on the way: a failure
    // only skips the rest of the sequence.
    try {
        m_run.StopForQuit();
        // Kept before the questions, so a failure while saving a container cannot cost the
        // options.
        KeepOptions();

        TOptions& options = m_work.options;
        if (options.promptOnQuit) {
            Host& host = m_work.host;
            const QString lose = QLatin1String(kLoseChanges);
            // With a full container name set, one question covers grid and tree together.
            // Otherwise each is asked about separately, and both questions may appear.
            if (!m_work.files.fullContainer.isEmpty()) {
                if (AskYesNo(host, QStringLiteral("Do you wish to save the replacements grid and the tagged files list?"),
                             lose + QStringLiteral("the replacements grid nor the tagged files list, uncheck the "
                                                   "Prompt on Quit option.")))
                    m_containers.SbFullSaveClick();
            } else {
                // A table of 2 records brings no question, one of 3 does.
                if (m_work.table.RecordCount() > 2
                    && AskYesNo(host, QStringLiteral("Do you wish to save the replacements grid?"),
                                lose + QStringLiteral("the replacements grid, uncheck the Prompt on Quit option.")))
                    m_containers.SBrpSaveClick();
                if (!m_work.tree.IsEmpty()
                    && AskYesNo(host, QStringLiteral("Do you wish to save the tagged files list?"),
                                lose + QStringLiteral("the tagged files list, uncheck the Prompt on Quit option.")))
                    m_tree.SBTreeViewSaveClick();
            }
        }
        SignOff(QStringLiteral(" successfully terminated."));
    } catch (...) {
    }
    // Outside the try block, so it runs after a failure too; from here IsShuttingDown answers
    // true.
    m_host.SetEnded();
    QCoreApplication::quit();
    return true;
}

void TAppCommands::QuitOnSignal()
{
    // Whoever sent the signal wants the program gone: no questions. The
    // running work stops between files, and the options are kept.
    try {
        m_run.StopForQuit();
        KeepOptions();
        SignOff(QStringLiteral(" terminated by a signal."));
    } catch (...) {
    }
    m_host.SetEnded();
    m_frame.close();
    QCoreApplication::quit();
}

void TAppCommands::KeepOptions()
{
    TOptions& options = m_work.options;
    // The current filter lives in the file flags and must be copied into the options before they
    // are written.
    options.filter = m_work.fileFlags.Filter();
    SaveOptions(options, CaptureLayout(m_frame, m_controls, m_panes.folders));
}

void TAppCommands::SignOff(const QString& how)
{
    // Must come before the log is closed; the line is written only when the log takes everything.
    LogEverything(m_work, VersionText() + QLatin1Char(' ') + BuildNote() + how);
    // Work still on the stack may write to the log: it stays, closed.
    m_work.log.Close();
    QCoreApplication::processEvents();
}

} // namespace tess
