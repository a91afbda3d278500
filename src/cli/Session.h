#pragma once

#include "cli/TerminalHost.h"
#include "containers/Workspace.h"
#include "system/InterruptSignal.h"

#include <QStringList>

#include <memory>

namespace tess {

// What one run of the command-line tool works with: the same workspace as
// the desktop program, on a terminal host, with the options given (the
// defaults when none are).
class Session {
public:
    explicit Session(const TOptions& options = TOptions{});

    // The desktop program's stored options, read and never written: they
    // are the defaults the flags of a command change.
    static TOptions StoredOptions();

    TerminalHost host;
    TWorkspace work{host};

    TContainerContext ContainerContext();
    TTreeFileContext TreeContext();

    // Tags the paths in the order given (a script's order is its meaning;
    // a drop in the desktop goes its own way): a directory with its files
    // matching the masks (";"-separated), a file by its name. Waits until
    // the collectors are done.
    void CollectPaths(const QStringList& paths, const QString& masks, bool recurse);

    // From here until the session ends, Ctrl+C, a request to terminate or
    // a hang-up cancel the work: the file at hand is left as it was and the
    // run stops.
    void InterruptOnSignal();

private:
    // Ends before the flags it points at.
    std::unique_ptr<TInterruptWatch> m_watch;
};

} // namespace tess
