/*
 * A list model that pairs entry names with the directory they were read from, replaced together by
 * SetEntries.
 */
#pragma once

#include "ui/browse/FileIcons.h"
#include "ui/browse/PFBThread.h"

#include <QAbstractListModel>

#include <vector>

namespace tess {

// The entries of the file list with their icons; dragging entries gives
// their paths. UI thread only.
class TFileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void SetEntries(const QString& directory, std::vector<TFileListEntry> entries);
    // Empties the rows but keeps the directory; without rows no reset is signalled.
    void Clear();
    // Unchecked: row must lie between 0 and Count() - 1, and the reference lasts until the next
    // SetEntries or Clear.
    const TFileListEntry& Entry(int row) const { return m_entries[size_t(row)]; }
    int Count() const { return int(m_entries.size()); }
    QString Directory() const { return m_directory; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::LinkAction; }

private:
    QString m_directory;
    std::vector<TFileListEntry> m_entries;
    // Mutable because data() is const, yet a first lookup fills the cache.
    mutable TFileIcons m_icons;
};

} // namespace tess
