#include "cli/Session.h"

#include "selection/Collector.h"
#include "system/InterruptSignal.h"
#include "system/PathStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tess {

TOptions Session::StoredOptions()
{
    TOptions options;
    ReadOptions(options);
    return options;
}

Session::Session(const TOptions& options)
{
    work.options = options;
    // It runs as the started desktop program: a load or a save tells what
    // went wrong (the program tells it only once its window is up).
    work.flags.started = true;
    work.ApplyOptions();
    work.table.ClearTable();
}

TContainerContext Session::ContainerContext()
{
    return work.ContainerContext();
}

TTreeFileContext Session::TreeContext()
{
    return work.TreeFileContext();
}

namespace {

// The nodes of the path's chain that the tree holds, from the drive down.
QList<TTreeNode*> ChainOf(const TTagTree& tree, const QString& path)
{
    QList<TTreeNode*> chain;
    TTreeNode* node = tree.FindChild(nullptr, QStringLiteral("/"));
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!node)
            break;
        chain.append(node);
        node = tree.FindChild(node, part);
    }
    if (node)
        chain.append(node);
    return chain;
}

} // namespace

void Session::CollectPaths(const QStringList& paths, const QString& masks, bool recurse)
{
    TTagTree& tree = work.tree;
    const TCollectOptions options = work.CollectOptions(recurse);
    tree.cancel = false;
    for (qsizetype i = 0; i < paths.size() && !tree.cancel; ++i) {
        const QFileInfo info(paths[i]);
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        const qsizetype known = ChainOf(tree, path).size();
        if (IsDirectory(path)) {
            Collect(tree, &host, options, std::nullopt, masks, path);
        } else {
            Collect(tree, &host, options, QStringList{info.fileName()}, masks, info.absolutePath());
        }
        while (!tree.idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The tree puts a new folder before its siblings: the first node this
        // path added goes behind them instead, so that what is named comes
        // in the order named. A path named again keeps its first place.
        const QList<TTreeNode*> chain = ChainOf(tree, path);
        if (!options.sorted && chain.size() > known && known > 0)
            tree.MoveToEnd(chain[known]);
    }
}

void Session::InterruptOnSignal()
{
    // The tree's flag stops a drop still being collected. Cancel is raised
    // first: rows that see the interrupt stop, and the file they were in
    // must then be seen as cancelled, not written half replaced.
    m_watch.reset();
    m_watch = std::make_unique<TInterruptWatch>(std::initializer_list<std::atomic<bool>*>{
        &work.flags.cancelRequested, &work.flags.interruptRequested, &work.tree.cancel});
}

} // namespace tess
