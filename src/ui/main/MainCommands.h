#pragma once

namespace tess {

class TAppCommands;
class TContainerCommands;
class TFileFlagCommands;
class TOptionsCommands;
class TRowOptionCommands;
class TRunCommands;
class TStatisticsCommands;
class TTreeCommands;

// The handlers behind the buttons, menu items and shortcuts of the main
// window, grouped by what they act on. The window makes each group with the
// parts it needs, owns them, and wires their controls (MainWiring.cpp).
struct TMainCommands {
    TRunCommands* run{};
    TContainerCommands* containers{};
    TTreeCommands* tree{};
    TFileFlagCommands* fileFlags{};
    TStatisticsCommands* statistics{};
    TRowOptionCommands* rows{};
    TAppCommands* app{};
    TOptionsCommands* options{};
};

} // namespace tess
