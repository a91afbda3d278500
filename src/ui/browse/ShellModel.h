#pragma once

#include "ui/browse/ShellItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

namespace tess {

// The item model of the folder tree: the desktop at the top, holding the
// home folder and the computer; the computer holding "/" and the mounted
// volumes; below them the folders, each unread folder with a placeholder
// child. Listings read on a worker are merged in here. UI thread only.
class TShellModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TShellModel(QObject* parent = nullptr);
    ~TShellModel() override;

    TShellItem* Desktop() const { return m_desktop.get(); }
    TShellItem* Computer() const { return m_computer; }
    TShellItem* Home() const { return m_home; }
    // The item of an id, or none once it is gone.
    TShellItem* Find(quint64 id) const { return m_items.value(id); }
    TShellItem* ItemOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TShellItem* item) const;

    // The folders below a folder as read now: gone ones go, new ones come
    // in at their place in the listing's order, existing ones keep their
    // children; the placeholder goes.
    void ApplyListing(TShellItem* folder, const QList<TFolderEntry>& entries);
    // A folder that could not be read keeps its children; it loses the
    // placeholder, so it shows no expand button that leads nowhere.
    void DropPlaceholder(TShellItem* folder);
    // The child whose in-folder name is name, or none.
    TShellItem* ChildNamed(const TShellItem* folder, const QString& name) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::unique_ptr<TShellItem> MakeItem(TShellItem* parent, TShellItem::Kind kind, const QString& name,
                                         const QString& path);
    std::unique_ptr<TShellItem> MakeFolder(TShellItem* parent, const QString& name, const QString& path);
    void AddPlaceholder(TShellItem* folder);
    void Forget(const TShellItem* item);
    void RemoveRows(TShellItem* folder, int first, int last);
    static void Renumber(TShellItem* folder, size_t from);

    std::unique_ptr<TShellItem> m_desktop;
    TShellItem* m_computer{};
    TShellItem* m_home{};
    QHash<quint64, TShellItem*> m_items;
    quint64 m_nextId{1};
};

} // namespace tess
