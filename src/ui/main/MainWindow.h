#pragma once

#include "containers/Workspace.h"
#include "system/Host.h"
#include "ui/main/DesktopHost.h"
#include "ui/main/ExceptionReporter.h"
#include "ui/main/FileDialogs.h"
#include "ui/main/Gauges.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainLayout.h"
#include "ui/main/MainMenus.h"
#include "ui/main/PaneParts.h"

#include <QMainWindow>

namespace tess {

class TBrowsePanes;
class TBusyState;
class TFilterComboBox;
class TFolderPanes;
class TGridCommands;

// The program's main window: the frame that holds the panes, button bars,
// menus and status bar, owns the host and the workspace, runs the start-up,
// makes the command groups with the parts each acts on and wires its
// controls to them. The quit, the busy states and the exception reports
// belong to their own parts.
class TTess32 : public QMainWindow {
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
    TBusyState& BusyState() const { return *m_busyState; }
    TExceptionReporter& Reporter() { return m_reporter; }
    TFileDialogs& FileDialogs() { return m_fileDialogs; }
    const TMainControls& Controls() const { return m_controls; }
    const TMainMenus& Menus() const { return m_menus; }
    const TMainCommands& Commands() const { return m_commands; }

    // The parts that plug into the panes; none: their commands are off.
    void SetGrid(TGridCommands* grid);
    TGridCommands* Grid() const { return m_panes.grid; }
    void SetFolderPanes(TFolderPanes* panes);

    // Program entry: everything of the start is there; from now on failures
    // are shown.
    void SetStarted();
    bool Creating() const { return m_reporter.Creating(); }
    // The quit sequence has run: the window is about to close for good.
    bool Ended() const { return m_host.Ended(); }

    // The lower pane's least height.
    int LowerPaneMinimum() const;
    // The size the window had when it was made; it cannot get smaller.
    QSize CreationSize() const { return m_creationSize; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate(Host* answers);
    void FormShow();
    void MakeCommands();
    void WireCommands();
    // After the options dialog's OK.
    void OptionsApplied();
    // Keeps the lower pane between its minimum and two thirds of the client height.
    void KeepLowerPaneInLimits();

    TDesktopHost m_host;
    TWorkspace m_work;
    TExceptionReporter m_reporter;
    TFileDialogs m_fileDialogs;
    TPaneParts m_panes;
    TBrowsePanes* m_ownPanes{}; // the folder tree and file list this window made
    TBusyState* m_busyState{};
    TFilterComboBox* m_filterCombo{};
    TMainControls m_controls;
    TGauges m_gauges;
    TMainMenus m_menus;
    TMainCommands m_commands;

    QSize m_creationSize;
    bool m_shown = false;
    TMainWindowLayout m_storedLayout;
};

} // namespace tess
