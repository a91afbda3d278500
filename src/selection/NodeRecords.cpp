/*
 * Saves the tree of tagged names as a flat run of records and loads it back. The writer goes depth
 * first and gives each record its depth; the reader rebuilds parents and children from these
 * depths and the order alone. RecordLayoutFor looks through the nodes beforehand to choose the
 * layout that WriteNodeRecords is given. The other loader takes its list as text lines and reads
 * it whole before it touches the tree.
 */
#include "selection/NodeRecords.h"

#include "formats/ContainerFields.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "selection/TextTree.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFile>
#include <QIODevice>

namespace tess {

namespace {

// A node comes before its children, and these before its next sibling: a with child b, followed by
// c, gives the depths 0, 1, 0. A placeholder ends its chain and isn't written. The first failed
// Add stops the walk at every level.
bool WriteChain(TNodeRecordWriter& writer, const TTagTree& tree, const TTreeNode* first, int depth)
{
    for (const TTreeNode* node = first; node; node = tree.NextSibling(node)) {
        if (tree.IsPlaceholder(node))
            break;
        if (!writer.Add(depth, EncodeFileName(node->Name()), EncodeFileName(node->Data()->Redirect)))
            return false;
        if (node->HasChildren() && !WriteChain(writer, tree, node->FirstChild(), depth + 1))
            return false;
    }
    return true;
}

// Takes the same path as WriteChain and stops at placeholders too, so a layout is chosen by the
// nodes that will be written.
template <typename Visit>
bool AnyNode(const TTagTree& tree, const TTreeNode* first, Visit visit)
{
    for (const TTreeNode* node = first; node; node = tree.NextSibling(node)) {
        if (tree.IsPlaceholder(node))
            break;
        if (visit(node) || (node->HasChildren() && AnyNode(tree, node->FirstChild(), visit)))
            return true;
    }
    return false;
}

void LogEverything(TTreeFileContext& context, const QByteArray& text)
{
    if (context.log)
        context.log->WriteEvent(text, context.logEverything);
}

} // namespace

// A single name or redirect that needs the counted layout switches the whole file to it. The names
// are tested in their encoded form, the one that is written.
TRecordLayout RecordLayoutFor(const TTagTree& tree, const TTreeNode* first)
{
    const bool counted = AnyNode(tree, first, [](const TTreeNode* node) {
        return NeedsCountedLayout(EncodeFileName(node->Name()), EncodeFileName(node->Data()->Redirect));
    });
    return counted ? TRecordLayout::Counted182 : TRecordLayout::Separated172;
}

bool WriteNodeRecords(QIODevice& file, const QString& fileName, const TTagTree& tree,
                      const TTreeNode* first, int depth, Host& host, TRecordLayout layout)
{
    TNodeRecordWriter writer(file, layout);
    // Finish has to succeed as well before the file counts as written. The file is closed here on
    // failure only; after success it stays open for the caller.
    if (WriteChain(writer, tree, first, depth) && writer.Finish())
        return true;
    host.ShowMsg(QStringLiteral("Error writing to ") + fileName,
                 QStringLiteral("Tessarin-32 has reported a system error while writing to a file."),
                 mkError, mbOK, SysErrorText(writer.Error()));
    file.close();
    return false;
}

// The tree is cleared before the first record is read, so an aborted or failed load leaves the
// nodes added up to then.
bool ReadNodeRecords172(QIODevice& file, TTreeFileContext& context, TRecordLayout layout)
{
    TTagTree& tree = context.tree;
    TNodeRecordReader reader(file, layout);
    tree.ClearTree();

    TTreeNode* current = nullptr;
    int currentDepth = 0;
    int skipBelow = -1; // records deeper than this lie below a refused record
    while (!reader.AtEnd() && !context.flags.abortLoading) {
        if (context.wait)
            context.wait->SetProgress(reader.Percent());
        const std::optional<TNodeRecord> record = reader.Next();
        if (!record)
            break;
        const qint32 depth = record->depth;
        if (depth < 0)
            continue; // an unreadable depth adds no node
        if (skipBelow >= 0) {
            // If a record of depth 1 is refused, the following ones of depth 2 or more are passed
            // over, and the next of depth 1 or 0 ends the skipping. Without this, children of the
            // refused record would be hung below the node before it.
            if (depth > skipBelow)
                continue;
            skipBelow = -1;
        }
        // Climbs to the last node at the record's depth. After a, b, c at depths 0, 1, 2, a record
        // of depth 1 climbs once from c to b; the depths are then equal, and b's parent a becomes
        // the parent.
        while (depth > 0 && depth < currentDepth) {
            current = current ? current->Parent() : nullptr;
            --currentDepth;
        }
        TTreeNode* parent;
        int newDepth = depth;
        if (depth == 0) {
            parent = nullptr;
        } else if (depth == currentDepth) {
            parent = current ? current->Parent() : nullptr;
        } else {
            // One level deeper, or a jump of several: a child of the current node.
            parent = current;
        }
        const QString text = DecodeFileName(record->name);
        if (depth > kMaxNodeDepth || !IsSafeNodeName(text, parent == nullptr)) {
            skipBelow = depth;
            continue;
        }
        current = tree.AddNode(parent, text, nkFile);
        currentDepth = newDepth;
    }
    const bool ok = !reader.HasError() && !context.flags.abortLoading;
    tree.UpdateGlyphs();
    return ok;
}

bool ReadNodeRecords152(QIODevice& file, const QString& fileName, bool fullState,
                        TTreeFileContext& context)
{
    TTagTree& tree = context.tree;
    // Asked before the read, which moves the position in the file.
    const bool emptyList = file.atEnd();
    const TReadResult<QList<TTextTreeLine>> read =
        ReadNodeList152(file, fileName, context.flags.abortLoading, context.wait);
    if (read.HasError()) {
        if (read.Error().report != TFormatError::Report::None)
            LogEverything(context, "error reading from " + EncodeFileName(fileName));
        ShowFormatError(context.host, read.Error());
        return false;
    }

    // The list has been read without error by now, so a bad file neither raises this question nor
    // costs the user the running drop. Any answer but yes leaves drop and tree as they are.
    if (!tree.idle) {
        const int answer = context.host.ShowMsg(
            QStringLiteral("Do you really want to cancel the drag and drop operation?"),
            QStringLiteral("If you choose to cancel the current drag and drop operation, Tessarin-32 will "
                           "load the full state container's list instead."),
            mkConfirmation, mbYes | mbNo, QString());
        if (answer != mrYes)
            return false;
        tree.Kill();
    }

    // An empty list is a valid one: the tree is cleared, nothing is added and the load succeeds.
    tree.ClearTree();
    if (!emptyList)
        LoadTextTreeLines(read.Value(), fullState, context);
    tree.UpdateGlyphs();
    return true;
}

} // namespace tess
