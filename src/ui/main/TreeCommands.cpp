/*
 * Handles the buttons, menu items, keys and mouse of the tagged files tree, turning them into
 * calls on the tree, its view and the folder panes. Node commands act on the selected node, so the
 * mouse handlers select the node under the pointer before they run one. Commands that drop, load,
 * save, remove or redirect return at once unless the tree is idle. A drop is bracketed by
 * TreeView1DragDrop and TreeView1DropFinished, which begin and end the busy state. Input arrives
 * through eventFilter, which swallows the clicks and keys it turns into commands.
 */
#include "ui/main/TreeCommands.h"

#include "containers/Workspace.h"
#include "engine/TableView.h"
#include "selection/FileFlags.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "settings/Options.h"
#include "system/Launcher.h"
#include "system/PathUtils.h"
#include "system/PlatformFacts.h"
#include "ui/browse/DirSelect.h"
#include "ui/browse/FolderPanes.h"
#include "ui/changes/ChangeStore.h"
#include "ui/changes/ChangesBrowser.h"
#include "ui/main/BusyState.h"
#include "ui/main/ExceptionReporter.h"
#include "ui/main/FileDialogs.h"
#include "ui/main/PaneParts.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/DropView.h"
#include "ui/tree/TagTreeModel.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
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

TTreeCommands::TTreeCommands(TWorkspace& work, TDropView& view, const TPaneParts& panes, TBusyState& busy,
                             TFileDialogs& dialogs, TExceptionReporter& reporter, QMenu& popup, QWidget* mainPanel,
                             QObject* parent)
    : QObject(parent), m_work(work), m_view(view), m_panes(panes), m_busy(busy), m_dialogs(dialogs),
      m_reporter(reporter), m_popup(popup), m_mainPanel(mainPanel)
{
    setObjectName(QStringLiteral("TreeCommands"));
}

QAction* TTreeCommands::Item(const char* name) const
{
    // The lookup goes by object name and gives null when the menu holds no such action. Callers
    // that use the result directly rely on the names staying the same in the menu.
    return m_popup.findChild<QAction*>(QLatin1String(name));
}

void TTreeCommands::UpdateTreeCommands()
{
    const bool tagged = !m_work.tree.IsEmpty();
    m_busy.SetHasTaggedFiles(tagged);
    if (!tagged)
        m_view.viewport()->update();
}

void TTreeCommands::SBDragDropClick()
{
    TFolderPanes* panes = m_panes.folders;
    if (!panes || !m_work.tree.idle)
        return;
    // The folder tree is what gets dropped, so it first has to stand on the folder that the file
    // list shows.
    panes->SetFolderTreeDirectory(panes->FileListDirectory());
    m_view.DragDrop(panes->FolderTree());
}

void TTreeCommands::wsDragDropClick()
{
    TFolderPanes* panes = m_panes.folders;
    if (!panes || !m_work.tree.idle)
        return;
    TWildcardFlags wildcard;
    if (!AskWildcard(wildcard, m_work.host))
        return;
    // The drop takes its masks from the view's filter combo, so the hidden list stands in for it
    // during this one call. The wildcard object lives on this stack frame: the view's own source
    // must be back before the method is left, by return or by exception, or the view would keep a
    // dangling pointer.
    TMaskSource* own = m_view.FilterCombo();
    m_view.SetFilterCombo(&wildcard);
    try {
        panes->SetFolderTreeDirectory(panes->FileListDirectory());
        m_view.DragDrop(panes->FolderTree());
    } catch (...) {
        m_view.SetFilterCombo(own);
        throw;
    }
    m_view.SetFilterCombo(own);
}

void TTreeCommands::SBWildCardClick()
{
    TFolderPanes* panes = m_panes.folders;
    if (!panes || !m_work.tree.idle)
        return;
    TWildcardFlags wildcard;
    if (!AskWildcard(wildcard, m_work.host))
        return;
    // Here the folder and the mask are handed over directly, so neither the folder tree nor the
    // view's filter combo has to be changed first.
    m_view.DropWithMasks(&wildcard, panes->FileListDirectory(), false, std::nullopt, wildcard.flags.Mask());
}

void TTreeCommands::SBRemoveAllClick()
{
    TTagTree& tree = m_work.tree;
    if (!tree.idle)
        return;
    // Both names are forgotten even when CanDelete then keeps the nodes. The mouse-move handler
    // reads them for the second status panel, which turns blank at the next move over an idle
    // tree.
    m_work.files.treeFile.clear();
    m_work.files.fullContainer.clear();
    if (tree.CanDelete) {
        tree.ClearTree();
        m_view.setFocus();
    }
    UpdateTreeCommands();
}

void TTreeCommands::BBffDustClick()
{
    // Failures of the dustbin are of no interest to the user.
    try {
        if (!m_work.tree.idle || m_view.DropRunning())
            return;
        TTreeNode* node = m_view.SelectedNode();
        if (node && !m_work.tree.IsPlaceholder(node))
            m_view.NodeDelete(node);
        // This runs even when no node was deleted, and brings the busy state in line with what the
        // tree holds now.
        UpdateTreeCommands();
    } catch (...) {
    }
}

void TTreeCommands::SBTreeViewLoadClick()
{
    if (!m_work.tree.idle)
        return;
    const QString name = m_dialogs.Ask(TFileDialog::OpenDialog2);
    if (name.isEmpty())
        return;
    TTreeFileContext context = m_work.TreeFileContext();
    try {
        LoadTreeCommand(name, context);
    } catch (...) {
        // A load that throws may already have changed the tree, so the commands are brought up to
        // date on this path too before the exception goes on.
        UpdateTreeCommands();
        throw;
    }
    UpdateTreeCommands();
}

void TTreeCommands::SaveTree(const QString& name)
{
    TTreeFileContext context = m_work.TreeFileContext();
    SaveTreeCommand(name, context);
}

void TTreeCommands::SBTreeViewSaveClick()
{
    if (!m_work.tree.idle)
        return;
    // The quick-save name wins; the dialog is asked only when that name is empty, and an empty
    // answer there ends the command without saving.
    QString name = QuickSaveTreeName(m_work.host, m_work.files);
    if (name.isEmpty())
        name = m_dialogs.Ask(TFileDialog::SaveDialog2);
    if (name.isEmpty())
        return;
    SaveTree(name);
}

void TTreeCommands::dvEditFileClick()
{
    TTreeNode* node = m_view.SelectedNode();
    if (node && !m_work.tree.IsPlaceholder(node))
        ViewFile(m_work.tree.GetCompletePath(node));
}

void TTreeCommands::dvChangesClick()
{
    TTreeNode* node = m_view.SelectedNode();
    if (!node || m_work.tree.IsPlaceholder(node))
        return;
    // The message appears in two cases: no store was set, so there is no browser, or the browser's
    // Open returned false for this node.
    if (!m_changesBrowser || !m_changesBrowser->Open(node)) {
        m_work.host.ShowMsg(QStringLiteral("No changes to show for %1.").arg(node->Name()),
                            QStringLiteral("The changes are kept for the files that the last Preview or Go replaced "
                                           "in. Run a Preview to see what the replacements would change."),
                            mkInformation, mbOK, QString());
    }
}

void TTreeCommands::SetChangeStore(TChangeStore* store)
{
    m_changes = store;
    // A browser is built on one particular store, so it cannot outlive a change of store. Deleting
    // a null pointer does nothing, which covers the first call; a null store leaves no browser at
    // all.
    delete m_changesBrowser;
    m_changesBrowser = store ? new TChangesBrowser(m_work.tree, *store, m_view.window()) : nullptr;
}

void TTreeCommands::ChangesTakenBack(const QSet<QString>& files)
{
    if (m_changesBrowser)
        m_changesBrowser->TakenBack(files);
}

void TTreeCommands::dvParseClick()
{
    TFolderPanes* panes = m_panes.folders;
    TTreeNode* node = m_view.SelectedNode();
    if (!panes || !node || m_work.tree.IsPlaceholder(node))
        return;
    // A folder becomes the folder tree's directory, while a file is shown in the list of its
    // parent: for /a/b.txt the list gets /a. A path that no longer exists changes nothing.
    const QFileInfo info(m_work.tree.GetCompletePath(node));
    if (info.isDir())
        panes->SetFolderTreeDirectory(info.absoluteFilePath());
    else if (info.exists())
        panes->ShowFileInList(info.absolutePath(), node->Text());
}

void TTreeCommands::dvRedirectClick()
{
    TTagTree& tree = m_work.tree;
    TTreeNode* node = m_view.SelectedNode();
    if (!tree.idle || m_view.DropRunning() || !node || tree.IsPlaceholder(node))
        return;
    // This is a reference into the options, so the assignment at the end of the method stores the
    // new folder there directly.
    QString& remembered = m_work.options.Hidden.redirectDirectory;
    const bool rememberedExists = QFileInfo(remembered).isDir();
    TDirSelect& dialog = TDirSelect::Instance(m_view.window(), m_work.options.rememberDirs && rememberedExists
                                                                   ? remembered
                                                                   : QString());
    dialog.setWindowTitle(QStringLiteral("Redirect ") + node->Name() + QStringLiteral(" to ..."));
    // The dialog opens on the node's target, else on the folder chosen last,
    // else beside the node.
    const QString current = node->Data() ? node->Data()->Redirect : QString();
    const QFileInfo path(tree.GetCompletePath(node));
    if (!current.isEmpty())
        dialog.SetDirectory(current);
    else if (rememberedExists)
        dialog.SetDirectory(remembered);
    else
        dialog.SetDirectory(path.isDir() ? path.absoluteFilePath() : path.absolutePath());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The typed path counts when it names a folder: the tree may still be
    // on its way there.
    const QString typed = dialog.SelEdit()->text().trimmed();
    // Three outcomes are possible. A typed folder is made absolute and cleaned, so /data/out/../in
    // becomes /data/in. Other typed text falls back to the folder chosen in the dialog's tree. An
    // empty field leaves the target empty, which takes the redirection away.
    QString target;
    if (QFileInfo(typed).isDir())
        target = QDir::cleanPath(QFileInfo(typed).absoluteFilePath());
    else if (!typed.isEmpty())
        target = dialog.Directory();
    tree.SetRedirect(node, target);
    // Taking a redirection away does not erase the folder remembered for the next time.
    if (!target.isEmpty())
        remembered = target;
}

void TTreeCommands::Properties1Click()
{
    if (TFolderPanes* panes = m_panes.folders)
        panes->ShowFolderProperties();
}

void TTreeCommands::dvClearModifClick()
{
    m_busy.BeginBusy();
    try {
        m_work.tree.ClearModified();
    } catch (...) {
        // BeginBusy needs its matching EndBusy on the failing path as well, or the program would
        // stay busy after the exception.
        m_busy.EndBusy();
        throw;
    }
    m_busy.EndBusy();
}

void TTreeCommands::popRefreshClick()
{
    if (TFolderPanes* panes = m_panes.folders)
        panes->RefreshFileList();
}

void TTreeCommands::ViewFile(const QString& path)
{
    // Failures of a viewer are the viewer's business.
    try {
        // With defaultViewerOnly set, the first operand is false and the platform's opener is
        // never tried. Otherwise the viewer below is used only when openUrl reports failure.
        if (!m_work.options.defaultViewerOnly && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return;
        QString viewer = AddPathDelimiter(m_work.options.Hidden.viewerDirectory) + m_work.options.Hidden.viewer;
        if (m_work.options.Hidden.viewer.isEmpty() || !QFileInfo(viewer).isFile()) {
            const PlatformFacts& facts = PlatformFacts::Current();
            // A viewer that is unset or not a file is replaced in the options themselves, so later
            // calls start from the platform's opener. Its directory is joined to the name as it
            // stands and must therefore end with a path delimiter.
            m_work.options.Hidden.viewerDirectory = facts.openerDirectory;
            m_work.options.Hidden.viewer = facts.openerName;
            viewer = facts.openerDirectory + facts.openerName;
        }
        TExecute::Start(viewer, 0, path);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Menus of the tree

void TTreeCommands::Fileselection1Click()
{
    UpdateTreeCommands();
}

void TTreeCommands::DropViewPopupPopup()
{
    const TTagTree& tree = m_work.tree;
    UpdateTreeCommands();
    QAction* clearAll = Item("dvClearAll");
    if (tree.IsEmpty()) {
        clearAll->setText(QStringLiteral("No Files to Remove"));
    } else {
        // One file gives "Remove &1 File", twelve give "Remove &All 12 Files"; the ampersand marks
        // the letter or digit that works as the menu shortcut.
        const int files = tree.CountFiles();
        clearAll->setText(files == 1 ? QStringLiteral("Remove &1 File")
                                     : QStringLiteral("Remove &All %1 Files").arg(files));
    }
}

void TTreeCommands::ShowDropViewPopup(const QPoint& position)
{
    TDropView* view = &m_view;
    TTagTree& tree = m_work.tree;
    if (!tree.idle || view->DropRunning())
        return;
    TTreeNode* node = TTagTreeModel::NodeOf(view->indexAt(position));
    if (!node || tree.IsPlaceholder(node))
        return;
    // The menu's commands ask the view for its selected node, so the node under the pointer has to
    // be selected before the menu opens.
    tree.Select(node);
    const bool exists = QFileInfo::exists(tree.GetCompletePath(node));
    Item("dvEditFile")->setEnabled(exists);
    Item("dvParse")->setEnabled(exists && m_panes.folders);
    // Besides an existing path, these two need the busy state to report the tree as idle; viewing
    // and locating a file do not.
    Item("dvRemove")->setEnabled(exists && m_busy.Holds(NeedTreeIdle));
    Item("dvClearModif")->setEnabled(exists && m_busy.Holds(NeedTreeIdle));
    Item("dvChanges")->setEnabled(m_changes && m_changes->Find(tree.GetCompletePath(node)));
    // QMenu::popup wants global coordinates and returns without waiting for a choice, so the
    // chosen command runs after this method has ended.
    m_popup.popup(view->viewport()->mapToGlobal(position));
}

void TTreeCommands::TreeView1DragDrop()
{
    m_busy.BeginTreeBusy();
    // The option is read at the start of each drop, so a changed setting takes effect with the
    // next one.
    m_view.SetMultithread(m_work.options.permanentResponse);
}

void TTreeCommands::TreeView1DropFinished()
{
    if (m_mainPanel)
        m_mainPanel->repaint();
    TTagTree& tree = m_work.tree;
    if (TTreeNode* first = tree.FirstNode(); first && !tree.IsPlaceholder(first))
        tree.SetExpanded(first, true);
    UpdateTreeCommands();
    if (TableView* view = m_work.table.View())
        view->RefreshEditor();
    // The busy state ends last, so the repaint, the expanding and the editor refresh above still
    // run while the tree counts as busy.
    m_busy.EndTreeBusy();
}

bool TTreeCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Input only: other events come too while the window takes its children
    // down (the viewport's Destroy among them), when the view is no longer
    // whole and must not be asked for anything.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    TDropView* view = &m_view;
    if (watched == view->viewport() && event->type() == QEvent::MouseMove) {
        // The status bar tells where the file under the mouse goes, and which
        // file the tagged list came from.
        TTagTree& tree = m_work.tree;
        if (tree.idle && !view->DropRunning()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            TTreeNode* node = TTagTreeModel::NodeOf(view->indexAt(at));
            // Away from a node the first panel keeps its last text, whereas the second is set
            // again at each move. Neither is touched during a drop.
            if (node && !tree.IsPlaceholder(node))
                m_work.host.SetStatusText(0, tree.GetTargetPath(node));
            const TCurrentFiles& files = m_work.files;
            // The full container takes precedence over the tree file, and only the file name is
            // shown: /lists/web.txt appears as web.txt.
            const QString source = !files.fullContainer.isEmpty() ? files.fullContainer : files.treeFile;
            m_work.host.SetStatusText(1, source.isEmpty() ? QString() : QFileInfo(source).fileName());
        }
    } else if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Exceptions must not travel through Qt's event dispatch, so the command runs inside
            // the reporter's Guard. The event is swallowed even when no menu opens.
            m_reporter.Guard(view, [this, mouse] { ShowDropViewPopup(mouse->position().toPoint()); });
            return true;
        }
    } else if (watched == view->viewport() && type == QEvent::MouseButtonDblClick) {
        // With Ctrl, a file's changes in the last run.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::ControlModifier)) {
            TTreeNode* node = TTagTreeModel::NodeOf(view->indexAt(mouse->position().toPoint()));
            if (node && m_work.tree.idle && !m_work.tree.IsPlaceholder(node)) {
                m_work.tree.Select(node);
                m_reporter.Guard(view, [this] { dvChangesClick(); });
            }
            // A left double click with Ctrl is swallowed even beside a node or while the tree is
            // busy. Without Ctrl it goes on to the view.
            return true;
        }
    } else if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // While a container loads, the key does nothing but is still swallowed, so the view
            // does not see it either.
            if (!m_work.flags.loadingContainer)
                BBffDustClick();
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::AltModifier)) {
            if (IsReachable(Item("dvRedirect")))
                m_reporter.Guard(view, [this] { dvRedirectClick(); });
            return true;
        }
        // Only Ctrl and Alt are excluded, so Shift+Enter and the keypad's Enter toggle the node
        // too. Alt+Enter was already taken by the redirection above.
        if (enter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Enter opens or closes the selected node itself.
            if (TTreeNode* node = view->SelectedNode())
                m_work.tree.SetExpanded(node, !node->Expanded());
            return true;
        }
        // Comparing the typed text without case accepts both "s" and "S", so Shift and Caps Lock
        // make no difference.
        if (key->text().compare(QLatin1String("s"), Qt::CaseInsensitive) == 0
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (IsReachable(Item("dvStats")))
                m_reporter.Guard(view, [this] { Q_EMIT NodeStatisticsWanted(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
