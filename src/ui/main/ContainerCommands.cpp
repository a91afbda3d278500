/*
 * Carries grid and full state containers between files and the workspace. Each operation settles a
 * file name, builds a context from the workspace with this object as its interface, and calls the
 * container code. That code can call back through the TContainerUi methods, which pass on to the
 * dialogs and folder panes or emit a signal. Panes may be missing, so each use of one is checked
 * first.
 */
#include "ui/main/ContainerCommands.h"

#include "containers/FullStateContainer.h"
#include "containers/RecentDocuments.h"
#include "containers/ReplacementContainer.h"
#include "containers/Workspace.h"
#include "ui/browse/FolderPanes.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/FileDialogs.h"
#include "ui/main/PaneParts.h"

namespace tess {

TContainerCommands::TContainerCommands(TWorkspace& work, TFileDialogs& dialogs, const TPaneParts& panes,
                                       QObject* parent)
    : QObject(parent), m_work(work), m_dialogs(dialogs), m_panes(panes)
{
    setObjectName(QStringLiteral("ContainerCommands"));
}

void TContainerCommands::SaveGrid(const QString& name)
{
    TContainerContext context = m_work.ContainerContext(this);
    tess::Save(context, name);
    // The grid pane is looked up at each call and may be null; the container is saved either way.
    if (TGridCommands* grid = m_panes.grid)
        grid->PlaceEditorOnFirstCell();
}

void TContainerCommands::SBrpSaveClick()
{
    // The dialog is asked only when this gives no name, so a known name is saved to without it.
    QString name = ContainerSaveName(m_work.host, m_work.files);
    if (name.isEmpty())
        name = m_dialogs.Ask(TFileDialog::SaveDialog1);
    SaveGrid(name);
}

void TContainerCommands::SBrpLoadClick()
{
    LoadContainerFile(m_dialogs.Ask(TFileDialog::OpenDialog1));
}

void TContainerCommands::LoadContainerFile(const QString& fileName)
{
    // An empty name, from the dialog or a drop, leaves the table as it is and emits nothing.
    if (fileName.isEmpty())
        return;
    TContainerContext context = m_work.ContainerContext(this);
    tess::Load(context, fileName);
    // Emitted only after Load has returned; if it throws, listeners hear nothing.
    Q_EMIT Loaded();
}

void TContainerCommands::SaveFullState(const QString& name)
{
    TContainerContext context = m_work.ContainerContext(this);
    // The tess:: prefix is needed: inside the class the bare name finds the method of the same
    // name, which takes no context.
    tess::SaveFullState(context, name);
    if (TGridCommands* grid = m_panes.grid)
        grid->PlaceEditorOnFirstCell();
}

void TContainerCommands::SbFullSaveClick()
{
    // Follows the same path as the grid's save, with its own name source and its own dialog.
    QString name = FullSaveName(m_work.host, m_work.files);
    if (name.isEmpty())
        name = m_dialogs.Ask(TFileDialog::SaveDialog3);
    SaveFullState(name);
}

// ---------------------------------------------------------------------------
// TContainerUi

void TContainerCommands::SetDialogFileName(TContainerDialog dialog, const QString& name)
{
    // Translates the container code's dialog names into those of the window's dialogs, so that
    // code need not know TFileDialogs.
    switch (dialog) {
    case TContainerDialog::OpenDialog1:
        m_dialogs.Offer(TFileDialog::OpenDialog1, name);
        break;
    case TContainerDialog::SaveDialog1:
        m_dialogs.Offer(TFileDialog::SaveDialog1, name);
        break;
    case TContainerDialog::SaveDialog3:
        m_dialogs.Offer(TFileDialog::SaveDialog3, name);
        break;
    }
}

QString TContainerCommands::FileListDirectory() const
{
    // An empty string means there are no folder panes to take a directory from.
    return m_panes.folders ? m_panes.folders->FileListDirectory() : QString();
}

void TContainerCommands::RefreshFileList()
{
    if (m_panes.folders)
        m_panes.folders->RefreshFileList();
}

QString TContainerCommands::ShellDirectory() const
{
    return m_panes.folders ? m_panes.folders->FolderTreeDirectory() : QString();
}

void TContainerCommands::UpdateTreeCommands()
{
    // Only announces the change; whoever listens decides which commands the tree's new contents
    // allow.
    Q_EMIT TreeContentsChanged();
}

void TContainerCommands::AddRecentDocument(const QString& fileName)
{
    // The desktop's list of recently used files; a list it cannot read stays as it is.
    tess::AddRecentDocument(RecentDocumentsFile(), fileName);
}

} // namespace tess
