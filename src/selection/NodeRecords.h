#pragma once

#include "formats/NodeRecords.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tess {

class Host;
class TLog;
class TTagTree;
class TTreeNode;
class WaitIndicator;
struct RunFlags;
struct TCurrentFiles;

// What the readers, the writer and the commands of selection tree files work
// with. The main window owns every part; the full state container passes
// its own. Only the commands use files; only full state loads have a wait.
struct TTreeFileContext {
    TTagTree& tree;
    Host& host;
    RunFlags& flags;
    TLog* log = nullptr;              // none: nothing is logged
    TCurrentFiles* files = nullptr;   // the remembered names
    WaitIndicator* wait = nullptr;    // shown during a full state load
    bool logEverything = false;       // the `everything` log option
    QString* treeDirectory = nullptr; // remembers the folder of the file loaded or saved
};

// The layout the list of first and its following siblings needs: 182 when
// a name or a target holds the separator byte, else 172.
TRecordLayout RecordLayoutFor(const TTagTree& tree, const TTreeNode* first);

// Writes the node record list in the layout for first and its following
// siblings (each with its subtree), first at depth; the placeholder ends a
// chain. Records go out in large blocks; the first failed write stops the
// list, is reported to the user and closes the file. Returns success.
bool WriteNodeRecords(QIODevice& file, const QString& fileName, const TTagTree& tree,
                      const TTreeNode* first, int depth, Host& host,
                      TRecordLayout layout = TRecordLayout::Separated172);

// Reads a node record list of layout 172 or 182 into the tree, which it
// empties first. The file stands at the first record's depth (just past its leading
// separator). Records with an unreadable depth add no node; a refused name
// (IsSafeNodeName) or a node deeper than kMaxNodeDepth is not added, nor are
// the records below it. Stops when abort loading is set. Kinds and glyphs
// are given in every case. Returns false when the read failed or was aborted.
bool ReadNodeRecords172(QIODevice& file, TTreeFileContext& context,
                        TRecordLayout layout = TRecordLayout::Separated172);

// Reads a node record list of layout 152 (depth, separator, name, separator)
// into the tree. Reading starts two bytes before the file's position, as the
// readers that call it expect. fileName names the file being read in the
// failure report; fullState chooses the wording of the invalid-list message.
// While a drop runs on the tree, asks whether to stop it. Returns success;
// on failure or abort the tree is unchanged.
bool ReadNodeRecords152(QIODevice& file, const QString& fileName, bool fullState,
                        TTreeFileContext& context);

} // namespace tess
