#include "ui/browse/ShellView.h"

#include "system/FileUrls.h"
#include "system/PathStatus.h"
#include "ui/browse/PidlManager.h"
#include "ui/browse/PopThread.h"
#include "ui/browse/ShellModel.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace tess {

namespace {

// Whether path lies in or is the folder root.
bool Within(const QString& path, const QString& root)
{
    if (root.isEmpty())
        return false;
    if (path == root || root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path.startsWith(root + QLatin1Char('/'));
}

} // namespace

TShellView::TShellView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("ShellSpace"));
    m_model = new TShellModel(this);
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true); // a folder of many thousand folders lays out at once
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false); // drags start here, by the rules below
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_reader = new TPopThread(this, [this](quint64 ticket, const QList<TFolderEntry>& entries, bool ok) {
        ApplyRead(ticket, entries, ok);
    });

    connect(this, &QTreeView::expanded, this, &TShellView::Opened);
    connect(this, &QTreeView::collapsed, this, [this] {
        // The selection change a collapse causes reads nothing.
        m_justCollapsed = true;
        QTimer::singleShot(0, this, [this] { m_justCollapsed = false; });
    });

    // The desktop and the computer are open from the start.
    const QModelIndex desktop = m_model->IndexOf(m_model->Desktop());
    expand(desktop);
    expand(m_model->IndexOf(m_model->Computer()));
}

TShellView::~TShellView()
{
    m_destroying = true;
    if (m_nav) {
        // The navigation may wait for this thread: serve it until it ends.
        m_nav->Stop();
        while (!m_nav->wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        delete m_nav;
        m_nav = nullptr;
    }
    delete m_reader;
    m_reader = nullptr;
}

bool TShellView::Populating() const
{
    return m_reader->Busy();
}

QString TShellView::Directory() const
{
    const TShellItem* item = m_model->ItemOf(currentIndex());
    return item ? item->parsingName : QString();
}

// ---------------------------------------------------------------------------
// Reading

quint64 TShellView::ReadChildren(TShellItem* item)
{
    if (!item || !item->InFileSystem() || item->populating)
        return 0;
    item->populating = true;
    const quint64 ticket = ++m_lastTicket;
    m_tickets.insert(ticket, item->id);
    m_reader->Ask(ticket, item->parsingName);
    return ticket;
}

void TShellView::ApplyRead(quint64 ticket, const QList<TFolderEntry>& entries, bool ok)
{
    if (m_destroying)
        return;
    TShellItem* item = m_model->Find(m_tickets.take(ticket));
    if (item) {
        item->populating = false;
        if (ok)
            m_model->ApplyListing(item, entries);
        else
            m_model->DropPlaceholder(item);
    }
    if (m_nav)
        m_nav->ReadDone(ticket);
}

void TShellView::Opened(const QModelIndex& index)
{
    // A move to a directory opens and reads folders itself.
    TShellItem* item = m_model->ItemOf(index);
    if (m_navigating || !item || !item->HasPlaceholder())
        return;
    ReadChildren(item);
    // The opened folder becomes the selected one, and what follows the tree
    // (the file list) follows it there.
    Select(index);
    Q_EMIT DirectoryChanged(Directory());
}

void TShellView::Refresh()
{
    // Children before their parents, then the selected folder.
    std::function<void(TShellItem*)> visit = [&](TShellItem* item) {
        const QModelIndex index = m_model->IndexOf(item);
        if (item != m_model->Desktop() && !isExpanded(index))
            return;
        for (const auto& child : item->children)
            visit(child.get());
        if (!item->HasPlaceholder())
            ReadChildren(item);
    };
    TPidlManager::Instance().ReadVolumes();
    visit(m_model->Desktop());
    if (TShellItem* selected = m_model->ItemOf(currentIndex()); selected && !selected->HasPlaceholder())
        ReadChildren(selected);
}

void TShellView::Select(const QModelIndex& index)
{
    m_selecting = true;
    setCurrentIndex(index);
    m_selecting = false;
}

void TShellView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_inPress)
        m_pressChangedSelection = true;
    if (m_justCollapsed) {
        m_justCollapsed = false;
    } else if (TShellItem* item = m_model->ItemOf(current);
               item && !m_navigating && !Populating() && !isExpanded(current)) {
        // A folder chosen again is read again: new folders show up.
        ReadChildren(item);
    }
    if (!m_selecting && !m_navigating)
        Q_EMIT DirectoryChanged(Directory());
}

// ---------------------------------------------------------------------------
// Navigation

void TShellView::SetDirectory(const QString& path)
{
    if (path.isEmpty() || path == Directory() || !IsDirectory(path))
        return;
    if (m_navigating) {
        m_pendingDirectory = path;
        m_navigationTarget = path;
        return;
    }
    StartNavigation(path);
}

void TShellView::StartNavigation(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The item to start from: the home folder or the volume that holds the
    // path most closely.
    TShellItem* start = nullptr;
    auto consider = [&](TShellItem* item) {
        if (Within(clean, item->parsingName) && (!start || item->parsingName.size() > start->parsingName.size()))
            start = item;
    };
    consider(m_model->Home());
    for (const auto& volume : m_model->Computer()->children)
        consider(volume.get());
    if (!start)
        return;
    QString rest = clean.mid(start->parsingName == QLatin1String("/") ? 1 : start->parsingName.size());
    const QStringList components = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    m_navigating = true;
    m_navigationTarget = clean;
    delete m_nav;
    m_nav = new TSDirThread(this, *this, start->id, components);
    m_nav->start();
}

void TShellView::NavBegin(quint64 id)
{
    if (m_destroying)
        return;
    if (TShellItem* item = m_model->Find(id))
        Select(m_model->IndexOf(item));
}

quint64 TShellView::NavOpen(quint64 id)
{
    TShellItem* item = m_destroying ? nullptr : m_model->Find(id);
    if (!item)
        return 0;
    const QModelIndex index = m_model->IndexOf(item);
    // A folder that is not open is read anew, so that the path's folder is
    // there even when it was made after the last read.
    const bool read = !isExpanded(index) || item->HasPlaceholder();
    expand(index);
    if (!read)
        return 0;
    if (item->populating) {
        // A read runs already: ask for another one behind it, which the
        // navigation waits for.
        item->populating = false;
    }
    return ReadChildren(item);
}

quint64 TShellView::NavSelectChild(quint64 id, const QString& name)
{
    TShellItem* item = m_destroying ? nullptr : m_model->Find(id);
    TShellItem* child = m_model->ChildNamed(item, name);
    if (!child)
        return 0;
    const QModelIndex index = m_model->IndexOf(child);
    Select(index);
    expand(index);
    return child->id;
}

void TShellView::NavEnd()
{
    if (m_destroying)
        return;
    if (m_nav) {
        m_nav->wait();
        m_nav->deleteLater();
        m_nav = nullptr;
    }
    const QString pending = std::exchange(m_pendingDirectory, QString());
    if (!pending.isEmpty() && pending != Directory() && IsDirectory(pending)) {
        StartNavigation(pending);
        if (m_navigating)
            return;
    }
    m_navigating = false;
    // The folder reached is read, so that its folders show.
    if (TShellItem* reached = m_model->ItemOf(currentIndex()))
        ReadChildren(reached);
    scrollTo(currentIndex());
    if (m_focusOnNavigation && isVisible())
        setFocus();
    Q_EMIT DirectoryChanged(Directory());
    Q_EMIT NavigationFinished();
}

// ---------------------------------------------------------------------------
// Dragging the selected folder

void TShellView::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    m_pressIndex = indexAt(m_pressPosition);
    m_pressChangedSelection = false;
    m_inPress = true;
    QTreeView::mousePressEvent(event);
    m_inPress = false;
}

void TShellView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_pressIndex.isValid() && !m_pressChangedSelection
        && m_pressIndex == currentIndex()
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressIndex = QPersistentModelIndex();
        StartDrag();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TShellView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressIndex = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
}

void TShellView::StartDrag()
{
    const QString directory = Directory();
    if (directory.isEmpty() || !IsDirectory(directory))
        return;
    auto* mime = new QMimeData;
    mime->setUrls({FileUrl(directory)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(m_model->data(currentIndex(), Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

} // namespace tess
