#include "ui/tree/DropView.h"

#include "containers/Workspace.h"
#include "log/Log.h"
#include "selection/Collector.h"
#include "selection/MaskScan.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "system/FileNames.h"
#include "system/FileUrls.h"
#include "system/Host.h"
#include "ui/dialogs/StatusForm.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/TagTreeModel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace tess {

namespace {

// The local paths of a file manager's drag, in the order given.
QStringList LocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        const QString path = PathOfFileUrl(url);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

// What the drop does to the dragged items: they are read, never moved, so
// a drag that offers only a move is refused (its source would delete them).
bool ChooseCopy(QDropEvent* event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    return true;
}

const QByteArray kDropCategory = QByteArrayLiteral("dragdrop");

} // namespace

TDropView::TDropView(TWorkspace& work, Host& host, QWidget* parent)
    : QTreeView(parent), m_work(work), m_host(host), m_tree(&work.tree), m_log(&work.log), m_flags(&work.flags),
      m_files(&work.files)
{
    setObjectName(QStringLiteral("TreeView1"));
    m_model = new TTagTreeModel(*m_tree, this);
    setModel(m_model);

    setHeaderHidden(true);
    setUniformRowHeights(true); // a large tree lays out without asking every row
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::PreventContextMenu); // the host shows the popup menu itself

    connect(m_model, &TTagTreeModel::ExpandRequested, this, &TDropView::ApplyExpansion);
    connect(m_model, &TTagTreeModel::SelectRequested, this, &TDropView::ApplySelection);
    m_selectLater.setSingleShot(true);
    m_selectLater.setInterval(0);
    connect(&m_selectLater, &QTimer::timeout, this, [this] {
        // The node may have gone meanwhile: then the tree's selection holds.
        if (m_pendingSelection.isValid())
            SelectNow(m_pendingSelection);
        m_pendingSelection = QPersistentModelIndex();
    });
    connect(m_model, &TTagTreeModel::StatusTextChanged, this, &TDropView::ShowStatusText);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { NoteExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { NoteExpansion(index, false); });

    m_tree->EnsurePlaceholder();
}

TDropView::~TDropView()
{
    // Collectors hand their work to this thread: serve them until they end.
    if (!m_tree->idle && DropRunning()) {
        m_tree->Kill();
        PumpUntilIdle();
    }
    delete m_statusForm;
    m_statusForm = nullptr;
    setModel(nullptr);
    delete m_model; // detaches from the tree before the tree goes
    m_model = nullptr;
}

void TDropView::SetLog(TLog* log)
{
    m_log = log;
    m_tree->SetLog(log);
}

bool TDropView::ShowImages() const
{
    return m_model->ShowImages();
}

void TDropView::SetShowImages(bool show)
{
    m_model->SetShowImages(show);
    viewport()->update();
}

bool TDropView::Multithread() const
{
    return m_tree->Multithread;
}

void TDropView::SetMultithread(bool on)
{
    m_tree->Multithread = on;
}

bool TDropView::CanDelete() const
{
    return m_tree->CanDelete;
}

void TDropView::SetCanDelete(bool on)
{
    m_tree->CanDelete = on;
}

QStatusBar* TDropView::StatusBar() const
{
    return m_statusBar;
}

void TDropView::SetStatusBar(QStatusBar* bar)
{
    m_statusBar = bar;
}

TTreeNode* TDropView::SelectedNode() const
{
    return m_tree->Selected();
}

void TDropView::NodeDelete(TTreeNode* node)
{
    if (!node || !m_tree->CanDelete)
        return;
    m_tree->RemoveNode(node);
    setFocus();
}

void TDropView::Kill()
{
    m_tree->Kill();
}

TStatusForm* TDropView::ShowWorking()
{
    if (!m_statusForm)
        m_statusForm = new TStatusForm(*m_tree, this);
    return m_statusForm;
}

bool TDropView::AcceptsShellDrops() const
{
    return m_acceptShellDrops && m_tree->idle && !DropRunning();
}

// ---------------------------------------------------------------------------
// Drops

TDropSource* TDropView::SourceOf(QObject* dragSource)
{
    // An item view starts its drags itself; a drag may also come from a
    // child such as its viewport.
    for (QObject* object = dragSource; object; object = object->parent()) {
        if (auto* source = dynamic_cast<TDropSource*>(object))
            return source;
    }
    return nullptr;
}

bool TDropView::DragOver(const TDropSource* source) const
{
    if (!source || !m_tree->idle || DropRunning())
        return false;
    return source->DropKind() == TDropSource::Kind::FolderTree
           || source->DropKind() == TDropSource::Kind::FileList;
}

bool TDropView::AcceptDrag(QDropEvent* event) const
{
    try {
        if (TDropSource* source = SourceOf(event->source()))
            return DragOver(source) && ChooseCopy(event);
        return AcceptsShellDrops() && !LocalPaths(event->mimeData()).isEmpty() && ChooseCopy(event);
    } catch (...) {
        return false;
    }
}

void TDropView::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TDropView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void TDropView::dropEvent(QDropEvent* event)
{
    if (!AcceptDrag(event)) {
        event->ignore();
        return;
    }
    event->accept();
    // The keys held when the mouse was let go decide recursion (Ctrl) and
    // the loading of tree files (Shift).
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The drop runs once the drag has ended, so that the dragging program
    // is not kept waiting while the files are collected.
    m_dropPending = true;
    if (TDropSource* source = SourceOf(event->source())) {
        const QPointer<QObject> alive(dynamic_cast<QObject*>(source));
        QTimer::singleShot(0, this, [this, source, alive, modifiers] {
            m_dropPending = false;
            if (alive)
                RunDragDrop(source, modifiers);
        });
    } else {
        const QStringList paths = LocalPaths(event->mimeData());
        QTimer::singleShot(0, this, [this, paths, modifiers] {
            m_dropPending = false;
            RunShellDrop(paths, modifiers);
        });
    }
}

Qt::KeyboardModifiers TDropView::CurrentModifiers() const
{
    return m_host.KeyboardModifiers();
}

void TDropView::DragDrop(TDropSource* source)
{
    RunDragDrop(source, CurrentModifiers());
}

void TDropView::ShellDrop(const QStringList& paths)
{
    RunShellDrop(paths, CurrentModifiers());
}

void TDropView::RemoveLeadingPlaceholder()
{
    if (!m_tree->IsPlaceholder(m_tree->FirstNode()))
        return;
    if (m_tree->TopLevelCount() == 1)
        m_tree->DeleteAllNodes();
    else
        m_tree->EnsurePlaceholder();
}

void TDropView::LogDrop(const QString& text)
{
    if (m_log)
        m_log->WriteEvent(text.toLocal8Bit(), kDropCategory, m_work.options.Log.dropDetail);
}

void TDropView::BeginDrop(const QString& sourceName, Qt::KeyboardModifiers modifiers)
{
    RemoveLeadingPlaceholder();
    LogDrop(QStringLiteral("drop operation initialized from ") + sourceName);
    m_recurse = !modifiers.testFlag(Qt::ControlModifier);
    m_tree->cancel = false;
    m_tree->idle = false;
    m_acceptShellDrops = false;
}

void TDropView::PumpUntilIdle()
{
    // The collector sets the flag through a call it hands to this thread,
    // which wakes the loop; the heartbeat covers a flag set directly.
    QTimer heartbeat;
    heartbeat.start(50);
    while (!m_tree->idle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TDropView::WaitForDrop()
{
    if (!m_tree->idle && !m_tree->Multithread) {
        // Modal: the rest of the program waits; the window closes itself
        // once the tree is idle.
        ShowWorking()->exec();
    }
    PumpUntilIdle();
    m_acceptShellDrops = true;
    if (m_statusForm)
        m_statusForm->hide();
    // A drop that found nothing leaves no node at all.
    m_tree->EnsurePlaceholder();
    LogDrop(QStringLiteral("drop operation successfully terminated."));
    m_tree->SetStatus(QStringLiteral("Ready."), false);
}

void TDropView::AbandonDrop(bool collecting)
{
    // A failure on this thread: let a started collector finish, so that the
    // tree is never left busy.
    try {
        if (collecting) {
            m_tree->Kill();
            PumpUntilIdle();
        }
    } catch (...) {
    }
    m_tree->idle = true;
    m_acceptShellDrops = true;
    if (m_statusForm)
        m_statusForm->hide();
}

void TDropView::LoadTreeFiles(const TDropSource& source)
{
    // Nothing is collected: the tree files are read here, one after the
    // other, each replacing the tree. The tree counts as idle while they
    // load, so that the readers do not offer to stop a drop that is none.
    m_tree->idle = true;
    TTreeFileContext context{*m_tree, m_host, m_flags ? *m_flags : m_ownFlags, m_log, m_files, nullptr};
    context.logEverything = m_work.options.Log.everything;
    context.treeDirectory = &m_work.options.Hidden.treeDirectory;
    const QString directory = source.DropDirectory();
    for (const QString& name : source.DropNames())
        LoadSelectionTree(JoinPath(directory, name), context);
    m_tree->HalfExpand();
}

void TDropView::RunDragDrop(TDropSource* source, Qt::KeyboardModifiers modifiers)
{
    if (!source || DropRunning() || !m_tree->idle)
        return;
    m_dropRunning = true;
    bool collecting = false;
    try {
        Q_EMIT OnDragDrop(source);
        BeginDrop(source->DropClassName(), modifiers);
        const TDropSource::Kind kind = source->DropKind();
        const QString directory = source->DropDirectory();
        if (kind == TDropSource::Kind::FileList && modifiers.testFlag(Qt::ShiftModifier)) {
            LoadTreeFiles(*source);
            m_tree->idle = true;
        } else if (directory.isEmpty() || kind == TDropSource::Kind::Other) {
            // Nothing to collect: no folder is selected.
            m_tree->idle = true;
        } else {
            QString masks = m_filterCombo ? m_filterCombo->DropMasks() : QString();
            if (masks.isEmpty())
                masks = QStringLiteral("*.*");
            std::optional<QStringList> names;
            if (kind == TDropSource::Kind::FileList)
                names = source->DropNames();
            collecting = true;
            Collect(*m_tree, &m_host, m_work.CollectOptions(m_recurse), names, masks, directory);
        }
        WaitForDrop();
    } catch (...) {
        AbandonDrop(collecting);
    }
    m_dropRunning = false;
    Q_EMIT OnDropFinished(this);
}

void TDropView::DropWithMasks(TDropSource* source, const QString& directory, bool recurse,
                              const std::optional<QStringList>& names, const QString& masks)
{
    if (DropRunning() || !m_tree->idle)
        return;
    m_dropRunning = true;
    bool collecting = false;
    try {
        Q_EMIT OnDragDrop(source);
        BeginDrop(source ? source->DropClassName() : QString(), CurrentModifiers());
        m_recurse = recurse; // the caller's, not the keyboard's
        if (directory.isEmpty()) {
            m_tree->idle = true;
        } else {
            collecting = true;
            Collect(*m_tree, &m_host, m_work.CollectOptions(recurse), names, masks, directory);
        }
        WaitForDrop();
    } catch (...) {
        AbandonDrop(collecting);
    }
    m_dropRunning = false;
    Q_EMIT OnDropFinished(source ? dynamic_cast<QObject*>(source) : this);
}

void TDropView::RunShellDrop(const QStringList& paths, Qt::KeyboardModifiers modifiers)
{
    if (DropRunning() || !m_tree->idle || !m_acceptShellDrops)
        return;
    m_dropRunning = true;
    bool collecting = false;
    try {
        Q_EMIT OnDragDrop(nullptr);
        RemoveLeadingPlaceholder();
        LogDrop(QStringLiteral("drop operation initialized from Windows Explorer"));
        m_recurse = !modifiers.testFlag(Qt::ControlModifier);
        m_tree->cancel = false;
        m_tree->idle = false;
        m_acceptShellDrops = false;
        // The last item first, each with its own collector, one at a time.
        for (qsizetype i = paths.size() - 1; i >= 0; --i) {
            m_tree->idle = false;
            if (m_tree->cancel)
                break;
            const QFileInfo info(paths[i]);
            collecting = true;
            if (info.isDir()) {
                Collect(*m_tree, &m_host, m_work.CollectOptions(m_recurse), std::nullopt, QStringLiteral("*.*"), paths[i]);
            } else {
                Collect(*m_tree, &m_host, m_work.CollectOptions(m_recurse), QStringList{info.fileName()}, QStringLiteral("*.*"),
                        info.absolutePath());
            }
            PumpUntilIdle();
            collecting = false;
        }
        m_tree->idle = true;
        m_acceptShellDrops = true;
        m_tree->EnsurePlaceholder();
    } catch (...) {
        AbandonDrop(collecting);
    }
    m_dropRunning = false;
    Q_EMIT OnDropFinished(this);
}

// ---------------------------------------------------------------------------
// The view follows the tree and tells it what the user did

void TDropView::ShowStatusText(const QString& given, bool toStatusBar)
{
    const QString text = ShownText(given);
    // Nothing is shown before the tree has its window.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    try {
        if (toStatusBar) {
            if (m_statusBar)
                m_statusBar->showMessage(text);
        } else {
            ShowWorking()->SetWorkingText(text);
        }
    } catch (...) {
        // A status text is never worth a failure.
    }
}

void TDropView::ApplyExpansion(const QModelIndex& index, bool expanded)
{
    if (!index.isValid())
        return;
    m_syncing = true;
    setExpanded(index, expanded);
    m_syncing = false;
}

void TDropView::ApplySelection(const QModelIndex& index)
{
    if (m_syncing)
        return;
    if (m_flags && m_flags->replacing) {
        m_pendingSelection = index;
        if (!m_selectLater.isActive())
            m_selectLater.start();
        return;
    }
    m_selectLater.stop();
    SelectNow(index);
}

void TDropView::SelectNow(const QModelIndex& index)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clear();
    m_syncing = false;
}

void TDropView::NoteExpansion(const QModelIndex& index, bool expanded)
{
    if (m_syncing)
        return;
    if (TTreeNode* node = TTagTreeModel::NodeOf(index))
        m_tree->SetExpanded(node, expanded);
}

void TDropView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_syncing || !m_model)
        return;
    m_syncing = true;
    m_tree->Select(TTagTreeModel::NodeOf(current));
    m_syncing = false;
}

} // namespace tess
