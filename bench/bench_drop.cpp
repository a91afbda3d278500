// Time to idle of a drop of a generated folder on the tagged files tree, with
// an observer that does a little work per node as a view would. Run on demand:
//   build/bench/bench_drop [files] [directories] [default|sorted|parallel ...]
// The folder (100,000 empty files in 5,000 directories by default) is made in
// a temporary directory and removed at the end. Prints, per mode, the time
// from Collect to idle, the longest time the event loop was held up and the
// memory the tree takes per node.
#include "settings/Options.h"
#include "selection/Collector.h"
#include "selection/TagTree.h"
#include "selection/TreeObserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

using namespace tess;

namespace {

// What a model over the tree does per insertion: find the parent's position,
// keep a little per-node bookkeeping, remember the status text.
class BenchObserver : public TTreeObserver {
public:
    explicit BenchObserver(TTagTree& tree) : m_tree(tree) { tree.SetObserver(this); }
    ~BenchObserver() override { m_tree.SetObserver(nullptr); }

    void NodeAboutToBeInserted(TTreeNode* parent, int row) override
    {
        int depth = 0;
        for (const TTreeNode* node = parent; node; node = node->Parent())
            depth += node->Row() + 1;
        m_checksum += size_t(depth + row);
        m_parent = parent;
        m_row = row;
    }
    void NodeInserted() override
    {
        const TTreeNode* node = m_parent ? m_parent->Child(m_row) : m_tree.TopLevel(m_row);
        m_checksum += qHash(node->Text());
        ++inserted;
    }
    void NodeAboutToBeRemoved(TTreeNode*, int) override {}
    void NodeRemoved() override {}
    void LayoutAboutToChange() override {}
    void LayoutChanged() override {}
    void NodeChanged(TTreeNode*) override {}
    void ExpansionChanged(TTreeNode*) override {}
    void NodeSelected(TTreeNode*) override {}
    void StatusText(const QString& text, bool) override
    {
        m_status = text;
        ++statusTexts;
    }

    qint64 inserted = 0;
    qint64 statusTexts = 0;

private:
    TTagTree& m_tree;
    TTreeNode* m_parent = nullptr;
    int m_row = 0;
    size_t m_checksum = 0;
    QString m_status;
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

long ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Groups of directories, each holding the rest as subdirectories; files
// spread evenly over all directories.
bool Generate(const QString& root, int files, int directories)
{
    const int groups = std::max(1, int(std::lround(std::sqrt(double(directories)))));
    QStringList dirs;
    for (int d = 0; d < directories; ++d) {
        const int group = d % groups;
        const QString groupDir = root + QStringLiteral("/group%1").arg(group, 3, 10, QLatin1Char('0'));
        dirs << (d < groups ? groupDir : groupDir + QStringLiteral("/sub%1").arg(d / groups, 4, 10, QLatin1Char('0')));
    }
    for (const QString& dir : dirs) {
        if (!QDir().mkpath(dir))
            return false;
    }
    for (int f = 0; f < files; ++f) {
        const QByteArray path = QFile::encodeName(dirs[f % directories]
                                                  + QStringLiteral("/file%1.txt").arg(f, 6, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

void RunDrop(const QString& root, const QString& mode)
{
    TCollectOptions options;
    options.parallel = mode == QLatin1String("parallel");
    options.sorted = mode == QLatin1String("sorted");

    malloc_trim(0);
    const size_t heapBefore = HeapInUse();
    const long rssBefore = ResidentBytes();
    auto tree = std::make_unique<TTagTree>();
    tree->SetOptions({options.parallel, false});
    BenchObserver observer(*tree);

    // The event loop's longest gap: how long the tree's thread was held up.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    Collect(*tree, nullptr, options, std::nullopt, QStringLiteral("*.*"), root);
    while (!tree->idle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 elapsed = clock.elapsed();
    ticker.stop();

    const int nodes = tree->NodeCount();
    const size_t heapAfter = HeapInUse();
    const long rssAfter = ResidentBytes();
    std::printf("%-8s %7.3f s to idle  %7d nodes (%d files)  longest hold-up %4lld ms  "
                "heap %5.0f B/node  resident %5.0f B/node  %lld status texts\n",
                qPrintable(mode), elapsed / 1000.0, nodes, tree->CountFiles(), longestGap,
                double(heapAfter - heapBefore) / nodes, double(rssAfter - rssBefore) / nodes,
                observer.statusTexts);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int files = 100000;
    int directories = 5000;
    if (!args.isEmpty() && args.first().toInt() > 0)
        files = args.takeFirst().toInt();
    if (!args.isEmpty() && args.first().toInt() > 0)
        directories = args.takeFirst().toInt();
    if (args.isEmpty())
        args = QStringList{"default", "sorted", "parallel"};

    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    const QString root = temp.path() + QStringLiteral("/drop");
    QElapsedTimer clock;
    clock.start();
    if (!Generate(root, files, directories)) {
        std::fprintf(stderr, "cannot generate the folder in %s\n", qPrintable(root));
        return 1;
    }
    std::printf("generated %d files in %d directories in %.1f s (%s)\n", files, directories,
                clock.elapsed() / 1000.0, qPrintable(root));
    for (const QString& mode : args)
        RunDrop(root, mode);
    return 0;
}
