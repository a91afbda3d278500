#include "ui/main/MainWindow.h"

#include "containers/RecentDocuments.h"
#include "selection/NodeRecords.h"
#include "selection/TagTree.h"
#include "engine/TableView.h"
#include "ui/browse/FilterComboBox.h"
#include "ui/browse/FolderPanes.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/MainCommands.h"
#include "ui/main/StatusPanels.h"
#include "ui/main/WindowGeometry.h"
#include "ui/tree/DropView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QSplitter>

namespace tess {

TTess32::TTess32(Host* answers, QWidget* parent)
    : QMainWindow(parent), m_host(this), m_work(m_host), m_reporter(m_host, m_work.flags)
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
    for (QObject* child : children) {
        // The window's own layout stays for QMainWindow to the end.
        if (child != m_busyState && !qobject_cast<QLayout*>(child))
            delete child;
    }
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

TContainerContext TTess32::ContainerContext()
{
    return m_work.ContainerContext(this);
}

TTreeFileContext TTess32::TreeFileContext()
{
    return m_work.TreeFileContext();
}

// ---------------------------------------------------------------------------
// Plug-ins of the panes

void TTess32::SetGrid(TGridCommands* grid)
{
    if (!grid || grid == m_grid)
        return;
    m_grid = grid;
    QWidget* widget = grid->Widget();
    ReplacePlaceHolder(m_controls.StringGrid1, widget);
    m_controls.StringGrid1 = widget;
    widget->setAcceptDrops(true);
    widget->setEnabled(!m_busyState->Busy());
    connect(grid, &TGridCommands::RowStateChanged, m_commands, &TMainCommands::UpdateRowButtons);
    m_busyState->SetHasGrid(true);
    m_commands->UpdateRowButtons();
}

void TTess32::SetFolderPanes(TFolderPanes* panes)
{
    if (!panes || panes == m_folderPanes)
        return;
    m_folderPanes = panes;
    ReplacePlaceHolder(m_controls.ShellSpace, panes->FolderTreeWidget());
    m_controls.ShellSpace = panes->FolderTreeWidget();
    ReplacePlaceHolder(m_controls.FileListBox1, panes->FileListWidget());
    m_controls.FileListBox1 = panes->FileListWidget();
    m_busyState->Register(m_controls.FileListBox1, NeedIdle);
    panes->SetShowGlyphs(m_work.options.showGlyphs);
    panes->SetFileListMask(m_work.fileFlags.Mask());
    m_busyState->SetHasFolderPanes(true);
}

// ---------------------------------------------------------------------------
// Busy states

void TTess32::BeginTreeBusy()
{
    m_busyState->BeginTreeBusy();
}

void TTess32::EndTreeBusy()
{
    m_busyState->EndTreeBusy();
}

void TTess32::BeginBusy()
{
    m_busyState->BeginBusy();
}

void TTess32::EndBusy()
{
    m_busyState->EndBusy();
}

// ---------------------------------------------------------------------------
// Life

void TTess32::SetStarted()
{
    m_work.flags.started = true;
}

void TTess32::SetEnded()
{
    m_host.SetEnded();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// File dialogs

QString TTess32::AskFileName(TFileDialog dialog)
{
    if (m_askFileName)
        return m_askFileName(dialog);

    struct Spec {
        bool save;
        const char* title;
        const char* suffix;
        QStringList filters;
    };
    const Spec specs[] = {
        {true, "Tessarin-32: save a container.", "rpl", {"Tessarin containers (*.rpl)", "All Files (*)"}},
        {false, "Tessarin-32: load a container.", "rpl", {"Tessarin-32 containers (*.rpl *.xpl)", "All Files (*)"}},
        {true, "Tessarin-32: save a selection tree.", "dir", {"Tessarin Trees (*.dir)", "All files (*)"}},
        {false, "Tessarin-32: load a selection tree.", "dir", {"Tessarin-32 Trees (*.dir)", "All files (*)"}},
        {true, "Tessarin-32: save a full container.", "xpl", {"Tessarin full containers (*.xpl)", "All Files (*)"}},
    };
    const int index = int(dialog);
    const Spec& spec = specs[index];

    QFileDialog chooser(this, QString::fromLatin1(spec.title));
    chooser.setObjectName(QStringLiteral("FileDialog%1").arg(index));
    chooser.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    chooser.setDefaultSuffix(QString::fromLatin1(spec.suffix));
    chooser.setNameFilters(spec.filters);
    const QString remembered = m_dialogNames[index];
    QString directory = dialog == TFileDialog::OpenDialog2 || dialog == TFileDialog::SaveDialog2
                            ? (m_treeOpenDirectory.isEmpty() ? m_work.options.Hidden.treeDirectory : m_treeOpenDirectory)
                            : m_containerOpenDirectory;
    if (!remembered.isEmpty()) {
        chooser.selectFile(remembered);
    } else if (QFileInfo(directory).isDir()) {
        chooser.setDirectory(directory);
    }
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    const QString name = chooser.selectedFiles().constFirst();
    // A selection tree's folder is remembered for the next run.
    if (dialog == TFileDialog::OpenDialog2 || dialog == TFileDialog::SaveDialog2) {
        m_treeOpenDirectory = QFileInfo(name).absolutePath();
        if (dialog == TFileDialog::OpenDialog2)
            m_work.options.Hidden.treeDirectory = m_treeOpenDirectory + QLatin1Char('/');
    } else {
        m_containerOpenDirectory = QFileInfo(name).absolutePath();
    }
    return name;
}

void TTess32::SetOpenDirectories(const QString& containers, const QString& trees)
{
    m_containerOpenDirectory = containers;
    m_treeOpenDirectory = trees;
}

void TTess32::SetDialogFileName(TContainerDialog dialog, const QString& name)
{
    switch (dialog) {
    case TContainerDialog::OpenDialog1:
        m_dialogNames[int(TFileDialog::OpenDialog1)] = name;
        break;
    case TContainerDialog::SaveDialog1:
        m_dialogNames[int(TFileDialog::SaveDialog1)] = name;
        break;
    case TContainerDialog::SaveDialog3:
        m_dialogNames[int(TFileDialog::SaveDialog3)] = name;
        break;
    }
}

// ---------------------------------------------------------------------------
// TContainerUi

QString TTess32::FileListDirectory() const
{
    return m_folderPanes ? m_folderPanes->FileListDirectory() : QString();
}

void TTess32::RefreshFileList()
{
    if (m_folderPanes)
        m_folderPanes->RefreshFileList();
}

QString TTess32::ShellDirectory() const
{
    return m_folderPanes ? m_folderPanes->FolderTreeDirectory() : QString();
}

void TTess32::UpdateTreeCommands()
{
    const bool tagged = !Tree().IsEmpty();
    m_busyState->SetHasTaggedFiles(tagged);
    if (!tagged)
        m_controls.TreeView1->viewport()->update();
}

void TTess32::AddRecentDocument(const QString& fileName)
{
    // The desktop's list of recently used files; a list it cannot read stays as it is.
    tess::AddRecentDocument(RecentDocumentsFile(), fileName);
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
    bool quit = false;
    m_reporter.Guard(this, [this, &quit] { quit = m_commands->QuitSequence(); });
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
    if (event->type() == QEvent::WindowStateChange && m_controls.StatusBar1)
        m_controls.StatusBar1->setSizeGripEnabled(!(windowState() & Qt::WindowMaximized));
}

void TTess32::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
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
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace tess
