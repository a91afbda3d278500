#include "cli/Session.h"

#include "selection/Collector.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <csignal>

namespace tess {

namespace {

std::atomic<bool>* g_interrupt = nullptr;
TTagTree* g_tree = nullptr;

extern "C" void OnInterrupt(int)
{
    // Both are lock-free atomics: safe in a signal handler.
    if (g_interrupt)
        g_interrupt->store(true);
    if (g_tree)
        g_tree->cancel.store(true);
}

} // namespace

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
    g_interrupt = &flags.interruptRequested;
    g_tree = &tree;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

} // namespace tess
