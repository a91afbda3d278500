#pragma once

namespace tess {

class TFolderPanes;
class TGridCommands;

// The parts that plug into the main window's panes, each missing until it
// is plugged in; the commands that need one are off without it.
struct TPaneParts {
    TGridCommands* grid{};
    TFolderPanes* folders{};
};

} // namespace tess
