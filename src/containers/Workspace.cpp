/*
 * Connects the parts of the work in progress and makes the contexts commands act through. These
 * point into the workspace, so they must not outlive it.
 */
#include "containers/Workspace.h"

#include "containers/OptionValues.h"

namespace tess {

// The log is built from flags, which must stay declared before it in the class.
TWorkspace::TWorkspace(Host& host) : host(host), log(host, flags)
{
    tree.SetLog(&log);
}

TWorkspace::~TWorkspace()
{
    // Done here because the members are destroyed only after this body has run.
    table.SetView(nullptr);
    log.Close();
}

void TWorkspace::ApplyOptions()
{
    tree.SetOptions(TreeOptionsOf(options));
}

TContainerContext TWorkspace::ContainerContext(TContainerUi* ui)
{
    TContainerContext context{table, tree, host, flags, files, &log, ui, nullptr};
    context.logEverything = options.Log.everything;
    context.logInterface = options.Log.interfaceEvents;
    // Passed by address, so that a directory remembered through the context ends up in the
    // options.
    context.containerDirectory = &options.Hidden.containerDirectory;
    return context;
}

TTreeFileContext TWorkspace::TreeFileContext()
{
    TTreeFileContext context{tree, host, flags, &log, &files, nullptr};
    context.logEverything = options.Log.everything;
    context.treeDirectory = &options.Hidden.treeDirectory;
    return context;
}

TOperationOptions TWorkspace::OperationOptions() const
{
    TOperationOptions values = OperationOptionsOf(options);
    values.tableName = files.gridContainer.isEmpty() ? files.fullContainer : files.gridContainer;
    return values;
}

TCollectOptions TWorkspace::CollectOptions(bool recurse) const
{
    return CollectOptionsOf(options, recurse);
}

} // namespace tess
