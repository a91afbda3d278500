#pragma once

#include <QString>

namespace tess {

class Host;
class TLog;
class TReplTable;
class TTagTree;
class WaitIndicator;
struct RunFlags;
struct TCurrentFiles;

// The file dialogs of the main window that remember the last container name.
enum class TContainerDialog {
    OpenDialog1, // load a container
    SaveDialog1, // save a replacement container
    SaveDialog3, // save a full state container
};

// What the container commands need of the main window besides the table and
// the tree. Every hook has a harmless default, so a front end without these
// windows (the command-line tool, tests) implements only what it has.
class TContainerUi {
public:
    virtual ~TContainerUi() = default;
    // The dialog proposes this name next time.
    virtual void SetDialogFileName(TContainerDialog, const QString&) {}
    // The directory the file list shows, and a refresh of it.
    virtual QString FileListDirectory() const { return {}; }
    virtual void RefreshFileList() {}
    // The current directory of the shell folder tree.
    virtual QString ShellDirectory() const { return {}; }
    // Enables the tree commands by the tree's contents.
    virtual void UpdateTreeCommands() {}
    // Adds a loaded container to the platform's recently used documents.
    virtual void AddRecentDocument(const QString&) {}
};

// Everything a container command or reader works with; the main window owns
// every part. wait is set by the commands while their wait window runs.
struct TContainerContext {
    TReplTable& table;
    TTagTree& tree;
    Host& host;
    RunFlags& flags;
    TCurrentFiles& files;
    TLog* log = nullptr;        // none: nothing is logged
    TContainerUi* ui = nullptr; // none: no windows to update
    WaitIndicator* wait = nullptr;
    bool logEverything = false;            // the `everything` log option
    bool logInterface = false;             // the `interface` log option
    QString* containerDirectory = nullptr; // remembers the folder of the container loaded or saved
};

} // namespace tess
