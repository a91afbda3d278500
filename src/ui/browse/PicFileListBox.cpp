/*
 * Shows a folder as a list that is filled in the background. A change of folder or mask leads to
 * Refresh, which retires the old loader, empties the model and starts a new one; the loader's
 * queued result arrives in Filled, which stores the entries, applies a waiting selection and emits
 * Loaded. All members are used on the UI thread, and m_loader is non-null from the start of a read
 * until Filled has taken the result. A generation number tells a current result from a late one.
 */
#include "ui/browse/PicFileListBox.h"

#include "ui/browse/FileListDelegate.h"
#include "ui/browse/FileListModel.h"
#include "ui/browse/PFBThread.h"
#include "system/PathStatus.h"

#include <QDrag>
#include <QMouseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tess {

TPicFileListBox::TPicFileListBox(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("FileListBox1"));
    m_model = new TFileListModel(this);
    setModel(m_model);
    m_delegate = new TFileListDelegate(kItemHeight, this);
    setItemDelegate(m_delegate);
    // Row height does not depend on the entry, so the view need not measure each row of a large
    // folder.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kItemHeight - 2, kItemHeight - 2));
}

TPicFileListBox::~TPicFileListBox()
{
    // The loader's destructor stops it and waits, so no worker is left with this widget as its
    // context.
    delete m_loader;
}

void TPicFileListBox::SetDirectory(const QString& directory)
{
    // The present folder is not read again here; that takes a call of Refresh.
    if (directory == m_directory || !IsDirectory(directory))
        return;
    m_directory = directory;
    Refresh();
}

void TPicFileListBox::SetMask(const QString& mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    Refresh();
}

bool TPicFileListBox::ShowGlyphs() const
{
    return m_delegate->ShowGlyphs();
}

void TPicFileListBox::SetShowGlyphs(bool show)
{
    m_delegate->SetShowGlyphs(show);
    // The width of a row depends on the glyphs, so a repaint alone would keep the old layout.
    doItemsLayout();
    viewport()->update();
}

void TPicFileListBox::Refresh()
{
    if (m_loader) {
        // Its results, should they be on their way, are no longer taken.
        m_loader->Stop();
        // Blocks the UI thread until the worker has left run(), as a QThread must not be destroyed
        // while it runs.
        m_loader->wait();
        m_loader->deleteLater();
        m_loader = nullptr;
    }
    m_model->Clear();
    m_working = false;
    if (m_directory.isEmpty()) {
        viewport()->update();
        return;
    }
    // Only the running loader's results are taken.
    const quint64 generation = ++m_generation;
    // Both functions carry the generation they were made for. If loader 3 has already queued its
    // result when a new mask starts loader 4, its function runs later, finds 3 against 4 and does
    // nothing.
    m_loader = new TPFBThread(
        this, m_directory, m_mask,
        [this, generation] {
            if (generation == m_generation && m_loader) {
                m_working = true;
                viewport()->update();
            }
        },
        [this, generation](std::vector<TFileListEntry> entries) {
            if (generation == m_generation)
                Filled(std::move(entries));
        });
    m_loader->start();
    viewport()->update();
}

void TPicFileListBox::Filled(std::vector<TFileListEntry> entries)
{
    // The result is queued from inside run(), so the worker may not have quite finished; the wait
    // is short. Clearing m_loader makes Loading() false before Loaded is emitted.
    if (m_loader) {
        m_loader->wait();
        m_loader->deleteLater();
        m_loader = nullptr;
    }
    m_working = false;
    m_model->SetEntries(m_directory, std::move(entries));
    // Needs the new entries in place, and comes before Loaded so that receivers see the selection
    // already made.
    ApplyPendingSelection();
    viewport()->update();
    Q_EMIT Loaded();
}

QStringList TPicFileListBox::Entries() const
{
    QStringList names;
    for (int row = 0; row < m_model->Count(); ++row)
        names << m_model->Entry(row).name;
    return names;
}

QStringList TPicFileListBox::DropNames() const
{
    // Selected rows can come in the order of selection; the names are given in list order.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList names;
    for (const QModelIndex& index : std::as_const(rows))
        names << m_model->Entry(index.row()).name;
    return names;
}

void TPicFileListBox::SelectEntry(const QString& directory, const QString& name)
{
    m_pendingDirectory = directory;
    m_pendingSelection = name;
    // While a loader runs the rows are missing, so the request waits for Filled. A later request
    // replaces an earlier one.
    if (!m_loader)
        ApplyPendingSelection();
}

void TPicFileListBox::ApplyPendingSelection()
{
    // A request for another folder stays pending until that folder is shown.
    if (m_pendingSelection.isEmpty() || m_pendingDirectory != m_directory)
        return;
    // Taken out before the search: a name that is not found is given up, not tried again at the
    // next refresh.
    const QString name = std::exchange(m_pendingSelection, QString());
    for (int row = 0; row < m_model->Count(); ++row) {
        if (m_model->Entry(row).name.compare(name, Qt::CaseInsensitive) == 0) {
            const QModelIndex index = m_model->index(row);
            setCurrentIndex(index);
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            // Comes after the row is made current, which may scroll the view by itself.
            scrollTo(index, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void TPicFileListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_model->Count() > 0)
        return;
    const QString note = StatusNote();
    if (note.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(5, 5 + fontMetrics().ascent()), note);
}

QString TPicFileListBox::StatusNote() const
{
    if (m_model->Count() > 0)
        return {};
    // A loader that has not yet passed the threshold shows no note, so small folders do not flash
    // "Working...".
    if (m_loader)
        return m_working ? QStringLiteral("Working...") : QString();
    // Also the answer before a folder has been set.
    return QStringLiteral("[none]");
}

void TPicFileListBox::keyPressEvent(QKeyEvent* event)
{
    // Without a current entry the key goes on to the view's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT EntryActivated(m_model->Entry(currentIndex().row()).name);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TPicFileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        // Subfolders are reported like files, by bare name; the receiver has to tell them apart
        // and add the directory.
        Q_EMIT EntryActivated(m_model->Entry(index.row()).name);
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void TPicFileListBox::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    auto* drag = new QDrag(this);
    // The drag object takes over the MIME data.
    drag->setMimeData(m_model->mimeData(rows));
    drag->setPixmap(m_model->data(rows.first(), Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    // Moving is never offered, so a drop target is not asked to remove the files; copy is the
    // default.
    drag->exec(supportedActions & (Qt::CopyAction | Qt::LinkAction), Qt::CopyAction);
}

} // namespace tess
