/*
 * Sets up and tears down the main window, swaps the plugged-in grid and folder panes for the
 * widgets standing in their place, and answers the window's events. The constructor joins host,
 * reporter and log before the start-up runs; the destructor deletes the controls while those parts
 * still exist. A plugged-in part goes into m_panes, where the command groups look for it, and then
 * the busy state is told, which lets the commands that need it come on. Closing goes through the
 * quit sequence, whose answer decides whether the event is accepted.
 */
#include "ui/main/MainWindow.h"

#include "engine/TableView.h"
#include "ui/browse/BrowsePanes.h"
#include "ui/browse/FolderPanes.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/AppCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/RowOptionCommands.h"
#include "ui/main/StatusPanels.h"
#include "ui/main/TreeCommands.h"
#include "ui/main/WindowGeometry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QSplitter>

#include <utility>

namespace tess {

TTess32::TTess32(Host* answers, QWidget* parent)
    : QMainWindow(parent), m_host(this), m_work(m_host), m_reporter(m_host, m_work.flags),
      m_fileDialogs(m_work.options, this)
{
    m_host.SetReporter(&m_reporter);
    SetMainWindow(this);
    setObjectName(QStringLiteral("Tess32"));
    m_reporter.SetLog(&m_work.log);
    FormCreate(answers);
}

TTess32::~TTess32()
{
    // The controls refer to the parts this window owns (host, table, flags):
    // they go first, while those parts still exist.
    const QList<QObject*> children = this->children();
    // The loop runs over a copy because deleting a child takes it out of the live list. The busy
    // state is left to QObject, which deletes it after this window's members are gone, so its
    // destructor must not reach them.
    for (QObject* child : children) {
        // The window's own layout stays for QMainWindow to the end.
        if (child != m_busyState && !qobject_cast<QLayout*>(child))
            delete child;
    }
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

// ---------------------------------------------------------------------------
// Plug-ins of the panes

void TTess32::SetGrid(TGridCommands* grid)
{
    // A null grid changes nothing, so a grid can be replaced but not unplugged.
    if (!grid || grid == m_panes.grid)
        return;
    m_panes.grid = grid;
    QWidget* widget = grid->Widget();
    ReplacePlaceHolder(m_controls.StringGrid1, widget);
    m_controls.StringGrid1 = widget;
    widget->setAcceptDrops(true);
    // BusyChanged reaches the grid at the next change, so the present state is set by hand.
    widget->setEnabled(!m_busyState->Busy());
    connect(grid, &TGridCommands::RowStateChanged, m_commands.rows, &TRowOptionCommands::UpdateRowButtons);
    m_busyState->SetHasGrid(true);
    m_commands.rows->UpdateRowButtons();
}

void TTess32::SetFolderPanes(TFolderPanes* panes)
{
    if (!panes || panes == m_panes.folders)
        return;
    // Panes made by this window give way to the ones plugged in.
    TBrowsePanes* own = std::exchange(m_ownPanes, nullptr);
    // Panes equal to m_ownPanes would be deleted below, so the window has to record its own panes
    // after this call, not before.
    m_panes.folders = panes;
    ReplacePlaceHolder(m_controls.ShellSpace, panes->FolderTreeWidget());
    m_controls.ShellSpace = panes->FolderTreeWidget();
    ReplacePlaceHolder(m_controls.FileListBox1, panes->FileListWidget());
    m_controls.FileListBox1 = panes->FileListWidget();
    // Deleted last, when neither the layout nor m_controls refers to their widgets.
    delete own;
    m_busyState->Register(m_controls.FileListBox1, NeedIdle);
    QWidget* tree = panes->FolderTreeWidget();
    QMenu* popup = m_menus.FilesPopup;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, popup,
            [tree, popup](const QPoint& at) { popup->popup(tree->mapToGlobal(at)); });
    TTreeCommands* commands = m_commands.tree;
    panes->SetFileOpener([commands](const QString& path) { commands->ViewFile(path); });
    panes->SetShowGlyphs(m_work.options.showGlyphs);
    panes->SetFileListMask(m_work.fileFlags.Mask());
    m_busyState->SetHasFolderPanes(true);
}

// ---------------------------------------------------------------------------
// Life

void TTess32::SetStarted()
{
    m_work.flags.started = true;
}

// ---------------------------------------------------------------------------
// Geometry

int TTess32::LowerPaneMinimum() const
{
    using M = TMainMeasures;
    return 2 * M::kGridRowHeight + 4 * M::kGridLineWidth + M::kVBPanelHeight + TStatusPanels::kHeight;
}

void TTess32::KeepLowerPaneInLimits()
{
    QWidget* client = centralWidget();
    if (!client)
        return;
    const QList<int> sizes = m_controls.VSplitter->sizes();
    if (sizes.size() != 2)
        return;
    // The total stays the same: with a client height of 600, sizes {150, 450} become {200, 400},
    // two thirds being the most the lower pane may take.
    const int wanted = LowerPaneHeight(sizes[1], LowerPaneMinimum(), client->height());
    if (wanted != sizes[1])
        m_controls.VSplitter->setSizes({sizes[0] + sizes[1] - wanted, wanted});
}

// ---------------------------------------------------------------------------
// Events

void TTess32::closeEvent(QCloseEvent* event)
{
    if (m_host.Ended()) {
        event->accept();
        return;
    }
    // In the full busy state the close box does nothing; otherwise closing
    // is quitting. The running work is stopped once the quit is confirmed.
    event->ignore();
    if (!m_menus.Commands1->menuAction()->isEnabled())
        return;
    // Stays false if the sequence throws, so a failed quit leaves the window open.
    bool quit = false;
    m_reporter.Guard(this, [this, &quit] { quit = m_commands.app->QuitSequence(); });
    if (quit)
        event->accept();
}

void TTess32::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_controls.StatusBar1->setSizeGripEnabled(!(windowState() & Qt::WindowMaximized));
    KeepLowerPaneInLimits();
}

void TTess32::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // State changes can come before the status bar exists.
    if (event->type() == QEvent::WindowStateChange && m_controls.StatusBar1)
        m_controls.StatusBar1->setSizeGripEnabled(!(windowState() & Qt::WindowMaximized));
}

void TTess32::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        // Set before FormShow, so that a show event arriving during it does not start it again.
        m_shown = true;
        FormShow();
    }
}

void TTess32::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc takes the keyboard to the cell editor when it is open.
        if (TableView* view = m_work.table.View(); view && view->TextBeingEdited())
            view->RefreshEditor();
        // Accepted even with no editor open, so a plain Esc goes no further.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace tess
