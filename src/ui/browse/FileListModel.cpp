/*
 * Holds the directory and its entries as one flat list and answers the view's questions about
 * them. A new result replaces everything in a model reset, so indexes and selections from before
 * are void afterwards. Names are kept raw: the display role passes them through ShownFileName,
 * while icons and dragged URLs use the stored name.
 */
#include "ui/browse/FileListModel.h"

#include "system/FileNames.h"
#include "system/FileUrls.h"
#include "system/PathUtils.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace tess {

void TFileListModel::SetEntries(const QString& directory, std::vector<TFileListEntry> entries)
{
    beginResetModel();
    m_directory = directory;
    // The swap has to stand between the begin and end calls, as views drop their old indexes
    // there; the directory changes with it because icons and URLs combine both.
    m_entries = std::move(entries);
    endResetModel();
}

void TFileListModel::Clear()
{
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int TFileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_entries.size())
        return {};
    const TFileListEntry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return ShownFileName(entry.name);
    case Qt::DecorationRole:
        // Asked for the rows on screen only: the icons of a large folder
        // are never all looked up.
        return entry.isDirectory ? m_icons.FolderIcon() : m_icons.FileIcon(m_directory, entry.name);
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TFileListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const
{
    // A selection can arrive in the order it was made; sorting by row gives the URLs in list
    // order. Each index must still be a row of the present entries.
    QModelIndexList sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QUrl> urls;
    const QString directory = AddPathDelimiter(m_directory);
    for (const QModelIndex& index : std::as_const(sorted))
        urls << FileUrl(directory + m_entries[size_t(index.row())].name);
    // The caller takes ownership of the new object.
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

} // namespace tess
