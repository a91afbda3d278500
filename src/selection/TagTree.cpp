/*
 * Holds the tree of tagged drives, folders and files and tells an observer about changes to it.
 * Top-level nodes hang under a hidden root but carry a null parent, and EnsurePlaceholder gives a
 * tree without nodes a placeholder row. Nodes come and go through Insert and Delete, which keep
 * row numbers, node count and the per-parent name index in step; sorting and moving renumber rows
 * themselves and drop the affected indexes. Glyphs, counts and the selection may be set from other
 * threads: they wait under a lock until the tree's own thread applies them.
 */
#include "selection/TagTree.h"

#include "log/Log.h"
#include "selection/TreeObserver.h"
#include "system/PathStatus.h"
#include "system/SysError.h"


#include <QThread>
#include <QTimer>

#include <algorithm>

namespace tess {

TTagTree::TTagTree(QObject* parent) : QObject(parent)
{
    EnsurePlaceholder();
}

TTagTree::~TTagTree() = default;

// A null parent means the top level, whose nodes live in m_root. The same mapping is made wherever
// siblings or the name index are looked up, as m_root itself is never stored as a node's parent.
std::vector<std::unique_ptr<TTreeNode>>& TTagTree::Siblings(TTreeNode* parent)
{
    return parent ? parent->m_children : m_root.m_children;
}

// Relies on m_row being the node's exact position among its siblings, which is why each change of
// order renumbers the rows.
TTreeNode* TTagTree::NextSibling(const TTreeNode* node) const
{
    const TTreeNode* parent = node->m_parent ? node->m_parent : &m_root;
    return node->m_row + 1 < parent->ChildCount() ? parent->Child(node->m_row + 1) : nullptr;
}

TTreeNode* TTagTree::PrevSibling(const TTreeNode* node) const
{
    const TTreeNode* parent = node->m_parent ? node->m_parent : &m_root;
    return node->m_row > 0 ? parent->Child(node->m_row - 1) : nullptr;
}

// Takes ownership and returns a plain pointer that stays good until the node is deleted: the
// vector may move its unique_ptrs, but not the nodes they own. The row may equal the number of
// siblings, which appends.
TTreeNode* TTagTree::Insert(TTreeNode* parent, int row, std::unique_ptr<TTreeNode> node)
{
    auto& siblings = Siblings(parent);
    Q_ASSERT(row >= 0 && row <= int(siblings.size()));
    if (m_observer)
        m_observer->NodeAboutToBeInserted(parent, row);
    node->m_parent = parent;
    TTreeNode* raw = node.get();
    // Runs before the insertion, while m_row still holds the old positions. With a namesake at row
    // 2, a new node put in at row 2 lands before it and the entry stays; put in at row 3 it lands
    // after it and takes the entry over.
    if (!m_childIndex.isEmpty()) {
        const auto index = m_childIndex.find(parent ? parent : &m_root);
        if (index != m_childIndex.end()) {
            // The new node is the last of its text unless one stands after it.
            TTreeNode*& last = (*index)[raw->m_text];
            if (!last || last->m_row < row)
                last = raw;
        }
    }
    siblings.insert(siblings.begin() + row, std::move(node));
    for (int i = row; i < int(siblings.size()); ++i)
        siblings[size_t(i)]->m_row = i;
    ++m_nodeCount;
    if (m_observer)
        m_observer->NodeInserted();
    return raw;
}

// Counts the node itself too, so a leaf gives 1 and a folder with two files gives 3.
int TTagTree::CountNodes(const TTreeNode* node)
{
    int count = 1;
    for (const auto& child : node->m_children)
        count += CountNodes(child.get());
    return count;
}

// Drops the indexes of a whole subtree that is about to be freed. They are keyed by node address,
// so an entry left behind could be taken for that of a later node at the same address.
void TTagTree::ForgetIndexes(const TTreeNode* node)
{
    if (!node->HasChildren() || m_childIndex.isEmpty())
        return;
    m_childIndex.remove(node);
    for (const auto& child : node->m_children)
        ForgetIndexes(child.get());
}

void TTagTree::Delete(TTreeNode* node)
{
    // No mark may be left waiting for a node that goes.
    ApplyPendingMarks();
    // The selection is lost when the selected node lies anywhere in the deleted subtree, so the
    // walk goes from it up to the root. It comes after the pending marks, since one of those may
    // select a node in this very subtree.
    for (const TTreeNode* n = m_selected; n; n = n->m_parent) {
        if (n == node) {
            m_selected = nullptr;
            break;
        }
    }
    TTreeNode* parent = node->m_parent;
    auto& siblings = Siblings(parent);
    // Parent and row are copied here because the erase below frees the node.
    const int row = node->m_row;
    if (m_observer)
        m_observer->NodeAboutToBeRemoved(parent, row);
    if (!m_childIndex.isEmpty()) {
        const auto index = m_childIndex.find(parent ? parent : &m_root);
        if (index != m_childIndex.end() && index->value(node->m_text) == node)
            m_childIndex.erase(index); // an earlier namesake would need a search
        ForgetIndexes(node);
    }
    // Must come before the erase, as the subtree is walked to count it.
    m_nodeCount -= CountNodes(node);
    siblings.erase(siblings.begin() + row); // releases the subtree and its records
    for (int i = row; i < int(siblings.size()); ++i)
        siblings[size_t(i)]->m_row = i;
    if (m_observer)
        m_observer->NodeRemoved();
}

void TTagTree::AddPlaceholder()
{
    auto node = std::make_unique<TTreeNode>();
    node->m_text = QString::fromLatin1(PlaceholderText);
    node->m_placeholder = true;
    Insert(nullptr, m_root.ChildCount(), std::move(node));
}

TTreeNode* TTagTree::AddNode(TTreeNode* parent, const QString& name, TNodeKind kind)
{
    // The first real node replaces the placeholder. A caller may also pass the placeholder as the
    // parent; it is gone after the deletion, so the new node goes to the top level.
    if (IsPlaceholder(FirstNode()) && (!parent || IsPlaceholder(parent))) {
        Delete(FirstNode());
        parent = nullptr;
    }
    SetStatus(QStringLiteral("Adding ") + name, false);

    auto node = std::make_unique<TTreeNode>();
    node->m_text = name;
    node->m_data = std::make_unique<TRedirect>();
    node->m_data->ParentNode = parent;
    node->m_data->Name = name;
    node->m_data->Kind = kind;
    if (kind == nkDirectory) {
        node->m_image = glClosedFolder;
        node->m_selectedImage = glOpenFolder;
    } else if (kind == nkDrive) {
        node->m_image = node->m_selectedImage = glHardDisk;
    }
    // Directories go first, newest first; files and drives after the others.
    const int row = kind == nkDirectory ? 0 : Siblings(parent).size();
    TTreeNode* added = Insert(parent, row, std::move(node));
    // Tested here as well as in LogDropDetail, so that the complete path is not built for each
    // added node when nothing is logged.
    if (m_options.logDropDetail)
        LogDropDetail(QStringLiteral("adding ") + GetCompletePath(added));
    return added;
}

// Adds at the top level when the given node is null, has no record or is a drive; otherwise under
// that node's own parent.
TTreeNode* TTagTree::AddSiblingNode(TTreeNode* node, const QString& name, TNodeKind kind)
{
    TTreeNode* parent = nullptr;
    if (node && node->HasData() && node->Kind() != nkDrive)
        parent = node->Data()->ParentNode;
    return AddNode(parent, name, kind);
}

// Returns the last child with exactly this name, or null. The index and the backward walk must
// agree on which namesake wins, so that crossing IndexThreshold does not change the answer. A null
// node searches the top level.
TTreeNode* TTagTree::FindChild(const TTreeNode* node, const QString& name) const
{
    const TTreeNode* parent = node ? node : &m_root;
    if (parent->ChildCount() >= IndexThreshold) {
        // A drop adds many children to one node, each after a look-up.
        auto index = m_childIndex.find(parent);
        if (index == m_childIndex.end()) {
            QHash<QString, TTreeNode*> table;
            table.reserve(parent->ChildCount());
            for (const auto& child : parent->m_children)
                table.insert(child->m_text, child.get()); // later ones replace earlier ones
            index = m_childIndex.insert(parent, std::move(table));
        }
        return index->value(name);
    }
    for (int row = parent->ChildCount() - 1; row >= 0; --row) {
        if (parent->Child(row)->m_text == name)
            return parent->Child(row);
    }
    return nullptr;
}

// Nodes without a record, such as the placeholder, are left alone. Null is allowed.
void TTagTree::RemoveNode(TTreeNode* node)
{
    if (node && node->HasData())
        Delete(node);
    EnsurePlaceholder();
}

void TTagTree::ClearTree()
{
    DeleteAllNodes();
    EnsurePlaceholder();
}

// Goes from the last node to the first, so no remaining siblings need new row numbers. It leaves
// the tree without even a placeholder; ClearTree adds that afterwards.
void TTagTree::DeleteAllNodes()
{
    while (m_root.HasChildren())
        Delete(m_root.LastChild());
    m_skippedFolders.clear();
}

TTreeNode* TTagTree::AddTextNode(TTreeNode* parent, const QString& text)
{
    auto node = std::make_unique<TTreeNode>();
    node->m_text = text;
    return Insert(parent, Siblings(parent).size(), std::move(node));
}

void TTagTree::EnsurePlaceholder()
{
    // A placeholder is removed once other top-level nodes stand beside it, and added when there
    // are none.
    while (m_root.ChildCount() > 1 && IsPlaceholder(FirstNode()))
        Delete(FirstNode());
    if (!m_root.HasChildren())
        AddPlaceholder();
}

bool TTagTree::IsEmpty() const
{
    return !m_root.HasChildren() || IsPlaceholder(FirstNode());
}

int TTagTree::CountFiles() const
{
    int count = 0;
    auto visit = [&count](auto&& self, const TTreeNode* node) -> void {
        for (const auto& child : node->m_children) {
            if (child->HasData() && child->Kind() == nkFile)
                ++count;
            self(self, child.get());
        }
    };
    visit(visit, &m_root);
    return count;
}

// Adds up the counts of the files below the node; the node's own counts are not included. Null
// gives zeros.
std::pair<qint64, qint64> TTagTree::SumCounts(const TTreeNode* node) const
{
    std::pair<qint64, qint64> sums{0, 0};
    auto visit = [&sums](auto&& self, const TTreeNode* n) -> void {
        for (const auto& child : n->m_children) {
            if (child->HasData() && child->Kind() == nkFile) {
                sums.first += child->FoundCount();
                sums.second += child->ReplacedCount();
            }
            self(self, child.get());
        }
    };
    if (node)
        visit(visit, node);
    return sums;
}

QString TTagTree::GetCompletePath(const TTreeNode* node) const
{
    if (!node)
        return {};
    // Gathered from the node upwards and joined once: linear in the depth.
    std::vector<const TTreeNode*> chain;
    for (const TTreeNode* n = node; n; n = n->m_parent)
        chain.push_back(n);
    // The chain runs from the node up to its top-level node, so it is read backwards. The names
    // "/", "home" and "a" give "/home/a": the first already ends in a slash and gets no second
    // one.
    QString path = chain.back()->Name();
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += (*it)->Name();
    }
    return path;
}

namespace {

// Blanks and control characters at both ends of a typed redirection are the
// typing's, not the name's.
QString TrimTyped(const QString& typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    return typed.mid(begin, end - begin);
}

} // namespace

// Builds the path from the node upwards, using the typed redirection where there is one and the
// name otherwise, and stops at the first part that starts with a slash. With "/srv" typed for the
// folder "home", its file "a.txt" gives "/srv/a.txt". A redirection of blanks only counts as none.
QString TTagTree::GetTargetPath(const TTreeNode* node) const
{
    if (!node || !node->HasData())
        return {};
    // A name read from the disk is used as it is: "foo " and "foo" are two
    // files.
    auto rawTarget = [](auto&& self, const TTreeNode* n) -> QString {
        const TRedirect* data = n->Data();
        const QString typed = data ? TrimTyped(data->Redirect) : QString();
        const QString r = typed.isEmpty() ? n->Name() : typed;
        // An absolute redirection stands on its own.
        if (r.startsWith(QLatin1Char('/')) || !n->m_parent)
            return r;
        return self(self, n->m_parent) + QLatin1Char('/') + r;
    };
    QString target = rawTarget(rawTarget, node);
    // Joining below "/" yields "//home". The loop is needed because one pass turns "///" into "//"
    // only.
    while (target.contains(QLatin1String("//")))
        target.replace(QLatin1String("//"), QLatin1String("/"));
    return target;
}

// Handles a node and its following siblings, and returns false when a childless one among them is
// not a directory. The caller opens a folder only on true, so a folder directly holding a file
// stays closed while the folders above it can open. For "/", "home", "a.txt", "/" is opened and
// "home" closed.
bool TTagTree::HalfExpandChain(TTreeNode* first)
{
    bool verdict = true;
    for (TTreeNode* node = first; node; node = NextSibling(node)) {
        if (!node->HasChildren()) {
            // Once the verdict is false, further childless siblings need no directory check, but
            // those with children must still be visited to set their expansion.
            if (verdict && !IsDirectory(GetCompletePath(node)))
                verdict = false;
        } else if (HalfExpandChain(node->FirstChild())) {
            SetExpanded(node, true);
        } else {
            // The recursive call may already have opened folders deeper down, so the whole subtree
            // is closed, not just this node.
            auto collapse = [this](auto&& self, TTreeNode* n) -> void {
                SetExpanded(n, false);
                for (const auto& child : n->m_children)
                    self(self, child.get());
            };
            collapse(collapse, node);
        }
    }
    return verdict;
}

void TTagTree::HalfExpand()
{
    SetStatus(QStringLiteral("Half expanding directores..."), false);
    HalfExpandChain(FirstNode());
    SetStatus(QStringLiteral("Ready."), false);
}

void TTagTree::UpdateGlyphs()
{
    SetStatus(QStringLiteral("Updating glyphs..."), false);
    auto visit = [this](auto&& self, TTreeNode* node, int depth) -> void {
        if (IsPlaceholder(node))
            return;
        // Nodes from AddTextNode come without a record and get one here, with parent and name
        // taken from the node.
        if (!node->m_data) {
            node->m_data = std::make_unique<TRedirect>();
            node->m_data->ParentNode = node->m_parent;
            node->m_data->Name = node->m_text;
        }
        // Top-level nodes count as drives whatever their name. Below them a node with children is
        // a directory without asking IsDirectory; a childless one whose path is no directory
        // becomes a file.
        TNodeKind kind;
        if (depth == 0)
            kind = nkDrive;
        else if (node->HasChildren() || IsDirectory(GetCompletePath(node)))
            kind = nkDirectory;
        else
            kind = nkFile;
        node->m_data->Kind = kind;
        if (kind == nkDrive)
            node->m_image = node->m_selectedImage = glHardDisk;
        else if (kind == nkDirectory) {
            node->m_image = glClosedFolder;
            node->m_selectedImage = glOpenFolder;
        } else {
            node->m_image = node->m_selectedImage = glFile;
        }
        if (m_observer)
            m_observer->NodeChanged(node);
        for (const auto& child : node->m_children)
            self(self, child.get(), depth + 1);
    };
    for (const auto& top : m_root.m_children)
        visit(visit, top.get(), 0);
    SetStatus(QStringLiteral("Ready..."), false);
}

// Puts directories before files and orders each group by locale. A cancel is noticed only between
// folders, so a folder once begun ends up fully sorted, with its rows renumbered.
void TTagTree::SortChildren(TTreeNode* node)
{
    if (cancel)
        return;
    SetStatus(QStringLiteral("Sorting... ") + node->m_text, true);
    std::stable_sort(node->m_children.begin(), node->m_children.end(),
                     [](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
                         if (a->Kind() != b->Kind())
                             return a->Kind() == nkDirectory;
                         return QString::localeAwareCompare(a->m_text, b->m_text) < 0;
                     });
    for (int i = 0; i < node->ChildCount(); ++i)
        node->m_children[size_t(i)]->m_row = i;
    for (const auto& child : node->m_children) {
        if (child->HasChildren())
            SortChildren(child.get());
    }
}

// The top-level nodes keep their order; only what lies below them is sorted. The observer gets its
// closing call even after a cancel.
void TTagTree::SortTree()
{
    m_childIndex.clear(); // "last of a text" changes with the order
    if (m_observer)
        m_observer->LayoutAboutToChange();
    for (const auto& top : m_root.m_children) {
        if (top->HasChildren())
            SortChildren(top.get());
    }
    if (m_observer)
        m_observer->LayoutChanged();
}

void TTagTree::MoveToEnd(TTreeNode* node)
{
    TTreeNode* parent = node->m_parent;
    auto& siblings = Siblings(parent);
    const auto at = siblings.begin() + node->m_row;
    Q_ASSERT(at->get() == node);
    if (m_observer)
        m_observer->LayoutAboutToChange();
    m_childIndex.remove(parent ? parent : &m_root); // "last of a text" may change
    // Moves the node behind its siblings and keeps the order of the others: moving b in a, b, c, d
    // gives a, c, d, b. The renumbering starts at the node's old row, which m_row still holds at
    // that point.
    std::rotate(at, at + 1, siblings.end());
    for (int i = node->m_row; i < int(siblings.size()); ++i)
        siblings[size_t(i)]->m_row = i;
    if (m_observer)
        m_observer->LayoutChanged();
}

void TTagTree::ClearModified()
{
    auto visit = [this](auto&& self, TTreeNode* node) -> void {
        for (const auto& child : node->m_children) {
            if (child->m_image == glModifiedFile)
                SetGlyph(child.get(), glFile, glFile);
            self(self, child.get());
        }
    };
    visit(visit, &m_root);
}

void TTagTree::SetStatus(const QString& text, bool force)
{
    // Unforced texts are dropped while parallelDragDrop is set; forced ones still get through.
    if (!m_observer)
        return; // no window yet
    if (m_options.parallelDragDrop && !force)
        return;
    m_observer->StatusText(text, Multithread && !force);
}

bool TTagTree::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

// The caller holds m_marksLock. One scheduled run serves every mark that arrives before it. The
// queued call first moves to the tree's thread, because a single-shot timer needs the event loop
// of the thread that starts it, which a worker may not have.
void TTagTree::ScheduleMarksLocked()
{
    if (m_marksScheduled)
        return;
    m_marksScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(MarksInterval, this, &TTagTree::ApplyPendingMarks); },
        Qt::QueuedConnection);
}

// Has to run on the tree's own thread, as the setters would otherwise just queue the marks again.
void TTagTree::ApplyPendingMarks()
{
    QHash<TTreeNode*, PendingMark> marks;
    bool selectPending = false;
    TTreeNode* select = nullptr;
    {
        // The marks are taken out under the lock and applied without it, so workers do not wait
        // for the observer. The scheduled flag is cleared in the same step, so a mark arriving
        // later starts a new run.
        const QMutexLocker lock(&m_marksLock);
        marks.swap(m_pendingMarks);
        selectPending = std::exchange(m_selectPending, false);
        select = std::exchange(m_pendingSelect, nullptr);
        m_marksScheduled = false;
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        if (it->glyph)
            SetGlyph(it.key(), it->image, it->selectedImage);
        if (it->counts)
            SetCounts(it.key(), it->found, it->replaced);
    }
    if (selectPending)
        Select(select);
}

void TTagTree::SetCounts(TTreeNode* node, qint64 found, qint64 replaced)
{
    if (!node || !node->m_data)
        return;
    if (!OnOwnThread()) {
        const QMutexLocker lock(&m_marksLock);
        // There is one entry per node and later values overwrite earlier ones: counts of 1, 2 and
        // 3 set between two runs reach the observer once, as 3. Glyph and counts have separate
        // flags, so neither disturbs the other.
        PendingMark& mark = m_pendingMarks[node];
        mark.counts = true;
        mark.found = found;
        mark.replaced = replaced;
        ScheduleMarksLocked();
        return;
    }
    node->m_data->FoundCount = found;
    node->m_data->ReplacedCount = replaced;
    if (m_observer)
        m_observer->NodeChanged(node);
}

// Has no queue like SetCounts, so it belongs on the tree's own thread. An unchanged target causes
// no notice.
void TTagTree::SetRedirect(TTreeNode* node, const QString& target)
{
    if (!node || !node->m_data || node->m_data->Redirect == target)
        return;
    node->m_data->Redirect = target;
    if (m_observer)
        m_observer->NodeChanged(node);
}

void TTagTree::SetGlyph(TTreeNode* node, int image, int selectedImage)
{
    if (!OnOwnThread()) {
        const QMutexLocker lock(&m_marksLock);
        PendingMark& mark = m_pendingMarks[node];
        mark.glyph = true;
        mark.image = image;
        mark.selectedImage = selectedImage;
        ScheduleMarksLocked();
        return;
    }
    node->m_image = image;
    node->m_selectedImage = selectedImage;
    if (m_observer)
        m_observer->NodeChanged(node);
}

void TTagTree::SetExpanded(TTreeNode* node, bool expanded)
{
    if (node->m_expanded == expanded)
        return;
    node->m_expanded = expanded;
    if (m_observer)
        m_observer->ExpansionChanged(node);
}

void TTagTree::Select(TTreeNode* node)
{
    if (!OnOwnThread()) {
        const QMutexLocker lock(&m_marksLock);
        // The flag is needed because null is itself a valid request, meaning no selection.
        m_selectPending = true;
        m_pendingSelect = node;
        ScheduleMarksLocked();
        return;
    }
    m_selected = IsPlaceholder(node) ? nullptr : node;
    if (m_observer)
        m_observer->NodeSelected(m_selected);
}

void TTagTree::NoteSkippedFolder(const QString& path, int error)
{
    // The list grows until DeleteAllNodes clears it, whether or not the detail is logged.
    m_skippedFolders.push_back({path, error});
    LogDropDetail(QStringLiteral("skipping ") + path + QStringLiteral(": ") + SysErrorText(error));
}

void TTagTree::LogDropDetail(const QString& text)
{
    if (m_log)
        m_log->WriteEvent(text.toLocal8Bit(), QByteArrayLiteral("dragdrop"), m_options.logDropDetail);
}

} // namespace tess
