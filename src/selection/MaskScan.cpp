/*
 * Walks folders on worker threads and turns the entries that masks and filter keep into tree
 * nodes, which are made on the tree's thread. StartScan runs a MaskThread nested at once or, in
 * concurrent mode, pushes a job on TScanQueue for a pool runner. A scan records its finds in
 * TTreeRequests under slot numbers; Flush hands the batch over through RunOnTreeThread, blocks
 * until Execute has run it, and throws a failure back on the worker. Stopped is asked between
 * entries and between requests, so a cancel ends both sides. Scans share their state through
 * TCollectContext.
 */
#include "selection/MaskScan.h"

#include "selection/ListingAhead.h"
#include "selection/TagTree.h"
#include "system/Host.h"
#include "system/SysError.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

namespace tess {

// Scans started and not yet ended. StartScan raises it; the end of Run lowers it, or whoever finds
// that the scan cannot run. Each raise needs exactly one lowering, or the status text shows a
// wrong number.
std::atomic<int> LiveScans{0};

namespace {

QString ParallelText(int live)
{
    // The number includes scans still queued, so it can be larger than the number of pool runners.
    return QLatin1String(kParallelizingText) + QLatin1String("\r\n") + QString::number(live)
           + QLatin1String(" thread(s).");
}

// errno of an unexpected failure, never 0 so that the report names a cause.
int CurrentError()
{
    return errno ? errno : ENOMEM;
}

} // namespace

bool TCollectContext::Stopped() const
{
    // cancel belongs to the tree and is also set by a reported failure; shuttingDown belongs to
    // this collection and is set in Execute.
    return tree->cancel || shuttingDown;
}

void TCollectContext::NoteSkipped(const QString& directory, int error)
{
    // Pool runners may get here at the same time. The collector reads the list without the lock,
    // but only after the pool has been drained.
    std::lock_guard lock(skippedMutex);
    skipped.emplace_back(directory, error);
}

namespace {

// The worker's side of one hand-over. Finished when the queued call has run,
// or when it is dropped unrun (its receiver went away): the last copy of the
// call releases the worker either way.
struct THandover {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

struct THandoverRelease {
    // Shared with the waiting worker, so the mutex and the condition outlive whichever side lets
    // go first. Copying is deleted because the destructor of a copy would release the worker
    // early.
    std::shared_ptr<THandover> handover;
    THandoverRelease() = default;
    THandoverRelease(const THandoverRelease&) = delete;
    THandoverRelease& operator=(const THandoverRelease&) = delete;
    ~THandoverRelease()
    {
        if (!handover)
            return;
        {
            // done changes under the mutex, so the worker cannot miss the notification between
            // testing done and going to sleep.
            std::lock_guard lock(handover->mutex);
            handover->done = true;
        }
        handover->finished.notify_all();
    }
};

} // namespace

void RunOnTreeThread(TTagTree& tree, const std::function<void()>& fn)
{
    // On the tree's own thread a queued call would never run while this one waits for it, so fn is
    // called directly.
    if (QThread::currentThread() == tree.thread()) {
        fn();
        return;
    }
    // A blocking queued call, waited for with the standard library's
    // primitives so that thread checkers see the hand-over.
    auto handover = std::make_shared<THandover>();
    {
        // Publishes what this thread wrote for the call (taken up again by
        // the call below).
        std::lock_guard lock(handover->mutex);
    }
    {
        // The inner block matters: it ends this thread's own reference before the wait below. Were
        // it still held there, the destructor that sets done could not run and the wait would
        // never end.
        auto release = std::make_shared<THandoverRelease>();
        release->handover = handover;
        QMetaObject::invokeMethod(
            &tree,
            [&fn, release] {
                {
                    std::lock_guard lock(release->handover->mutex);
                }
                // fn is captured by reference, which holds because the caller stays blocked until
                // the call is gone. fn has to catch its own exceptions: here they would pass into
                // the event loop, not to the caller.
                fn();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(handover->mutex);
    handover->finished.wait(lock, [&handover] { return handover->done; });
}

void ReportCollectFailure(TCollectContext& ctx, int error, TTreeRequests* pending)
{
    if (ctx.tree->cancel)
        return;
    if (pending) {
        // What was found before the failure still goes into the tree. This has to come before
        // cancel is set, since Execute stops at its first request once it is.
        try {
            pending->Flush();
        } catch (...) {
            // The failure being reported is the one that counts.
        }
    }
    bool expected = false;
    // Several scans can fail at once. Only the one that turns cancel from false to true goes on to
    // show a message, and the same step stops the other scans.
    if (!ctx.tree->cancel.compare_exchange_strong(expected, true))
        return;
    RunOnTreeThread(*ctx.tree, [&ctx, error] {
        if (!ctx.host)
            return;
        try {
            ctx.host->ShowMsg(
                QStringLiteral("Unexpected runtime exception while selecting files."),
                QStringLiteral("Tessarin-32 has raised an exception, this means an error has occured. "
                               "Drag and drop operation is now being terminated."),
                mkError, mbCancel, SysErrorText(error));
        } catch (...) {
            // Nothing more can be told; the drop still ends.
        }
    });
}

// ---------------------------------------------------------------------------
// Requests handed to the tree's thread

TTreeRequests::TTreeRequests(TCollectContext& ctx) : m_ctx(ctx)
{
    m_requests.reserve(kBatchSize + 8);
    m_sinceFlush.start();
}

int TTreeRequests::Known(TTreeNode* node)
{
    // The node exists already, so its slot is filled from the start. A pool runner uses this to
    // bring a job's node into its own, separate slot list.
    m_slots.push_back(node);
    return int(m_slots.size()) - 1;
}

void TTreeRequests::Status(const QString& text, bool force)
{
    m_requests.push_back({force ? Op::StatusForced : Op::Status, -1, -1, -1, text});
}

int TTreeRequests::NoteChildren(int node)
{
    m_flags.push_back({});
    const int flag = int(m_flags.size()) - 1;
    // For this request the result field holds an index into m_flags, not a slot.
    m_requests.push_back({Op::NoteChildren, node, flag, -1, QString()});
    return flag;
}

int TTreeRequests::EnsureDrive(const QString& text)
{
    // The slot stays null until Execute fills it, yet its number can serve as a parent in later
    // requests at once, because requests run in the order they were added.
    m_slots.push_back(nullptr);
    const int slot = int(m_slots.size()) - 1;
    m_requests.push_back({Op::EnsureDrive, -1, slot, -1, text});
    return slot;
}

int TTreeRequests::EnsureDirectory(int parent, const QString& name, int flag)
{
    m_slots.push_back(nullptr);
    const int slot = int(m_slots.size()) - 1;
    m_requests.push_back({Op::EnsureDirectory, parent, slot, flag, name});
    return slot;
}

void TTreeRequests::EnsureFile(int parent, const QString& name)
{
    m_requests.push_back({Op::EnsureFile, parent, -1, -1, name});
}

void TTreeRequests::Flush()
{
    m_sinceFlush.restart();
    if (m_requests.empty())
        return;
    // The worker is blocked during Execute, so both threads can use the requests, slots and flags
    // without a lock.
    RunOnTreeThread(*m_ctx.tree, [this] { Execute(); });
    // Only the requests are dropped. Slots and flags stay, so numbers given out earlier remain
    // valid in later batches.
    m_requests.clear();
    // This also covers slots that a cancel left null, so a resolved slot must still be tested
    // before its node is used.
    m_resolved = int(m_slots.size());
    if (m_failed) {
        // Cleared before the throw, so that the next Flush, such as the one in
        // ReportCollectFailure, does not raise the same failure again.
        m_failed = false;
        throw TCollectFailure{m_failure};
    }
}

void TTreeRequests::FlushIfDue()
{
    // Each hand-over blocks the worker, so requests are gathered until there are enough of them or
    // the oldest have waited long enough to be shown.
    if (m_requests.size() >= size_t(kBatchSize)
        || (!m_requests.empty() && m_sinceFlush.hasExpired(kBatchMilliseconds)))
        Flush();
}

void TTreeRequests::Execute()
{
    TTagTree& tree = *m_ctx.tree;
    Q_ASSERT(QThread::currentThread() == tree.thread());
    try {
        // The host is asked here because it may be used on the tree's thread only; the workers
        // then read the flag.
        if (m_ctx.host && m_ctx.host->IsShuttingDown())
            m_ctx.shuttingDown = true;
        for (const Request& request : m_requests) {
            // Cancel stops the scans at their next entry: here that is the
            // next request.
            if (m_ctx.Stopped())
                break;
            switch (request.op) {
            case Op::Status:
            case Op::StatusForced:
                tree.SetStatus(request.text, request.op == Op::StatusForced);
                break;
            case Op::NoteChildren: {
                const TTreeNode* node = m_slots[size_t(request.node)];
                // Taken before the pass adds its own folders. A null node counts as having
                // children, which keeps the search on.
                m_flags[size_t(request.result)] = {!node || node->HasChildren(), 0};
                break;
            }
            case Op::EnsureDrive: {
                TTreeNode* drive = nullptr;
                for (int row = 0; row < tree.TopLevelCount() && !drive; ++row) {
                    TTreeNode* top = tree.TopLevel(row);
                    if (top->HasData() && top->Text().compare(request.text, Qt::CaseInsensitive) == 0)
                        drive = top;
                }
                if (!drive)
                    drive = tree.AddSiblingNode(tree.FirstNode(), request.text, nkDrive);
                m_slots[size_t(request.result)] = drive;
                break;
            }
            case Op::EnsureDirectory: {
                TTreeNode* parent = m_slots[size_t(request.node)];
                // A parent that was never made leaves this slot null too, and so on for everything
                // below it.
                if (!parent)
                    break;
                ChildrenFlag* flag = request.flag >= 0 ? &m_flags[size_t(request.flag)] : nullptr;
                // A directory pass sees each name once: a node that had no
                // child when the pass began and got children only from it
                // needs no search.
                const bool search = !flag || flag->hadChildren || parent->ChildCount() != flag->added;
                TTreeNode* child = search ? tree.FindChild(parent, request.text) : nullptr;
                if (!child) {
                    child = tree.AddNode(parent, request.text, nkDirectory);
                    if (flag)
                        ++flag->added;
                }
                m_slots[size_t(request.result)] = child;
                break;
            }
            case Op::EnsureFile: {
                TTreeNode* parent = m_slots[size_t(request.node)];
                // A file that matches two masks is requested twice; the look-up keeps it from
                // being tagged twice.
                if (parent && !tree.FindChild(parent, request.text))
                    tree.AddNode(parent, request.text, nkFile);
                break;
            }
            }
        }
    } catch (...) {
        // An exception must not leave through the event loop, so it is kept here and Flush throws
        // it on the worker's thread.
        m_failed = true;
        m_failure = CurrentError();
    }
}

// ---------------------------------------------------------------------------
// Reading a directory

QString JoinPath(const QString& directory, const QString& name)
{
    // The root already ends in a slash: "/" and "usr" give "/usr", while "/usr" and "lib" give
    // "/usr/lib".
    if (directory.endsWith(QLatin1Char('/')))
        return directory + name;
    return directory + QLatin1Char('/') + name;
}

bool ListDirectory(const QString& directory, std::vector<TDirEntry>& entries, int* error, int* skipped)
{
    if (!ReadDirectory(directory, entries, error, skipped))
        return false;
    // Names that differ only in case are ordered by their exact text, so the order is the same on
    // every call: "b", "a", "A" become "A", "a", "b". TListingAhead sorts through this function
    // too and so meets the subfolders in the order the scans do.
    std::sort(entries.begin(), entries.end(), [](const TDirEntry& a, const TDirEntry& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return true;
}

// ---------------------------------------------------------------------------
// Scans

MaskThread::MaskThread(TCollectContext& ctx, TTreeRequests& requests, int nodeSlot, QString directory,
                       ScanPass pass)
    : m_ctx(ctx), m_requests(requests), m_node(nodeSlot), m_directory(std::move(directory)), m_pass(pass)
{
}

void MaskThread::Run()
{
    try {
        Scan();
    } catch (const TCollectFailure& failure) {
        ReportCollectFailure(m_ctx, failure.error, &m_requests);
    } catch (...) {
        ReportCollectFailure(m_ctx, CurrentError(), &m_requests);
    }
    // Reached after a failure or a cancel as well, since everything Scan throws is caught above.
    const int live = --LiveScans;
    Q_ASSERT(live >= 0);
    if (!m_ctx.parallel)
        return;
    try {
        m_requests.Status(ParallelText(live), true);
        // In concurrent mode the requests end with this job, so the scan's last finds must go out
        // now. Nested scans return before this and leave theirs in the batch they share.
        m_requests.Flush();
    } catch (const TCollectFailure& failure) {
        // No pending requests are passed, because it was their flush that failed.
        ReportCollectFailure(m_ctx, failure.error);
    } catch (...) {
        ReportCollectFailure(m_ctx, CurrentError());
    }
}

void MaskThread::Scan()
{
    if (m_ctx.Stopped())
        return;
    m_requests.Status(QStringLiteral("Parsing ") + m_directory, false);
    // Queued ahead of the pass's EnsureDirectory requests, so the flag describes the node as it
    // was before them.
    const int flag = m_pass == ScanPass::Directories ? m_requests.NoteChildren(m_node) : -1;

    std::vector<TDirEntry> entries;
    int error = 0;
    int skipped = 0;
    const auto listed = m_pass == ScanPass::Files ? m_ctx.listings.find(m_directory) : m_ctx.listings.end();
    TListingAhead::Listing ahead;
    // In nested mode the directory pass of a folder runs first and leaves its listing here. The
    // file pass takes it out again, so the folder is read once and the memory is freed.
    if (listed != m_ctx.listings.end()) {
        entries = std::move(listed->entries);
        skipped = listed->skipped;
        m_ctx.listings.erase(listed);
    } else {
        // Take returns false for a folder that is not on the reader's way; it is then listed here.
        // A listing error is thrown and ends the whole collection, while a skipped folder is only
        // noted.
        if (m_ctx.ahead && m_ctx.ahead->Take(m_directory, &ahead)) {
            entries = std::move(ahead.entries);
            skipped = ahead.skipped;
            if (ahead.error != 0)
                throw TCollectFailure{ahead.error};
        } else if (!ListDirectory(m_directory, entries, &error, &skipped)) {
            throw TCollectFailure{error};
        }
        if (m_pass == ScanPass::Directories && !m_ctx.parallel)
            m_ctx.listings.insert(m_directory, {entries, skipped});
    }
    // Both passes meet such a folder; it is told once.
    if (skipped != 0 && m_pass == ScanPass::Files)
        m_ctx.NoteSkipped(m_directory, skipped);

    static const TWildcardMask everything(QStringLiteral("*.*"));
    const TWildcardMask* masks = &everything;
    size_t maskCount = 1;
    // The directory pass ignores the user's masks: with "*.txt" a folder "docs" must still be
    // entered. With no masks at all the file pass tags nothing.
    if (m_pass == ScanPass::Files) {
        masks = m_ctx.masks.data();
        maskCount = m_ctx.masks.size();
    }

    // Concurrent mode: subdirectories wait for their nodes before their scans
    // can go to the pool.
    std::vector<std::pair<int, QString>> subdirectories;
    int count = 0;
    for (size_t m = 0; m < maskCount; ++m) {
        const TWildcardMask& mask = masks[m];
        for (const TDirEntry& entry : entries) {
            if (!mask.Matches(entry.name))
                continue;
            if (entry.isDirectory ? m_ctx.filter.SkipsFolder(entry.name) : m_ctx.filter.SkipsFile(entry.name))
                continue;
            ++count;
            if (m_ctx.Stopped())
                return;
            if (!entry.isDirectory) {
                if (m_pass == ScanPass::Files)
                    m_requests.EnsureFile(m_node, entry.name);
                if (m_ctx.parallel && (count > 500 || LiveScans == 1))
                    m_requests.Status(ParallelText(LiveScans) + QLatin1String("\r\n") + entry.name, true);
            } else if (m_pass == ScanPass::Directories) {
                // The child may still be only a slot number. Nested scans queue their requests
                // against it, so a whole branch can travel in one batch.
                const int child = m_requests.EnsureDirectory(m_node, entry.name, flag);
                QString path = JoinPath(m_directory, entry.name);
                if (m_ctx.parallel) {
                    subdirectories.emplace_back(child, std::move(path));
                } else {
                    StartScan(m_ctx, m_requests, child, path, ScanPass::Directories);
                    m_requests.Status(QStringLiteral("Parsing ") + path, false);
                    StartScan(m_ctx, m_requests, child, path, ScanPass::Files);
                }
            }
            m_requests.FlushIfDue();
        }
    }
    // Started after the loop so that the first StartScan flushes the remaining folder requests
    // together; the others then find their nodes resolved. This job still counts as outstanding,
    // so the queue cannot look finished in between.
    for (const auto& [child, path] : subdirectories) {
        StartScan(m_ctx, m_requests, child, path, ScanPass::Directories);
        m_requests.Status(QStringLiteral("Parsing ") + path, false);
        StartScan(m_ctx, m_requests, child, path, ScanPass::Files);
    }
}

void StartScan(TCollectContext& ctx, TTreeRequests& requests, int nodeSlot, const QString& directory,
               ScanPass pass)
{
    if (ctx.Stopped())
        return;
    // Raised before the push, because a runner may finish the scan and lower the count before Push
    // returns.
    ++LiveScans;
    if (!ctx.parallel) {
        // Nested on this thread: the whole collection runs depth first.
        MaskThread(ctx, requests, nodeSlot, directory, pass).Run();
        return;
    }
    try {
        // A job carries a node pointer, as slot numbers mean nothing to another runner's requests.
        // The node therefore has to exist before the push.
        if (!requests.Resolved(nodeSlot))
            requests.Flush();
        TTreeNode* node = requests.Node(nodeSlot);
        if (!node) { // dropped by a cancel
            --LiveScans;
            return;
        }
        Q_ASSERT(ctx.queue);
        ctx.queue->Push({node, directory, pass});
    } catch (...) {
        // The scan was not queued, so no Run will lower the count for it.
        --LiveScans;
        throw;
    }
}

// ---------------------------------------------------------------------------
// The work list of the concurrent mode

void TScanQueue::Push(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Counts jobs waiting and jobs running; Pop leaves it alone and Done lowers it.
        ++m_outstanding;
    }
    m_changed.notify_one();
}

bool TScanQueue::Pop(Job& job)
{
    std::unique_lock lock(m_mutex);
    // An empty list is not the end while a scan is running, since that scan may push its
    // subfolders. Runners leave only when nothing is outstanding.
    m_changed.wait(lock, [this] { return !m_jobs.empty() || m_outstanding == 0; });
    if (m_jobs.empty())
        return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

void TScanQueue::Done()
{
    bool finished;
    {
        std::lock_guard lock(m_mutex);
        Q_ASSERT(m_outstanding > 0);
        finished = --m_outstanding == 0;
    }
    // At zero both the idle runners and the thread in WaitUntilFinished have to wake.
    if (finished)
        m_changed.notify_all();
}

void TScanQueue::Hold()
{
    std::lock_guard lock(m_mutex);
    // Stands for a job that is not in the list. Without it, runners started before the first push
    // would see zero outstanding and leave at once.
    ++m_outstanding;
}

void TScanQueue::WaitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    // The hold has to be given back before this, or the count never reaches zero.
    m_changed.wait(lock, [this] { return m_outstanding == 0; });
}

} // namespace tess
