#pragma once

#include "selection/CollectFilter.h"
#include "selection/TreeNode.h"
#include "selection/WildcardMask.h"
#include "system/DirectoryEntries.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tess {

class Host;
class TListingAhead;
class TScanQueue;
class TTagTree;

// Directory scans alive in the program, raised when a scan is created and
// lowered when it ends, whatever way it ends.
extern std::atomic<int> LiveScans;

// The status text of the concurrent mode.
inline constexpr char kParallelizingText[] = "Parallelizing... (experimental), please wait.";

// A failure that ends a scan and is reported to the user; error is the errno
// value of the failing call.
struct TCollectFailure {
    int error = 0;
};

// What the collector of one drop and its scans share.
struct TCollectContext {
    TTagTree* tree = nullptr;
    Host* host = nullptr;                  // touched on the tree's thread only
    std::vector<TWildcardMask> masks;      // the file pass's items, in order
    TCollectFilter filter;                 // entries no pass takes
    bool parallel = false;                 // scans run on a pool
    TScanQueue* queue = nullptr;           // the pool's work list in the concurrent mode
    std::atomic<bool> shuttingDown{false}; // seen by the tree's thread at each hand-over
    // Folders that could not be read, with errno, for the tree to keep.
    std::mutex skippedMutex;
    std::vector<std::pair<QString, int>> skipped;
    // A folder's listing from its pass over folders, kept for its pass over
    // files: scans nested on one thread make that pass the very next one
    // for the folder, so it is read once. Only while not on a pool.
    struct Listing {
        std::vector<TDirEntry> entries;
        int skipped = 0;
    };
    QHash<QString, Listing> listings;
    // Lists the folders ahead of such a collection, where there is one.
    TListingAhead* ahead = nullptr;

    bool Stopped() const;
    void NoteSkipped(const QString& directory, int error);
};

class TTreeRequests;

// Runs fn on the tree's thread and waits for it (at once when called there).
void RunOnTreeThread(TTagTree& tree, const std::function<void()>& fn);

// Reports a failure once per drop: only the caller that sets the tree's
// cancel flag shows the message. The requests gathered before the failure
// are run first, so that what was found stays. Any thread; the message is
// shown on the tree's.
void ReportCollectFailure(TCollectContext& ctx, int error, TTreeRequests* pending = nullptr);

// Requests for the tree, gathered on a worker and run in one go on the
// tree's thread while the worker waits. Nodes the requests will create are
// named by slots; a slot holds its node once the batch that fills it has run.
// The requests run in the order they were made, exactly as if each had been
// handed over alone, so node order, status texts and log lines are the same;
// once the tree's cancel flag is set, the rest of a batch is dropped.
class TTreeRequests {
public:
    explicit TTreeRequests(TCollectContext& ctx);

    // A slot for a node the caller already has.
    int Known(TTreeNode* node);
    void Status(const QString& text, bool force);
    // Notes whether the node has children now; gives a flag for
    // EnsureDirectory.
    int NoteChildren(int node);
    // The top-level node of that text (letter case aside), or a new drive.
    int EnsureDrive(const QString& text);
    // The child directory of that name, found or added. With a flag from
    // NoteChildren, a node that had no child then and has received children
    // only from these requests since is not searched.
    int EnsureDirectory(int parent, const QString& name, int flag = -1);
    // A file node below the parent unless a child of that name exists.
    void EnsureFile(int parent, const QString& name);

    // Runs what is gathered and waits for it. Throws TCollectFailure when
    // the tree's thread failed.
    void Flush();
    // Flushes once enough requests are waiting or the last flush is old, so
    // that the tree's thread is neither flooded nor left without news.
    void FlushIfDue();
    bool Resolved(int slot) const { return slot < m_resolved || m_slots[size_t(slot)]; }
    // The node of a slot after its batch ran; none when it was dropped.
    TTreeNode* Node(int slot) const { return m_slots[size_t(slot)]; }

    static constexpr int kBatchSize = 512;
    static constexpr int kBatchMilliseconds = 40;

private:
    // clang-format off
    enum class Op : quint8 { Status, StatusForced, NoteChildren, EnsureDrive, EnsureDirectory, EnsureFile };
    // clang-format on
    struct Request {
        Op op;
        int node = -1;   // the node acted on or the parent
        int result = -1; // the slot or flag filled
        int flag = -1;
        QString text;
    };
    struct ChildrenFlag {
        bool hadChildren = true;
        int added = 0; // children these requests added since
    };
    void Execute(); // on the tree's thread

    TCollectContext& m_ctx;
    std::vector<Request> m_requests;
    std::vector<TTreeNode*> m_slots;
    std::vector<ChildrenFlag> m_flags;
    int m_resolved = 0;
    int m_failure = 0; // errno of a failure on the tree's thread
    bool m_failed = false;
    QElapsedTimer m_sinceFlush;
};

// The entries of a directory as ReadDirectory gives them, sorted by name
// (letter case aside, then exactly), so that every run sees the same order.
bool ListDirectory(const QString& directory, std::vector<TDirEntry>& entries, int* error, int* skipped = nullptr);

// clang-format off
enum class ScanPass : quint8 { Directories, Files };
// clang-format on

// One directory scan: the directory pass adds the subdirectories and starts
// their scans, the file pass adds the files matching the collector's masks.
class MaskThread {
public:
    MaskThread(TCollectContext& ctx, TTreeRequests& requests, int nodeSlot, QString directory,
               ScanPass pass);
    // Scans to the end; failures are reported, and the count of live scans
    // is lowered in every case.
    void Run();

private:
    void Scan();

    TCollectContext& m_ctx;
    TTreeRequests& m_requests;
    int m_node;
    QString m_directory;
    ScanPass m_pass;
};

// Starts a scan of the directory for the node of the slot: nothing when the
// drop is cancelled; in the default mode it runs to its end here, in the
// concurrent mode it goes to the pool's work list.
void StartScan(TCollectContext& ctx, TTreeRequests& requests, int nodeSlot, const QString& directory,
               ScanPass pass);

// The work list of the concurrent mode: scans that scans find are added
// while the pool works. Runners take scans until none is left and none runs.
class TScanQueue {
public:
    struct Job {
        TTreeNode* node = nullptr;
        QString directory;
        ScanPass pass = ScanPass::Files;
    };

    void Push(Job job);
    // The next job; false once the list is empty and no job or hold is
    // outstanding.
    bool Pop(Job& job);
    void Done();
    // Keeps runners waiting while the collector may still add jobs.
    void Hold();
    void Release() { Done(); }
    void WaitUntilFinished();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    int m_outstanding = 0; // queued + running + holds
};

// The path of an entry of a directory.
QString JoinPath(const QString& directory, const QString& name);

} // namespace tess
