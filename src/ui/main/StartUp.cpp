// The start-up of the main window and its first showing.

#include "ui/main/MainWindow.h"

#include "containers/FileTypes.h"
#include "selection/TagTree.h"
#include "settings/Options.h"
#include "system/PlatformFacts.h"
#include "ui/browse/BrowsePanes.h"
#include "ui/browse/FilterComboBox.h"
#include "ui/browse/FolderPanes.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/MsgForm.h"
#include "ui/dialogs/ReplaceForm.h"
#include "ui/dialogs/WebPage.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/grid/GridCommands.h"
#include "ui/grid/GridMenu.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/grid/StringDropGrid.h"
#include "ui/main/AppCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/FileFlagCommands.h"
#include "ui/main/QuitSignals.h"
#include "ui/main/RowOptionCommands.h"
#include "ui/main/StatusPanels.h"
#include "ui/main/TreeCommands.h"
#include "ui/main/WindowGeometry.h"
#include "ui/options/OptionsCommands.h"
#include "ui/tree/DropView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QToolButton>

#include <stdexcept>

namespace tess {

// Builds the window in the order its parts depend on each other: controls and menus, commands and
// their wiring, the grid, the options, then the log, the folder panes and the stored layout, which
// all read those options. FormShow later uses the layout read here, so this has to run first.
void TTess32::FormCreate(Host* answers)
{
    m_host.SetAnswers(answers);
    m_reporter.SetCreating(true);
    try {
        MsgForm();

        // The controls, as the window's design holds them.
        m_busyState = new TBusyState(this);
        auto* tree = new TDropView(m_work, m_host, this);
        m_filterCombo = new TFilterComboBox(m_work.fileFlags, this);
        m_controls = BuildMainLayout(*this, tree, m_filterCombo);
        m_gauges.SetBars(m_controls.GlobalProgressBar, m_controls.LocalProgressBar);
        // The status bar, gauges and label exist only once BuildMainLayout has returned, so the
        // host gets its displays here and not earlier.
        m_host.SetDisplays({m_controls.StatusBar1, &m_gauges, m_busyState, m_controls.StatusLabel});
        m_menus = BuildMainMenus(*this);
        // The commands have to exist before they are wired, and before the steps below, which take
        // pointers out of m_commands.
        MakeCommands();
        WireCommands();
        tree->SetFilterCombo(m_filterCombo);
        tree->SetStatusBar(m_controls.StatusBar1);
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
        help->setObjectName(QStringLiteral("HelpKey"));
        connect(help, &QShortcut::activated, this, [this] { m_reporter.Guard(this, [] { OpenHelpContents(); }); });
        resize(TMainMeasures::kWidth, TMainMeasures::kHeight);

        m_reporter.Step(QStringLiteral("RegisterTSClass"), [] {
            QFile icon(QStringLiteral(":/tessarin/glyphs/Tessarin32.svg"));
            icon.open(QIODevice::ReadOnly);
            const TRegistration registration{QCoreApplication::applicationFilePath(), icon.readAll(),
                                             DesktopDataHome()};
            QString error;
            if (!RegisterTSClass(registration, &error)) {
                // The exception carries just the name of the step; the reason RegisterTSClass gave
                // goes to the warning output.
                qWarning().noquote() << error;
                throw std::runtime_error("RegisterTSClass");
            }
        });
        m_reporter.Step(QStringLiteral("InitBrowser"), [this] {
            QToolButton* web = m_controls.iNternet;
            web->setToolTip(QStringLiteral("go to the Tessarin-32 internet site\n") + ProductWebAddress());
            QString browser;
            try {
                browser = FindBrowser();
            } catch (...) {
                // When the search throws, the browser is cleared and the button hidden before the
                // exception travels on to the step, so the button cannot offer a browser that was
                // not found.
                m_commands.app->SetBrowser(QString());
                web->hide();
                throw;
            }
            m_commands.app->SetBrowser(browser);
            // An empty result is no failure, but it hides the button too.
            web->setVisible(!browser.isEmpty());
        });
        m_reporter.Step(QStringLiteral("InitEditText"), [this] {
            // The grid with its cell editor; its pop-up menu copies the
            // editor's "&Edit" menu and "&Replacements".
            auto* grid = new TStringDropGrid(m_work.table, m_host, m_work.flags, m_work.files, this);
            // The handlers outlive this step, so they copy the command pointers; a reference to
            // these locals would dangle once the step returns.
            TContainerCommands* containers = m_commands.containers;
            grid->SetLoadHandler([containers](const QString& fileName) { containers->LoadContainerFile(fileName); });
            grid->Menu()->SetSourceMenus(m_menus.Edit1, m_menus.Replacements1);
            TRowOptionCommands* rows = m_commands.rows;
            grid->Menu()->SetUpdateHandler([rows] { rows->UpdateRowMenus(); });
            // Comes last, so that the grid is handed on with its menus and handlers already set.
            SetGrid(grid->Commands());
        });
        m_reporter.Step(QStringLiteral("DragAcceptFiles"), [this] {
            m_controls.TreeView1->setAcceptDrops(true);
            if (m_panes.grid)
                m_panes.grid->Widget()->setAcceptDrops(true);
        });
        m_reporter.Step(QStringLiteral("GetWinDir"), [] { PlatformFacts::Current(); });

        // The options are loaded before the log, the filter, the start folder and the glyph
        // settings, which are all taken from m_work.options further down.
        const TOptionsLoadResult found = LoadOptions(m_work.options, QDir::homePath());
        m_work.ApplyOptions();
        // The option says that windows may leave the screen, so its value is inverted here.
        SetKeepWindowsOnScreen(!m_work.options.shiftOut);
        m_fileDialogs.SetOpenDirectories(found.containerOpenDirectory, found.treeOpenDirectory);

        m_reporter.Step(QStringLiteral("CreateReplaceLog"), [this] {
            m_work.log.Open(m_work.options.Log);
            m_work.log.WriteEvent((VersionText() + QLatin1Char(' ') + BuildNote() + QStringLiteral(" successfully initialized."))
                                      .toLocal8Bit(),
                                  m_work.options.Log.everything);
        });

        // AddCancelClick and MayQuit read such flags to tell whether work is running; a load or
        // run flag set here would pass for work in progress.
        m_work.flags.replacing = false;
        m_work.flags.loadingContainer = false;
        m_work.flags.abortLoading = false;
        m_work.flags.copying = false;
        m_work.flags.interruptRequested = false;
        m_work.files = TCurrentFiles{};
        // Clearing the table forgets the containers it came from.
        m_work.table.SetClearedHandler([this] {
            m_work.files.gridContainer.clear();
            m_work.files.fullContainer.clear();
        });
        // Called after the handler is set, so that this first clearing can reach it too.
        m_work.table.ClearTable();

        m_reporter.Step(QStringLiteral("InitShellSpace"), [this] {
            // The folder tree starts where it stood at the last quit.
            QString start = m_work.options.Hidden.startupDirectory;
            // A folder that was removed since then, or a path that now names a file, gives way to
            // the home directory.
            if (!QFileInfo(start).isDir())
                start = QDir::homePath();
            auto* panes = new TBrowsePanes(start, this);
            SetFolderPanes(panes);
            m_ownPanes = panes;
        });

        // The stored filter is set first, so that the change command below finds it in place.
        m_work.fileFlags.SetFilter(m_work.options.filter);
        m_commands.fileFlags->FilterComboBox1Change();

        setWindowTitle(VersionText());
        // Taken before RestoreGeometry, so the smallest allowed size comes from the window as
        // built and not from the stored layout: a window left large last time can still be made
        // smaller.
        m_creationSize = size();
        setMinimumSize(m_creationSize);

        m_controls.TreeView1->SetShowImages(m_work.options.showTaggedGlyphs);
        if (m_panes.folders)
            m_panes.folders->SetShowGlyphs(m_work.options.showGlyphs);

        // Kept in a member because it is used twice: for the window's geometry here and for the
        // panes in FormShow.
        m_storedLayout = ReadMainWindowLayout();
        RestoreGeometry(*this, m_storedLayout);
        m_commands.rows->UpdateRowButtons();
        // Hands the option its own value, which changes no setting but brings the button, the menu
        // item and the grid's expression rows in line with what was loaded.
        m_commands.rows->RegExpToggleClick(m_work.options.Repl.assumeRegexp);
        m_commands.tree->UpdateTreeCommands();
        m_host.SetStatusText(0, QStringLiteral("Ready."));
        if (m_panes.grid)
            m_panes.grid->PlaceEditorOnFirstCell();

        // Ctrl+C in the terminal, a request to terminate or a hang-up stop
        // the running work between files, then end the program in order.
        // Cancel first: the file whose rows see the interrupt is left as it was.
        auto* quitSignals = new TQuitSignals({&m_work.flags.cancelRequested, &m_work.flags.interruptRequested,
                                              &m_work.flags.abortLoading, &m_work.tree.cancel},
                                             this);
        // The stop flags are already set when Caught arrives, so QuitOnSignal starts with the
        // running work told to stop.
        connect(quitSignals, &TQuitSignals::Caught, this, [this] { m_commands.app->QuitOnSignal(); });
    } catch (...) {
        // A failure outside the named steps ends the start-up unreported.
    }
    // Reached after a failure as well, since the catch above lets control run on to here.
    m_reporter.SetCreating(false);
}

// Finishes what depends on the window's final size and screen, using the layout FormCreate stored.
// An exception skips the remaining steps and goes no further.
void TTess32::FormShow()
{
    try {
        // The window keeps its creation size at least, and the screen at most;
        // unless `shift out` is on it stays on the screen.
        setMaximumSize(ScreenArea(this).size().expandedTo(minimumSize()));
        new TScreenGuard(this, TScreenGuard::Rule::MoveInsideClipSize);
        RestorePanes(m_controls, m_storedLayout);
        // Follows RestorePanes, so that the limits apply to the restored pane sizes and not to
        // those they replace.
        KeepLowerPaneInLimits();
        m_commands.options->ShowIntroAtStart();

        TReplaceForm::Instance();
        m_work.fileFlags.EnsureUsableFilter();
        // Setting the directory to its present value is no slip: it sends the folder tree through
        // its setter once more, now that the window is being shown.
        if (m_panes.folders)
            m_panes.folders->SetFolderTreeDirectory(m_panes.folders->FolderTreeDirectory());
    } catch (...) {
    }
}

} // namespace tess
