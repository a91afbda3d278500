#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tess {

class TDropSource;

// What the main window asks of the shell folder tree and the file list,
// which sit in the two left panes of the upper part. The window works
// without them: the commands that take the current folder are then off.
class TFolderPanes {
public:
    virtual ~TFolderPanes() = default;

    // The two controls, for the left panes.
    virtual QWidget* FolderTreeWidget() = 0;
    virtual QWidget* FileListWidget() = 0;

    // The folder tree as the source of a drop of its current folder.
    virtual TDropSource* FolderTree() = 0;
    // The folder the file list shows, and a new folder for the folder tree
    // (the file list follows it).
    virtual QString FileListDirectory() const = 0;
    virtual void SetFolderTreeDirectory(const QString& directory) = 0;
    // The folder tree's folder, kept as the start folder of the next run.
    virtual QString FolderTreeDirectory() const = 0;

    // The file list's mask (the selected file flag); false when it could
    // not take it.
    virtual bool SetFileListMask(const QString& mask) = 0;
    // Reads the folder tree's open folders and the file list's folder again.
    virtual void RefreshFileList() = 0;
    // The `show glyphs` option.
    virtual void SetShowGlyphs(bool show) = 0;
    // Moves the folder tree to a folder and, once the file list shows it,
    // selects the entry of that name there.
    virtual void ShowFileInList(const QString& directory, const QString& name) = 0;
    // What opens a file the user opens in the file list.
    virtual void SetFileOpener(std::function<void(const QString&)> open) = 0;
    // Shows the properties of the folder tree's folder.
    virtual void ShowFolderProperties() = 0;
};

} // namespace tess
