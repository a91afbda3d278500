#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace tess {

// One item of the folder tree: the desktop, the computer, a volume or a
// folder; or the empty placeholder child that gives an unread folder its
// expand button. Owned by its parent; UI thread only.
struct TShellItem {
    enum class Kind : quint8 { Desktop,
                               Computer,
                               Volume,
                               Folder,
                               Placeholder };

    Kind kind = Kind::Folder;
    quint64 id = 0;       // stays unique for the life of the model
    QString displayName;  // the node's text
    QString inFolderName; // the name within the parent folder
    QString parsingName;  // the full path; empty outside the file system
    int image = 0;
    int selectedImage = 0;
    bool populating = false; // a read of the children is under way
    bool seen = false;       // used while the children are read again

    TShellItem* parent = nullptr;
    int row = 0; // index among the siblings, kept by the model
    std::vector<std::unique_ptr<TShellItem>> children;

    int Row() const { return row; }
    bool HasPlaceholder() const { return !children.empty() && children.front()->kind == Kind::Placeholder; }
    bool InFileSystem() const { return !parsingName.isEmpty(); }
};

// A folder found while reading a folder: the in-folder name and the path.
struct TFolderEntry {
    QString name;
    QString path;
};

} // namespace tess
