#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// A control of the program whose items can be dropped on the tagged files
// tree: the folder tree (its current folder) and the file list (its selected
// entries). A Qt drag started by such a control is recognised by its source
// object, so the control's class inherits this interface beside its widget
// class. Other sources (the file flags combo of a wildcard select) only name
// themselves in the log.
class TDropSource {
public:
    enum class Kind {
        FolderTree, // the shell folder tree: its current directory is dropped
        FileList,   // the file list: its selected entries are dropped
        Other,
    };

    virtual ~TDropSource() = default;

    virtual Kind DropKind() const = 0;
    // The control's class, for the log line that opens a drop ("TShellView",
    // "TPicFileListBox", "TFilterComboBox").
    virtual QString DropClassName() const = 0;
    // The directory shown: the folder tree's selected folder, the file
    // list's directory.
    virtual QString DropDirectory() const = 0;
    // The selected entries as bare names, in list order; the folder tree
    // gives none.
    virtual QStringList DropNames() const = 0;
};

// The control whose entries are the masks of a drop (the file flags combo
// box). The tree asks it once per drop.
class TMaskSource {
public:
    virtual ~TMaskSource() = default;
    // Every entry's mask followed by ";", in list order; empty when there
    // is none. The control shows no change while it is asked.
    virtual QString DropMasks() = 0;
};

} // namespace tess
