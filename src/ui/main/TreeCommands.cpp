// The commands of the tagged files tree and of the file flags.

#include "ui/main/MainCommands.h"

#include "settings/Options.h"
#include "engine/TableView.h"
#include "selection/FileFlags.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "system/Launcher.h"
#include "system/PathUtils.h"
#include "system/PlatformFacts.h"
#include "ui/browse/FolderPanes.h"
#include "ui/grid/GridCommands.h"
#include "ui/main/BusyState.h"
#include "ui/main/MainWindow.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/DropView.h"
#include "ui/tree/TagTreeModel.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace tess {

namespace {

// The hidden flag list of a wildcard command: it names itself in the drop's
// log line and gives the one mask asked for.
class TWildcardFlags final : public TDropSource, public TMaskSource {
public:
    TFileFlags flags;

    Kind DropKind() const override { return Kind::Other; }
    QString DropClassName() const override { return QStringLiteral("TFilterComboBox"); }
    QString DropDirectory() const override { return {}; }
    QStringList DropNames() const override { return {}; }
    QString DropMasks() override { return flags.DropMasks(); }
};

// Asks for a flag on an empty hidden list; nothing when cancelled.
bool AskWildcard(TWildcardFlags& wildcard, Host& host)
{
    wildcard.flags.SetFilter(QString());
    return AskFileFlag(wildcard.flags, host) == TFlagAnswer::Added;
}

} // namespace

void TMainCommands::SBDragDropClick()
{
    TFolderPanes* panes = m_window.FolderPanes();
    if (!panes || !m_window.Tree().idle)
        return;
    panes->SetFolderTreeDirectory(panes->FileListDirectory());
    m_window.TreeView1()->DragDrop(panes->FolderTree());
}

void TMainCommands::wsDragDropClick()
{
    TFolderPanes* panes = m_window.FolderPanes();
    if (!panes || !m_window.Tree().idle)
        return;
    TWildcardFlags wildcard;
    if (!AskWildcard(wildcard, m_window.host()))
        return;
    TDropView* tree = m_window.TreeView1();
    TMaskSource* own = tree->FilterCombo();
    tree->SetFilterCombo(&wildcard);
    try {
        panes->SetFolderTreeDirectory(panes->FileListDirectory());
        tree->DragDrop(panes->FolderTree());
    } catch (...) {
        tree->SetFilterCombo(own);
        throw;
    }
    tree->SetFilterCombo(own);
}

void TMainCommands::SBWildCardClick()
{
    TFolderPanes* panes = m_window.FolderPanes();
    if (!panes || !m_window.Tree().idle)
        return;
    TWildcardFlags wildcard;
    if (!AskWildcard(wildcard, m_window.host()))
        return;
    m_window.TreeView1()->DropWithMasks(&wildcard, panes->FileListDirectory(), false, std::nullopt,
                                        wildcard.flags.Mask());
}

void TMainCommands::SBRemoveAllClick()
{
    TTagTree& tree = m_window.Tree();
    if (!tree.idle)
        return;
    m_window.Files().treeFile.clear();
    m_window.Files().fullContainer.clear();
    if (tree.CanDelete) {
        tree.ClearTree();
        m_window.TreeView1()->setFocus();
    }
    m_window.UpdateTreeCommands();
}

void TMainCommands::BBffDustClick()
{
    // Failures of the dustbin are of no interest to the user.
    try {
        TDropView* view = m_window.TreeView1();
        if (!m_window.Tree().idle || view->DropRunning())
            return;
        TTreeNode* node = view->SelectedNode();
        if (node && !m_window.Tree().IsPlaceholder(node))
            view->NodeDelete(node);
        m_window.UpdateTreeCommands();
    } catch (...) {
    }
}

void TMainCommands::SBTreeViewLoadClick()
{
    if (!m_window.Tree().idle)
        return;
    const QString name = m_window.AskFileName(TFileDialog::OpenDialog2);
    if (name.isEmpty())
        return;
    TTreeFileContext context = m_window.TreeFileContext();
    try {
        LoadTreeCommand(name, context);
    } catch (...) {
        m_window.UpdateTreeCommands();
        throw;
    }
    m_window.UpdateTreeCommands();
}

void TMainCommands::SaveTree(const QString& name)
{
    TTreeFileContext context = m_window.TreeFileContext();
    SaveTreeCommand(name, context);
}

void TMainCommands::SBTreeViewSaveClick()
{
    if (!m_window.Tree().idle)
        return;
    QString name = QuickSaveTreeName(m_window.host(), m_window.Files());
    if (name.isEmpty())
        name = m_window.AskFileName(TFileDialog::SaveDialog2);
    if (name.isEmpty())
        return;
    SaveTree(name);
}

void TMainCommands::dvEditFileClick()
{
    TTreeNode* node = m_window.TreeView1()->SelectedNode();
    if (node && !m_window.Tree().IsPlaceholder(node))
        ViewFile(m_window.Tree().GetCompletePath(node));
}

void TMainCommands::dvParseClick()
{
    TFolderPanes* panes = m_window.FolderPanes();
    TTreeNode* node = m_window.TreeView1()->SelectedNode();
    if (!panes || !node || m_window.Tree().IsPlaceholder(node))
        return;
    const QFileInfo info(m_window.Tree().GetCompletePath(node));
    if (info.isDir())
        panes->SetFolderTreeDirectory(info.absoluteFilePath());
    else if (info.exists())
        panes->SetFolderTreeDirectory(info.absolutePath());
}

void TMainCommands::dvClearModifClick()
{
    m_window.BeginBusy();
    try {
        m_window.Tree().ClearModified();
    } catch (...) {
        m_window.EndBusy();
        throw;
    }
    m_window.EndBusy();
}

void TMainCommands::popRefreshClick()
{
    if (TFolderPanes* panes = m_window.FolderPanes())
        panes->RefreshFileList();
}

void TMainCommands::ViewFile(const QString& path)
{
    // Failures of a viewer are the viewer's business.
    try {
        if (!m_window.Options().defaultViewerOnly && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return;
        QString viewer = AddPathDelimiter(m_window.Options().Hidden.viewerDirectory) + m_window.Options().Hidden.viewer;
        if (m_window.Options().Hidden.viewer.isEmpty() || !QFileInfo(viewer).isFile()) {
            const PlatformFacts& facts = PlatformFacts::Current();
            m_window.Options().Hidden.viewerDirectory = facts.openerDirectory;
            m_window.Options().Hidden.viewer = facts.openerName;
            viewer = facts.openerDirectory + facts.openerName;
        }
        TExecute::Start(viewer, 0, path);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// File flags

void TMainCommands::SBffAddClick()
{
    AskFileFlag(m_window.FileFlags(), m_window.host());
}

void TMainCommands::SBffClearAddClick()
{
    SetUniqueFileFlag(m_window.FileFlags(), m_window.host());
}

void TMainCommands::SBffRemoveClick()
{
    RemoveSelectedFileFlag(m_window.FileFlags());
}

void TMainCommands::FilterComboBox1Change()
{
    TFolderPanes* panes = m_window.FolderPanes();
    FollowSelectedFlag(
        m_window.FileFlags(), m_rememberedMask,
        [panes](const QString& mask) { return panes ? panes->SetFileListMask(mask) : true; }, &m_window.Log(),
        m_window.Options().Log.interfaceEvents);
}

// ---------------------------------------------------------------------------
// Menus of the tree

void TMainCommands::Fileselection1Click()
{
    m_window.UpdateTreeCommands();
}

void TMainCommands::DropViewPopupPopup()
{
    const TTagTree& tree = m_window.Tree();
    m_window.UpdateTreeCommands();
    QAction* clearAll = Item("dvClearAll");
    if (tree.IsEmpty()) {
        clearAll->setText(QStringLiteral("No Files to Remove"));
    } else {
        const int files = tree.CountFiles();
        clearAll->setText(files == 1 ? QStringLiteral("Remove &1 File")
                                     : QStringLiteral("Remove &All %1 Files").arg(files));
    }
}

void TMainCommands::ShowDropViewPopup(const QPoint& position)
{
    TDropView* view = m_window.TreeView1();
    TTagTree& tree = m_window.Tree();
    if (!tree.idle || view->DropRunning())
        return;
    TTreeNode* node = TTagTreeModel::NodeOf(view->indexAt(position));
    if (!node || tree.IsPlaceholder(node))
        return;
    tree.Select(node);
    const bool exists = QFileInfo::exists(tree.GetCompletePath(node));
    Item("dvEditFile")->setEnabled(exists);
    Item("dvParse")->setEnabled(exists && m_window.FolderPanes());
    Item("dvRemove")->setEnabled(exists && m_window.BusyState().Holds(NeedTreeIdle));
    Item("dvClearModif")->setEnabled(exists && m_window.BusyState().Holds(NeedTreeIdle));
    m_window.Menus().DropViewPopup->popup(view->viewport()->mapToGlobal(position));
}

void TMainCommands::TreeView1DragDrop()
{
    m_window.BeginTreeBusy();
    m_window.TreeView1()->SetMultithread(m_window.Options().permanentResponse);
}

void TMainCommands::TreeView1DropFinished()
{
    m_window.Controls().MainPanel->repaint();
    TTagTree& tree = m_window.Tree();
    if (TTreeNode* first = tree.FirstNode(); first && !tree.IsPlaceholder(first))
        tree.SetExpanded(first, true);
    m_window.UpdateTreeCommands();
    if (TableView* view = m_window.Table().View())
        view->RefreshEditor();
    m_window.EndTreeBusy();
}

bool TMainCommands::eventFilter(QObject* watched, QEvent* event)
{
    TDropView* view = m_window.TreeView1();
    if (watched == view->viewport() && event->type() == QEvent::MouseMove) {
        // The status bar tells where the file under the mouse goes, and which
        // file the tagged list came from.
        TTagTree& tree = m_window.Tree();
        if (tree.idle && !view->DropRunning()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            TTreeNode* node = TTagTreeModel::NodeOf(view->indexAt(at));
            if (node && !tree.IsPlaceholder(node))
                m_window.host().SetStatusText(0, tree.GetTargetPath(node));
            const TCurrentFiles& files = m_window.Files();
            const QString source = !files.fullContainer.isEmpty() ? files.fullContainer : files.treeFile;
            m_window.host().SetStatusText(1, source.isEmpty() ? QString() : QFileInfo(source).fileName());
        }
    } else if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            m_window.Reporter().Guard(view, [this, mouse] { ShowDropViewPopup(mouse->position().toPoint()); });
            return true;
        }
    } else if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (!m_window.Flags().loadingContainer)
                BBffDustClick();
            return true;
        }
        if (key->text().compare(QLatin1String("s"), Qt::CaseInsensitive) == 0
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (IsReachable(Item("dvStats")))
                m_window.Reporter().Guard(view, [this] { dvStatsClick(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
