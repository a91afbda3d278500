#include "cli/Session.h"

#include "selection/Collector.h"
#include "system/InterruptSignal.h"

#include <QCoreApplication>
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

void Session::CollectPaths(const QStringList& paths, const QString& masks, bool recurse)
{
    TTagTree& tree = work.tree;
    const TCollectOptions options = work.CollectOptions(recurse);
    tree.cancel = false;
    for (qsizetype i = paths.size() - 1; i >= 0 && !tree.cancel; --i) {
        const QFileInfo info(paths[i]);
        const QString path = info.absoluteFilePath();
        if (info.isDir()) {
            Collect(tree, &host, options, std::nullopt, masks, path);
        } else {
            Collect(tree, &host, options, QStringList{info.fileName()}, masks, info.absolutePath());
        }
        while (!tree.idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void Session::InterruptOnSignal()
{
    // The tree's flag stops a drop still being collected.
    RaiseFlagsOnInterrupt(&work.flags.interruptRequested, &work.tree.cancel);
}

} // namespace tess
