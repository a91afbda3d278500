#pragma once

#include "selection/TreeNode.h"
#include "selection/TreeOptions.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <utility>

namespace tess {

class TLog;
class TTreeObserver;

// The tagged files tree: drives, directories and files, each with its data
// record, and the placeholder "[no files tagged]" when nothing is tagged.
// Lives on the user-interface thread; the file collectors reach it through
// queued calls and read only the two atomic flags directly.
class TTagTree : public QObject {
    Q_OBJECT

public:
    static constexpr const char* PlaceholderText = "[no files tagged]";

    explicit TTagTree(QObject* parent = nullptr);
    ~TTagTree() override;

    void SetObserver(TTreeObserver* observer) { m_observer = observer; }
    TTreeObserver* Observer() const { return m_observer; }
    void SetLog(TLog* log) { m_log = log; }
    // The owner hands the options in again whenever they change.
    void SetOptions(const TTreeOptions& options) { m_options = options; }
    const TTreeOptions& Options() const { return m_options; }

    // Top level.
    int TopLevelCount() const { return m_root.ChildCount(); }
    TTreeNode* TopLevel(int row) const { return m_root.Child(row); }
    TTreeNode* FirstNode() const { return m_root.FirstChild(); }
    // The next and previous node among the siblings, or none.
    TTreeNode* NextSibling(const TTreeNode* node) const;
    TTreeNode* PrevSibling(const TTreeNode* node) const;
    // Every node, the placeholder included.
    int NodeCount() const { return m_nodeCount; }
    bool IsPlaceholder(const TTreeNode* node) const { return node && node->m_placeholder; }

    TTreeNode* AddNode(TTreeNode* parent, const QString& name, TNodeKind kind);
    TTreeNode* AddSiblingNode(TTreeNode* node, const QString& name, TNodeKind kind);
    // The last child of node (of the top level for none) whose text is name.
    TTreeNode* FindChild(const TTreeNode* node, const QString& name) const;
    void RemoveNode(TTreeNode* node);
    void ClearTree();
    // For the loaders of the text form: every node goes, the placeholder
    // included, and nodes come back as bare texts without data until
    // UpdateGlyphs gives them their records.
    void DeleteAllNodes();
    TTreeNode* AddTextNode(TTreeNode* parent, const QString& text);
    void EnsurePlaceholder();
    bool IsEmpty() const;
    int CountFiles() const;
    // Found and replaced counts summed over the files anywhere below node.
    std::pair<qint64, qint64> SumCounts(const TTreeNode* node) const;
    QString GetCompletePath(const TTreeNode* node) const;
    QString GetTargetPath(const TTreeNode* node) const;
    void HalfExpand();
    void UpdateGlyphs();
    void SortTree();
    // Moves node behind its last sibling: the order of the items a script
    // names wins over the tree's own.
    void MoveToEnd(TTreeNode* node);
    void ClearModified();
    void SetStatus(const QString& text, bool force);
    void Kill() { cancel = true; }

    // Results of the replacements operation and other writers. Called from
    // another thread (a run's worker), the counts, glyphs and the selection
    // wait until the tree's own thread applies them, a few times a second:
    // views never read a node while it changes, and see what a person can.
    void SetCounts(TTreeNode* node, qint64 found, qint64 replaced);
    void SetGlyph(TTreeNode* node, int image, int selectedImage);
    // Where the files of the node (and of those below it) are written; an
    // empty target writes them in place again.
    void SetRedirect(TTreeNode* node, const QString& target);
    void SetExpanded(TTreeNode* node, bool expanded);
    void Select(TTreeNode* node);
    TTreeNode* Selected() const { return m_selected; }
    // On the tree's thread: the marks set from elsewhere take effect now.
    void ApplyPendingMarks();

    // Responsive mode: progress texts go to the status bar.
    bool Multithread = false;
    // Nodes may be deleted by the user only while this is on.
    bool CanDelete = true;

    std::atomic<bool> idle{true};
    std::atomic<bool> cancel{false};

    // Folders the drops since the tree was last cleared could not read, with
    // errno: the files in them are missing from the tree.
    struct SkippedFolder {
        QString path;
        int error = 0;
    };
    const std::vector<SkippedFolder>& SkippedFolders() const { return m_skippedFolders; }
    void NoteSkippedFolder(const QString& path, int error);

private:
    std::vector<std::unique_ptr<TTreeNode>>& Siblings(TTreeNode* parent);
    TTreeNode* Insert(TTreeNode* parent, int row, std::unique_ptr<TTreeNode> node);
    void Delete(TTreeNode* node);
    void AddPlaceholder();
    void LogDropDetail(const QString& text);
    bool HalfExpandChain(TTreeNode* first);
    void SortChildren(TTreeNode* node);
    static int CountNodes(const TTreeNode* node);
    void ForgetIndexes(const TTreeNode* node);
    bool OnOwnThread() const;
    // Called off the tree's thread with the lock held: apply soon.
    void ScheduleMarksLocked();

    // FindChild's look-up tables for nodes with many children: text -> the
    // last child of that text. Built on demand, kept up by Insert, dropped
    // by Delete when they would need a search and by sorting. Whatever
    // changes a node's text must drop its parent's table.
    static constexpr int IndexThreshold = 32;
    mutable QHash<const TTreeNode*, QHash<QString, TTreeNode*>> m_childIndex;

    TTreeNode m_root; // holds the top-level nodes; never shown
    int m_nodeCount = 0;
    TTreeNode* m_selected = nullptr;
    TTreeObserver* m_observer = nullptr;
    TTreeOptions m_options;
    TLog* m_log = nullptr;
    std::vector<SkippedFolder> m_skippedFolders;

    struct PendingMark {
        bool glyph = false;
        int image = 0;
        int selectedImage = 0;
        bool counts = false;
        qint64 found = 0;
        qint64 replaced = 0;
    };
    static constexpr int MarksInterval = 100; // ms
    QMutex m_marksLock;
    QHash<TTreeNode*, PendingMark> m_pendingMarks;
    bool m_selectPending = false;
    TTreeNode* m_pendingSelect = nullptr;
    bool m_marksScheduled = false;
};

} // namespace tess
