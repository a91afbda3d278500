#include "selection/NodeRecords.h"

#include "containers/Options.h"
#include "formats/ContainerFields.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "selection/TextTree.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

namespace tess {

namespace {

// Records are gathered and written in blocks of about this size: one system
// call per record would make saving a large tree slow.
constexpr qsizetype kWriteBlock = 64 * 1024;

class RecordWriter {
public:
    RecordWriter(QIODevice& file, const TTagTree& tree) : m_file(file), m_tree(tree)
    {
        m_buffer.reserve(kWriteBlock + 1024);
    }

    bool WriteChain(const TTreeNode* first, int depth)
    {
        for (const TTreeNode* node = first; node; node = m_tree.NextSibling(node)) {
            if (m_tree.IsPlaceholder(node))
                break;
            m_buffer += kFieldSeparator;
            m_buffer += QByteArray::number(depth);
            m_buffer += kFieldSeparator;
            m_buffer += QFile::encodeName(node->Name());
            m_buffer += kFieldSeparator;
            m_buffer += QFile::encodeName(node->Data()->Redirect);
            if (m_buffer.size() >= kWriteBlock && !Flush())
                return false;
            if (node->HasChildren() && !WriteChain(node->FirstChild(), depth + 1))
                return false;
        }
        return true;
    }

    bool Finish()
    {
        if (!Flush())
            return false;
        // A buffered file holds the last block until it is flushed.
        if (auto* device = qobject_cast<QFileDevice*>(&m_file)) {
            errno = 0;
            if (!device->flush()) {
                m_error = errno;
                return false;
            }
        }
        return true;
    }

    int Error() const { return m_error; }

private:
    bool Flush()
    {
        if (m_buffer.isEmpty())
            return true;
        errno = 0;
        const qint64 written = m_file.write(m_buffer);
        if (written != m_buffer.size()) {
            m_error = errno;
            return false;
        }
        m_buffer.clear();
        return true;
    }

    QIODevice& m_file;
    const TTagTree& m_tree;
    QByteArray m_buffer;
    int m_error = 0;
};

void LogEverything(TTreeFileContext& context, const QByteArray& text)
{
    if (context.log)
        context.log->WriteEvent(text, Options.Log.everything);
}

} // namespace

bool IsSafeNodeName(const QString& name, bool topLevel)
{
    if (topLevel && name == QLatin1String("/"))
        return true;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/'));
}

bool WriteNodeRecords(QIODevice& file, const QString& fileName, const TTagTree& tree,
                      const TTreeNode* first, int depth, Host& host)
{
    RecordWriter writer(file, tree);
    if (writer.WriteChain(first, depth) && writer.Finish())
        return true;
    host.ShowMsg(QStringLiteral("Error writing to ") + fileName,
                 QStringLiteral("Tessarin-32 has reported a system error while writing to a file."),
                 mkError, mbOK, SysErrorText(writer.Error()));
    file.close();
    return false;
}

bool ReadNodeRecords172(QIODevice& file, TTreeFileContext& context)
{
    TTagTree& tree = context.tree;
    TFieldReader reader(file);
    tree.ClearTree();

    TTreeNode* current = nullptr;
    int currentDepth = 0;
    int skipBelow = -1; // records deeper than this lie below a refused record
    while (!reader.AtEnd() && !context.flags.abortLoading) {
        if (context.wait)
            context.wait->SetProgress(reader.Percent());
        const qint32 depth = reader.ReadNumberField();
        if (reader.AtEnd())
            break;
        const QByteArray name = reader.ReadField();
        reader.ReadField(); // the stored redirect target: every load clears it

        if (depth < 0)
            continue; // an unreadable depth adds no node
        if (skipBelow >= 0) {
            if (depth > skipBelow)
                continue;
            skipBelow = -1;
        }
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
        const QString text = QFile::decodeName(name);
        if (depth > kMaxNodeDepth || !IsSafeNodeName(text, parent == nullptr)) {
            skipBelow = depth;
            continue;
        }
        current = tree.AddNode(parent, text, nkFile);
        currentDepth = newDepth;
    }
    const bool ok = !reader.Failed() && !context.flags.abortLoading;
    tree.UpdateGlyphs();
    return ok;
}

bool ReadNodeRecords152(QIODevice& file, const QString& fileName, bool fullState,
                        TTreeFileContext& context)
{
    TTagTree& tree = context.tree;
    const bool emptyList = file.atEnd();
    // The callers leave the file two bytes past where the list starts (in a
    // selection tree file, inside the signature: its last two digits lead the
    // first depth, which cannot matter, the first line being a top-level node).
    file.seek(qMax<qint64>(0, file.pos() - 2));

    // The records go straight to the text form's builder as lines: a name
    // keeps its own leading blanks and line breaks, which a detour through a
    // text file would turn into levels and lines.
    TFieldReader reader(file);
    QList<TTextTreeLine> lines;
    while (!reader.AtEnd() && !context.flags.abortLoading) {
        if (context.wait)
            context.wait->SetProgress(reader.Percent());
        const qint32 depth = reader.ReadNumberField();
        QByteArray name = reader.ReadField();
        if (depth >= 0) // an unreadable depth adds no node
            lines.append({depth, std::move(name)});
    }
    if (context.flags.abortLoading)
        return false;
    if (reader.Failed()) {
        LogEverything(context, "error reading from " + QFile::encodeName(fileName));
        context.host.ShowMsg(QStringLiteral("Error reading from ") + fileName,
                             QStringLiteral("Tessarin-32 has reported a system error while reading a file."),
                             mkError, mbOK, SysErrorText(reader.ErrorCode()));
        return false;
    }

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

    tree.ClearTree();
    if (!emptyList)
        LoadTextTreeLines(lines, fullState, context);
    tree.UpdateGlyphs();
    return true;
}

} // namespace tess
