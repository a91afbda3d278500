#include "cli/Session.h"

#include "selection/Collector.h"
#include "system/InterruptSignal.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tess {

Session::Session()
{
    table.ClearTable();
}

TContainerContext Session::ContainerContext()
{
    return TContainerContext{table, tree, host, flags, files, &log, nullptr, nullptr};
}

TTreeFileContext Session::TreeContext()
{
    return TTreeFileContext{tree, host, flags, &log, &files, nullptr};
}

void Session::CollectPaths(const QStringList& paths, const QString& masks, bool recurse)
{
    tree.cancel = false;
    for (qsizetype i = paths.size() - 1; i >= 0 && !tree.cancel; --i) {
        const QFileInfo info(paths[i]);
        const QString path = info.absoluteFilePath();
        if (info.isDir()) {
            Collect(tree, &host, recurse, std::nullopt, masks, path);
        } else {
            Collect(tree, &host, recurse, QStringList{info.fileName()}, masks, info.absolutePath());
        }
        while (!tree.idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void Session::InterruptOnSignal()
{
    // The tree's flag stops a drop still being collected.
    RaiseFlagsOnInterrupt(&flags.interruptRequested, &tree.cancel);
}

} // namespace tess
