#include "selection/Collector.h"

#include "selection/ListingAhead.h"
#include "selection/TagTree.h"
#include "system/PathStatus.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace tess {

namespace {

// The absolute form of a path with "." and ".." resolved and no trailing
// "/" (except for the root).
QString CleanPath(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

bool IsBareName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/'));
}

// A pool runner of the concurrent mode: takes scans until none is left.
void RunScanJobs(TCollectContext& ctx)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MaskThread"));
    TScanQueue::Job job;
    while (ctx.queue->Pop(job)) {
        try {
            TTreeRequests requests(ctx);
            const int slot = requests.Known(job.node);
            MaskThread(ctx, requests, slot, job.directory, job.pass).Run();
        } catch (...) {
            // Only the set-up above can fail here (Run catches its own):
            // the scan never ran, so its count is lowered here.
            --LiveScans;
            ReportCollectFailure(ctx, errno ? errno : ENOMEM);
        }
        ctx.queue->Done();
    }
}

} // namespace

void Collect(TTagTree& tree, Host* host, const TCollectOptions& options, const std::optional<QStringList>& names,
             const QString& masks, const QString& base)
{
    if (options.parallel)
        tree.SetStatus(QLatin1String(kParallelizingText), true);
    tree.idle = false;
    auto* thread = new AdderThread(tree, host, options, names, masks, base);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

AdderThread::AdderThread(TTagTree& tree, Host* host, const TCollectOptions& options,
                         std::optional<QStringList> names, const QString& masks, QString base, QObject* parent)
    : QThread(parent), m_options(options), m_names(std::move(names)), m_base(std::move(base))
{
    setObjectName(QStringLiteral("AdderThread"));
    m_ctx.tree = &tree;
    m_ctx.host = host;
    m_ctx.parallel = options.parallel;
    m_ctx.filter = options.filter;
    for (const QString& mask : SplitMasks(masks))
        m_ctx.masks.emplace_back(mask);
}

void AdderThread::run()
{
    TTreeRequests requests(m_ctx);
    TScanQueue queue;
    QThreadPool pool;
    if (m_ctx.parallel) {
        m_ctx.queue = &queue;
        queue.Hold(); // runners wait for scans until the collector is done adding
        const int runners = std::clamp(QThread::idealThreadCount(), 2, 8);
        pool.setMaxThreadCount(runners);
        for (int i = 0; i < runners; ++i)
            pool.start([this] { RunScanJobs(m_ctx); });
    }

    try {
        if (m_names)
            CollectNames(requests);
        else
            CollectDirectory(requests, CleanPath(m_base));
        requests.Flush();
    } catch (const TCollectFailure& failure) {
        ReportCollectFailure(m_ctx, failure.error, &requests);
    } catch (...) {
        ReportCollectFailure(m_ctx, errno ? errno : ENOMEM, &requests);
    }

    if (m_ctx.parallel) {
        queue.Release();
        queue.WaitUntilFinished();
        pool.waitForDone();
        m_ctx.queue = nullptr;
    }
    Finish();
}

int AdderThread::EnsureBase(TTreeRequests& requests, const QString& path)
{
    // One drive, the root; the directory chain is the path's components.
    int node = requests.EnsureDrive(QStringLiteral("/"));
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        node = requests.EnsureDirectory(node, part);
    return node;
}

void AdderThread::CollectDirectory(TTreeRequests& requests, const QString& path)
{
    const int node = EnsureBase(requests, path);
    if (m_options.recurse) {
        // Nested on this thread, the scans find their folders listed ahead.
        std::optional<TListingAhead> ahead;
        if (!m_ctx.parallel) {
            ahead.emplace(path, m_ctx.filter);
            m_ctx.ahead = &*ahead;
        }
        const struct Done {
            TCollectContext& ctx;
            ~Done() { ctx.ahead = nullptr; }
        } done{m_ctx};
        StartScan(m_ctx, requests, node, path, ScanPass::Directories);
    }
    requests.Status(QStringLiteral("Parsing ") + path, false);
    StartScan(m_ctx, requests, node, path, ScanPass::Files);
}

void AdderThread::CollectNames(TTreeRequests& requests)
{
    const QString base = CleanPath(m_base);
    const int baseNode = EnsureBase(requests, base);
    for (const QString& name : *m_names) {
        const QString path = CleanPath(JoinPath(base, name));
        if (IsDirectory(path)) {
            CollectDirectory(requests, path);
        } else if (IsBareName(name)) {
            // Named files are tagged as named: no mask, no existence test.
            requests.EnsureFile(baseNode, name);
        } else {
            // A name that is a path of its own ("sub/a.txt") goes where the
            // path leads; a node name never holds a "/".
            const QFileInfo info(path);
            if (IsBareName(info.fileName()))
                requests.EnsureFile(EnsureBase(requests, info.path()), info.fileName());
        }
        requests.FlushIfDue();
    }
}

void AdderThread::Finish()
{
    TTagTree& tree = *m_ctx.tree;
    int failure = 0;
    RunOnTreeThread(tree, [&] {
        try {
            for (const auto& [path, error] : m_ctx.skipped)
                tree.NoteSkippedFolder(path, error);
            tree.SetStatus(QStringLiteral("Cleaning up..."), m_ctx.parallel);
            RemoveEmptyFolders(tree, tree.FirstNode());
            if (m_options.sorted) {
                tree.SetStatus(QStringLiteral("Sorting..."), true);
                tree.SortTree();
            }
        } catch (...) {
            failure = errno ? errno : ENOMEM;
        }
    });
    if (failure)
        ReportCollectFailure(m_ctx, failure);
    // The very last step: the drop's wait ends here.
    RunOnTreeThread(tree, [&tree] { tree.idle = true; });
}

void RemoveEmptyFolders(TTagTree& tree, TTreeNode* first)
{
    TTreeNode* next = nullptr;
    for (TTreeNode* node = first; node; node = next) {
        next = tree.NextSibling(node); // before the node may go
        if (!node->HasData() || node->Kind() == nkFile)
            continue;
        if (node->HasChildren())
            RemoveEmptyFolders(tree, node->FirstChild());
        if (!node->HasChildren())
            tree.RemoveNode(node);
    }
}

} // namespace tess
