#pragma once

#include "cli/TerminalHost.h"
#include "containers/ContainerContext.h"
#include "engine/ReplTable.h"
#include "log/Log.h"
#include "selection/NodeRecords.h"
#include "selection/TagTree.h"
#include "system/CurrentFiles.h"
#include "system/RunFlags.h"

#include <QStringList>

namespace tess {

// What one run of the command-line tool works with: the same table, tree,
// flags, names and log as the desktop program, on a terminal host.
class Session {
public:
    Session();

    TerminalHost host;
    RunFlags flags;
    TReplTable table;
    TTagTree tree;
    TCurrentFiles files;
    TLog log{host, flags};

    TContainerContext ContainerContext();
    TTreeFileContext TreeContext();

    // Tags the paths as a drop from a file manager would: the last one first,
    // a directory with its files matching the masks (";"-separated), a file
    // by its name. Waits until the collectors are done.
    void CollectPaths(const QStringList& paths, const QString& masks, bool recurse);

    // Ctrl+C asks the running operation to stop after the current file.
    void InterruptOnSignal();
};

} // namespace tess
