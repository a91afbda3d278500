/*
 * Keeps the tree as items owned by their parents, with a hash from id to item beside it for
 * lookups that outlive a single call. Model indexes carry the item's pointer, and the row stored
 * in each item lets an index be built without searching the siblings. Changes after construction
 * go through RemoveRows or the insert step of ApplyListing, which keep the hash, the stored rows
 * and the notices to the views in step.
 */
#include "ui/browse/ShellModel.h"

#include "system/FileNames.h"
#include "ui/browse/PidlManager.h"
#include "ui/tree/ShellGlyphArt.h"
#include "ui/tree/TreeGlyphs.h"

namespace tess {

// Builds the fixed top levels directly, without insert notices, since no view can be attached yet.
// Parents are made before their children because each item stores a plain pointer to its parent.
TShellModel::TShellModel(QObject* parent) : QAbstractItemModel(parent)
{
    const TPidlManager& manager = TPidlManager::Instance();
    m_desktop = MakeItem(nullptr, TShellItem::Kind::Desktop, QStringLiteral("Desktop"), QString());
    m_desktop->image = m_desktop->selectedImage = sgDesktop;

    auto home = MakeFolder(m_desktop.get(), QStringLiteral("Home"), manager.HomePath());
    m_home = home.get();
    m_desktop->children.push_back(std::move(home));

    auto computer = MakeItem(m_desktop.get(), TShellItem::Kind::Computer, QStringLiteral("Computer"), QString());
    computer->image = computer->selectedImage = sgComputer;
    m_computer = computer.get();
    m_desktop->children.push_back(std::move(computer));

    for (const TPidlManager::Volume& volume : manager.Volumes()) {
        auto item = MakeItem(m_computer, TShellItem::Kind::Volume, volume.displayName, volume.root);
        // The path replaces the display name set by MakeItem, so ChildNamed finds a volume by its
        // root and not by its label.
        item->inFolderName = volume.root;
        item->image = item->selectedImage = TPidlManager::DriveImage(volume.kind);
        AddPlaceholder(item.get());
        m_computer->children.push_back(std::move(item));
    }
    Renumber(m_desktop.get(), 0);
    Renumber(m_computer, 0);
}

TShellModel::~TShellModel() = default;

// Registers the item under a fresh id. Ids start at 1 and are not reused, so 0 can mean no item
// and an old id cannot find a newer one. The caller must still put the item among the parent's
// children and number its row.
std::unique_ptr<TShellItem> TShellModel::MakeItem(TShellItem* parent, TShellItem::Kind kind, const QString& name,
                                                  const QString& path)
{
    auto item = std::make_unique<TShellItem>();
    item->kind = kind;
    item->id = m_nextId++;
    item->displayName = name;
    item->inFolderName = name;
    item->parsingName = path;
    item->parent = parent;
    m_items.insert(item->id, item.get());
    return item;
}

std::unique_ptr<TShellItem> TShellModel::MakeFolder(TShellItem* parent, const QString& name, const QString& path)
{
    auto item = MakeItem(parent, TShellItem::Kind::Folder, name, path);
    // Only the shown text is converted; inFolderName keeps the name as read, which ChildNamed
    // compares.
    item->displayName = ShownFileName(name);
    const auto [image, selected] = TPidlManager::Instance().FolderImages(path);
    item->image = image;
    item->selectedImage = selected;
    AddPlaceholder(item.get());
    return item;
}

// The placeholder stays out of m_items and keeps id 0, so Find cannot return it. Its default row 0
// is right because it is added to a folder without children.
void TShellModel::AddPlaceholder(TShellItem* folder)
{
    auto placeholder = std::make_unique<TShellItem>();
    placeholder->kind = TShellItem::Kind::Placeholder;
    placeholder->parent = folder;
    folder->children.push_back(std::move(placeholder));
}

// Takes the whole subtree out of the hash, and must run while the items are still alive. For a
// placeholder the removal of id 0 does nothing.
void TShellModel::Forget(const TShellItem* item)
{
    m_items.remove(item->id);
    for (const auto& child : item->children)
        Forget(child.get());
}

void TShellModel::Renumber(TShellItem* folder, size_t from)
{
    auto& children = folder->children;
    for (size_t row = from; row < children.size(); ++row)
        children[row]->row = int(row);
}

// Removes the rows first to last, both included. The views are told before anything changes, and
// the ids go before erase frees the items, or Find would return dangling pointers. The siblings
// behind the gap are renumbered before endRemoveRows, when views may ask for indexes again.
void TShellModel::RemoveRows(TShellItem* folder, int first, int last)
{
    beginRemoveRows(IndexOf(folder), first, last);
    auto& children = folder->children;
    for (int row = first; row <= last; ++row)
        Forget(children[size_t(row)].get());
    children.erase(children.begin() + first, children.begin() + last + 1);
    Renumber(folder, size_t(first));
    endRemoveRows();
}

void TShellModel::DropPlaceholder(TShellItem* folder)
{
    if (folder && folder->HasPlaceholder())
        RemoveRows(folder, 0, 0);
}

TShellItem* TShellModel::ChildNamed(const TShellItem* folder, const QString& name) const
{
    if (!folder)
        return nullptr;
    for (const auto& child : folder->children) {
        if (child->kind != TShellItem::Kind::Placeholder && child->inFolderName == name)
            return child.get();
    }
    return nullptr;
}

// Merges in three passes: drop what has gone, check the order of what is left, then insert what is
// new. Items are matched by full path, so a renamed folder counts as one gone and one new. An
// empty listing leaves the folder without children.
void TShellModel::ApplyListing(TShellItem* folder, const QList<TFolderEntry>& entries)
{
    DropPlaceholder(folder);
    auto& children = folder->children;
    QHash<QString, qsizetype> position;
    position.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        position.insert(entries[i].path, i);

    // Folders that have gone, in runs from the end.
    for (int row = int(children.size()) - 1; row >= 0;) {
        if (position.contains(children[size_t(row)]->parsingName)) {
            --row;
            continue;
        }
        // With children a, b, c, d and a listing of a, d, row 2 extends back to row 1, rows 1 to 2
        // go in one notice, and the scan goes on at row 0.
        int first = row;
        while (first > 0 && !position.contains(children[size_t(first - 1)]->parsingName))
            --first;
        RemoveRows(folder, first, row);
        row = first - 1;
    }

    // The ones kept stand in the listing's order, unless the order of names
    // changed since they were read (another locale): then they are read anew.
    qsizetype previous = -1;
    for (const auto& child : children) {
        const qsizetype at = position.value(child->parsingName);
        if (at < previous) {
            // A listing of b, a over the children a, b gives positions 1 then 0, so all rows go
            // and the last pass makes them again with new ids and unread. The loop must end here,
            // as its iterators are no longer valid.
            RemoveRows(folder, 0, int(children.size()) - 1);
            break;
        }
        previous = at;
    }

    // New folders, in runs, at their place.
    const QModelIndex parentIndex = IndexOf(folder);
    size_t row = 0;
    for (qsizetype k = 0; k < entries.size();) {
        // Here row walks the children and k the listing; a match moves both on.
        if (row < children.size() && children[row]->parsingName == entries[k].path) {
            ++row;
            ++k;
            continue;
        }
        // The run reaches to the entry that already stands at row, or to the end of the listing.
        // For children b, d and a listing of a, b, c, d, a goes in at row 0 and c at row 2.
        qsizetype end = k;
        while (end < entries.size() && !(row < children.size() && children[row]->parsingName == entries[end].path))
            ++end;
        std::vector<std::unique_ptr<TShellItem>> run;
        run.reserve(size_t(end - k));
        for (qsizetype i = k; i < end; ++i)
            run.push_back(MakeFolder(folder, entries[i].name, entries[i].path));
        // The last row is inclusive: two folders put in at row 3 are announced as 3 to 4.
        beginInsertRows(parentIndex, int(row), int(row + run.size()) - 1);
        children.insert(children.begin() + qsizetype(row), std::make_move_iterator(run.begin()),
                        std::make_move_iterator(run.end()));
        Renumber(folder, row);
        endInsertRows();
        // Steps past the new items, so row again points at the kept child that the next entry is
        // compared with.
        row += size_t(end - k);
        k = end;
    }
}

TShellItem* TShellModel::ItemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TShellItem*>(index.internalPointer()) : nullptr;
}

QModelIndex TShellModel::IndexOf(const TShellItem* item) const
{
    if (!item)
        return {};
    // Relies on the stored row, so Renumber has to follow each change to the children. The cast is
    // needed because ItemOf hands the same pointer back as a mutable item.
    return createIndex(item->Row(), 0, const_cast<TShellItem*>(item));
}

QModelIndex TShellModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The invalid index stands for the invisible root, whose single child is the desktop.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_desktop.get()) : QModelIndex();
    const TShellItem* folder = ItemOf(parent);
    if (size_t(row) >= folder->children.size())
        return {};
    return createIndex(row, 0, folder->children[size_t(row)].get());
}

QModelIndex TShellModel::parent(const QModelIndex& child) const
{
    const TShellItem* item = ItemOf(child);
    // The desktop has no parent item, so its parent is the invisible root.
    if (!item || !item->parent)
        return {};
    return IndexOf(item->parent);
}

int TShellModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    // By the convention of Qt's tree models, only column 0 has children.
    if (parent.column() != 0)
        return 0;
    return int(ItemOf(parent)->children.size());
}

int TShellModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TShellModel::data(const QModelIndex& index, int role) const
{
    const TShellItem* item = ItemOf(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->displayName;
    case Qt::DecorationRole:
        if (item->kind == TShellItem::Kind::Placeholder)
            return {};
        return TTreeGlyphs::ItemIcon(item->image, item->selectedImage);
    case Qt::ToolTipRole:
        // The desktop and the computer have no path, so they show no tooltip.
        return item->parsingName.isEmpty() ? QVariant() : QVariant(ShownFileName(item->parsingName));
    default:
        return {};
    }
}

Qt::ItemFlags TShellModel::flags(const QModelIndex& index) const
{
    const TShellItem* item = ItemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    // Enabled but not selectable, so the empty row cannot be chosen as a folder.
    if (item->kind == TShellItem::Kind::Placeholder)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace tess
