#pragma once

#include "containers/ContainerContext.h"
#include "engine/OperationOptions.h"
#include "engine/ReplTable.h"
#include "log/Log.h"
#include "selection/FileFlags.h"
#include "selection/NodeRecords.h"
#include "selection/TagTree.h"
#include "selection/TreeOptions.h"
#include "settings/Options.h"
#include "system/CurrentFiles.h"
#include "system/RunFlags.h"

namespace tess {

class Host;

// The work in progress that both front ends share: the replacements table,
// the tagged files tree, the log, the run and file flags, the names of the
// files the state came from, and the options record they all follow. Views
// observe these parts; commands act on them through the contexts it makes.
class TWorkspace {
public:
    explicit TWorkspace(Host& host);
    ~TWorkspace();
    TWorkspace(const TWorkspace&) = delete;
    TWorkspace& operator=(const TWorkspace&) = delete;

    Host& host;
    RunFlags flags;
    TOptions options;
    TReplTable table;
    TTagTree tree;
    TFileFlags fileFlags;
    TCurrentFiles files;
    TLog log;

    // After the options changed: the long-lived parts take what they read.
    void ApplyOptions();

    // What a container or selection tree command works with; ui: the
    // windows to update, none on the command line.
    TContainerContext ContainerContext(TContainerUi* ui = nullptr);
    TTreeFileContext TreeFileContext();

    TOperationOptions OperationOptions() const;
    TCollectOptions CollectOptions(bool recurse) const;
};

} // namespace tess
