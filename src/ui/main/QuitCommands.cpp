// The cancel request and the quit sequence of the main window.

#include "ui/main/MainCommands.h"

#include "settings/Options.h"
#include "engine/ReplaceOperation.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/MessageKinds.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowGeometry.h"
#include "ui/tree/DropView.h"

#include <QCoreApplication>

namespace tess {

namespace {

// The texts go in pairs, question and explanation. The drop and replacement pairs serve both the
// cancel button and the quit; from the container pair the quit takes only the explanation.
const char kDropQuestion[] = "Do you really want to cancel the drag and drop operation?";
const char kDropComment[] = "If you choose to cancel the current operation, Tessarin will simply interrupt it "
                            "without restoring the tagged files list of before the drag and drop operation.";
const char kLoadQuestion[] = "Do you really want to cancel loading the container?";
const char kLoadComment[] = "If you choose to cancel loading the container, Tessarin-32 will keep the already "
                            "loaded strings and simply interrupt the loading without restoring the replacements "
                            "grid of before the operation.";
const char kReplaceQuestion[] = "Do you really want to cancel the replacements operation?";
const char kReplaceComment[] = "If you choose to cancel the current replacements operation, Tessarin-32 will "
                               "interrupt all replacements in the current and in the following tagged files.";
const char kCopyQuestion[] = "Do you really want to cancel the copy/paste operation?";
const char kCopyComment[] = "If you choose to cancel the current copy/paste operation, Tessarin-32 will "
                            "interrupt it as soon as possible keeping the already performed pasted or copied "
                            "items.";

// Ends in the middle of a sentence, with a space, because QuitSequence adds what would be lost:
// "never save " and "the replacements grid, uncheck the Prompt on Quit option."
const char kLoseChanges[] = "If you don't save now, all changes will be lost. If you don't want to see this "
                            "message in the future and never save ";

} // namespace

// An answer other than Yes counts as a refusal, so a dialog closed without a choice leaves things
// as they are.
bool TMainCommands::Confirm(const QString& message, const QString& comment)
{
    return m_window.host().ShowMsg(message, comment, mkConfirmation, mbYes | mbNo, QString()) == mrYes;
}

void TMainCommands::LogEverything(const QString& text)
{
    // The option is read at each call, so a change in the options dialog holds from the next event
    // on.
    m_window.Log().WriteEvent(text.toLocal8Bit(), m_window.Options().Log.everything);
}

// Asks once and then sets flags for the running work to see; apart from the tree, no operation is
// stopped from here directly.
void TMainCommands::AddCancelClick()
{
    RunFlags& flags = m_window.Flags();
    TDropView* tree = m_window.TreeView1();
    // Kept in a variable so that the test and the choice of question agree.
    const bool dropping = tree->DropRunning();
    if (!dropping && !flags.loadingContainer && !flags.replacing && !flags.copying)
        return;

    LogEverything(QStringLiteral("user interrupt request (query)"));
    bool yes = false;
    // The first match decides the question, with a drop going before the others. If a container
    // load and a copy were both flagged, the load question alone would appear, yet Yes would set
    // both abort flags below.
    if (dropping)
        yes = Confirm(QLatin1String(kDropQuestion), QLatin1String(kDropComment));
    else if (flags.loadingContainer)
        yes = Confirm(QLatin1String(kLoadQuestion), QLatin1String(kLoadComment));
    else if (flags.replacing)
        yes = Confirm(QLatin1String(kReplaceQuestion), QLatin1String(kReplaceComment));
    else
        yes = Confirm(QLatin1String(kCopyQuestion), QLatin1String(kCopyComment));
    if (!yes) {
        LogEverything(QStringLiteral("user interrupt request (cancelled)"));
        return;
    }

    LogEverything(QStringLiteral("user interrupt request (confirmed)"));
    tree->Kill();
    flags.interruptRequested = true;
    m_window.host().SetStatusText(0, QStringLiteral("Ready."));
    // The flags are read again and not remembered from before the question, so an operation that
    // ended while the dialog was open is not logged as aborted.
    if (flags.replacing) {
        LogEverything(QStringLiteral("aborting replacements operation (user cancelled)"));
        // The flag alone does not promise an operation object, hence the test before its log entry
        // is closed.
        if (TReplaceOperation* operation = m_window.RunningOperation())
            operation->CloseFileEntry("     cancelled.");
    }
    if (flags.copying) {
        LogEverything(QStringLiteral("aborting copy paste operation (user cancelled)"));
        flags.abortCopying = true;
    }
    if (flags.loadingContainer) {
        LogEverything(QStringLiteral("aborting container loading (user cancelled)"));
        flags.abortLoading = true;
    }
}

// Returns false when the user refuses or a container is loading, and the program goes on. Once
// past those questions it returns true, even if a later step fails.
bool TMainCommands::QuitSequence()
{
    RunFlags& flags = m_window.Flags();
    TDropView* tree = m_window.TreeView1();
    Host& host = m_window.host();

    if (tree->DropRunning()) {
        if (!Confirm(QLatin1String(kDropQuestion), QLatin1String(kDropComment)))
            return false;
    } else if (flags.loadingContainer) {
        // A container load is not cancelled from here: the message has just an OK button, and the
        // user has to cancel the load and quit again.
        host.ShowMsg(QStringLiteral("Please first cancel the container loading."), QLatin1String(kLoadComment),
                     mkConfirmation, mbOK, QString());
        return false;
    } else if (flags.replacing) {
        if (!Confirm(QLatin1String(kReplaceQuestion), QLatin1String(kReplaceComment)))
            return false;
    }

    // From here on the program ends, whatever fails on the way: a failure
    // only skips the rest of the sequence.
    try {
        // Set first, so that running work is told to stop even if saving the options fails.
        flags.abortLoading = true;
        flags.interruptRequested = true;
        tree->Kill();
        // The current filter lives in the file flags and has to be copied into the options before
        // they are written.
        m_window.Options().filter = m_window.FileFlags().Filter();
        // Written before the questions below, so a container save that fails cannot cost the user
        // the options and the window layout.
        SaveOptions(m_window.Options(), CaptureLayout(m_window));

        if (m_window.Options().promptOnQuit) {
            const QString lose = QLatin1String(kLoseChanges);
            // With a full container in use, one question covers the grid and the tree together;
            // otherwise each is asked about and saved on its own.
            if (!m_window.Files().fullContainer.isEmpty()) {
                if (Confirm(QStringLiteral("Do you wish to save the replacements grid and the tagged files list?"),
                            lose + QStringLiteral("the replacements grid nor the tagged files list, uncheck the "
                                                  "Prompt on Quit option.")))
                    SbFullSaveClick();
            } else {
                // Up to two records bring no question; with three the user is asked. The count is
                // tested first, so the dialog does not appear for less.
                if (m_window.Table().RecordCount() > 2
                    && Confirm(QStringLiteral("Do you wish to save the replacements grid?"),
                               lose + QStringLiteral("the replacements grid, uncheck the Prompt on Quit option.")))
                    SBrpSaveClick();
                if (!m_window.Tree().IsEmpty()
                    && Confirm(QStringLiteral("Do you wish to save the tagged files list?"),
                               lose + QStringLiteral("the tagged files list, uncheck the Prompt on Quit option.")))
                    SBTreeViewSaveClick();
            }
        }

        // Has to come before the log is closed, and is skipped when an earlier step failed.
        LogEverything(VersionText() + QLatin1Char(' ') + BuildNote() + QStringLiteral(" successfully terminated."));
        // Work still on the stack may write to the log: it stays, closed.
        m_window.Log().Close();
        QCoreApplication::processEvents();
    } catch (...) {
    }
    // Outside the try block, so the window counts as ended after a failure too, and a further
    // close event is accepted without asking again.
    m_window.SetEnded();
    return true;
}

} // namespace tess
