#pragma once

#include "containers/ContainerContext.h"
#include "containers/Workspace.h"
#include "system/Host.h"
#include "ui/main/DesktopHost.h"
#include "ui/main/ExceptionReporter.h"
#include "ui/main/Gauges.h"
#include "ui/main/MainLayout.h"
#include "ui/main/MainMenus.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QMenu;

namespace tess {

class TBusyState;
class TDropView;
class TFilterComboBox;
class TFolderPanes;
class TGridCommands;
class TMainCommands;
class TReplaceOperation;
class TTagTree;
struct TTreeFileContext;

// The file dialogs of the main window.
enum class TFileDialog {
    SaveDialog1, // save a replacement container
    OpenDialog1, // load a container
    SaveDialog2, // save a selection tree
    OpenDialog2, // load a selection tree
    SaveDialog3, // save a full state container
};

// The program's main window: the frame that holds the panes, button bars,
// menus and status bar, owns the program-wide objects (table, tagged files
// tree, log, flags, remembered names), runs the start-up and the quit, the
// busy states and the exception reports. The commands behind the buttons
// and menus belong to TMainCommands and to the parts they act on.
class TTess32 : public QMainWindow, public TContainerUi {
    Q_OBJECT

public:
    // answers: where the user's answers come from instead of the dialogs
    // (tests give a scripted host); none for the real dialogs. The window
    // runs its whole start-up here.
    explicit TTess32(Host* answers = nullptr, QWidget* parent = nullptr);
    ~TTess32() override;

    // The program-wide parts.
    Host& host() { return m_host; }
    TWorkspace& Work() { return m_work; }
    // The live options record of the program.
    TOptions& Options() { return m_work.options; }
    TReplTable& Table() { return m_work.table; }
    RunFlags& Flags() { return m_work.flags; }
    TCurrentFiles& Files() { return m_work.files; }
    TLog& Log() { return m_work.log; }
    TFileFlags& FileFlags() { return m_work.fileFlags; }
    TDropView* TreeView1() const { return m_controls.TreeView1; }
    TTagTree& Tree() { return m_work.tree; }
    TBusyState& BusyState() const { return *m_busyState; }
    TExceptionReporter& Reporter() { return m_reporter; }
    const TMainControls& Controls() const { return m_controls; }
    const TMainMenus& Menus() const { return m_menus; }
    TMainCommands& Commands() const { return *m_commands; }
    TContainerContext ContainerContext();
    TTreeFileContext TreeFileContext();

    // The parts that plug into the panes; none: their commands are off.
    void SetGrid(TGridCommands* grid);
    TGridCommands* Grid() const { return m_grid; }
    void SetFolderPanes(TFolderPanes* panes);
    TFolderPanes* FolderPanes() const { return m_folderPanes; }

    // Busy states (see TBusyState).
    void BeginTreeBusy();
    void EndTreeBusy();
    void BeginBusy();
    void EndBusy();

    // The running replacements operation, while there is one.
    TReplaceOperation* RunningOperation() const { return m_operation; }
    void SetRunningOperation(TReplaceOperation* operation) { m_operation = operation; }

    // Program entry: everything of the start is there; from now on failures
    // are shown.
    void SetStarted();
    bool Creating() const { return m_reporter.Creating(); }
    // The quit sequence has run: the window is about to close for good.
    bool Ended() const { return m_host.Ended(); }
    void SetEnded();

    // The path of the web browser found at start; empty when none.
    QString Browser() const { return m_browser; }
    void SetBrowser(const QString& browser) { m_browser = browser; }

    // The file dialogs; the asker returns the chosen name or an empty text
    // for a cancel. Tests put their own in place.
    using FileNameAsker = std::function<QString(TFileDialog)>;
    void SetFileNameAsker(FileNameAsker asker) { m_askFileName = std::move(asker); }
    QString AskFileName(TFileDialog dialog);

    // The lower pane's limits: its minimum, and two thirds of the client height.
    int LowerPaneMinimum() const;
    void KeepLowerPaneInLimits();
    // The size the window had when it was made; it cannot get smaller.
    QSize CreationSize() const { return m_creationSize; }
    void SetCreationSize(const QSize& size) { m_creationSize = size; }

    // TContainerUi
    void SetDialogFileName(TContainerDialog dialog, const QString& name) override;
    QString FileListDirectory() const override;
    void RefreshFileList() override;
    QString ShellDirectory() const override;
    void UpdateTreeCommands() override;
    void AddRecentDocument(const QString& fileName) override;

    // The directories the open dialogs start in, found when the options loaded.
    void SetOpenDirectories(const QString& containers, const QString& trees);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate(Host* answers);
    void FormShow();
    void PlaceDialogs();

    TDesktopHost m_host;
    TWorkspace m_work;
    TExceptionReporter m_reporter;
    TBusyState* m_busyState{};
    TFilterComboBox* m_filterCombo{};
    TMainControls m_controls;
    TGauges m_gauges;
    TMainMenus m_menus;
    TMainCommands* m_commands{};
    TGridCommands* m_grid{};
    TFolderPanes* m_folderPanes{};
    TReplaceOperation* m_operation{};

    QString m_browser;
    QSize m_creationSize;
    bool m_shown = false;
    TMainWindowLayout m_storedLayout;
    FileNameAsker m_askFileName;
    QString m_dialogNames[5];
    QString m_containerOpenDirectory;
    QString m_treeOpenDirectory;
};

} // namespace tess
