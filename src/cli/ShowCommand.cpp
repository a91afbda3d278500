/*
 * Loads one file into a new session and prints what the session then holds, as one JSON object or
 * as a plain listing. Both forms read the same things: the rows of the table, the status text the
 * host kept during the load, and the tree where it applies; the JSON adds the host's messages. A
 * failed load is still printed, marked as failed in the output and in the exit code. The session
 * starts from default options, not from the stored ones that save and convert use.
 */
#include "cli/Commands.h"
#include "cli/JsonStream.h"
#include "cli/Loading.h"
#include "cli/Session.h"
#include "cli/TableText.h"
#include "containers/TabRows.h"
#include "system/FileNames.h"

#include <cstdio>

namespace tess {

namespace {

// The return after the switch keeps the result defined for a value outside the three cases.
const char* KindName(TNodeKind kind)
{
    switch (kind) {
    case nkDrive: return "drive";
    case nkDirectory: return "directory";
    case nkFile: return "file";
    }
    return "file";
}

// The rows a load filled: the data rows, less the empty row kept for typing.
int FilledRows(const TReplTable& table)
{
    // At most one empty row is taken off, the last. With a last row of 4 that is empty the result
    // is 3, and empty rows further up still count. A single empty row gives 0, so loops that start
    // at row 1 do nothing.
    int last = table.LastRow();
    if (last >= 1 && table.IsRowEmpty(last))
        --last;
    return last;
}

// Visits a node before its children, with depth 0 at the top level and one more for each level
// below. Placeholders are skipped at the top level only.
template <typename Visit>
void PreOrder(const TTagTree& tree, Visit visit)
{
    // A lambda has no name inside its own body, so it is handed itself as the first argument in
    // order to recurse.
    auto walk = [&](auto&& self, const TTreeNode* node, int depth) -> void {
        visit(node, depth);
        for (int row = 0; row < node->ChildCount(); ++row)
            self(self, node->Child(row), depth + 1);
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row) {
        if (!tree.IsPlaceholder(tree.TopLevel(row)))
            walk(walk, tree.TopLevel(row), 0);
    }
}

// The report as a stream: a table of any length takes no more memory than
// it takes loaded. Members in the order of their names, as QJsonObject has them.
void WriteReport(Session& session, bool asTree, int format, bool ok, bool withTree)
{
    // The order of these calls is what keeps the members sorted, so a new key belongs at its
    // sorted place, in the message, row and node objects as well.
    JsonStream json(stdout);
    json.BeginObject();
    json.Key("format");
    json.Number(format);
    json.Key("kind");
    json.Bytes(asTree ? "tree" : "container");
    json.Key("messages");
    json.BeginArray();
    for (const TerminalHost::Message& message : session.host.Messages()) {
        json.BeginObject();
        json.Key("comment");
        json.Bytes(EncodeFileName(message.comment));
        json.Key("kind");
        json.Number(message.kind);
        json.Key("message");
        json.Bytes(EncodeFileName(message.msg));
        // The key is left out when there is no status text, so a reader of the report must treat
        // it as optional.
        if (!message.status.isEmpty()) {
            json.Key("status");
            json.Bytes(EncodeFileName(message.status));
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("ok");
    json.Bool(ok);
    json.Key("rows");
    json.BeginArray();
    const TReplTable& table = session.work.table;
    for (int row = 1, rows = FilledRows(table); row <= rows; ++row) {
        const TCellProps& r = table.Row(row);
        json.BeginObject();
        json.Key("bound");
        json.Bool(r.Bound);
        json.Key("case_sensitive");
        json.Bool(r.CaseSensitive);
        json.Key("disabled");
        json.Bool(r.Disabled);
        json.Key("include_source");
        json.Bool(r.IncludeSource);
        json.Key("prompt");
        json.Bool(r.Prompt);
        json.Key("source");
        json.Bytes(r.Source);
        json.Key("source_end");
        json.Bytes(r.SourceEnd);
        json.Key("split");
        json.Bool(r.Split);
        json.Key("target");
        json.Bytes(r.Target);
        json.Key("target_end");
        json.Bytes(r.TargetEnd);
        json.Key("whole_words");
        json.Bool(r.WholeWords);
        json.EndObject();
    }
    json.EndArray();
    json.Key("status");
    json.Bytes(EncodeFileName(session.host.Status(0)));
    // Without a tree to show the key is absent, whereas a tree that is shown but empty gives an
    // empty array.
    if (withTree) {
        json.Key("tree");
        json.BeginArray();
        PreOrder(session.work.tree, [&json](const TTreeNode* node, int depth) {
            json.BeginObject();
            json.Key("depth");
            json.Number(depth);
            json.Key("kind");
            json.Bytes(KindName(node->Kind()));
            json.Key("name");
            json.Bytes(EncodeFileName(node->Text()));
            json.EndObject();
        });
        json.EndArray();
    }
    json.EndObject();
    json.Newline();
}

// The listing goes out in blocks as it is made.
class BlockOut {
public:
    // What never reached the block size goes out here, so a listing is complete however its
    // function is left.
    ~BlockOut() { Flush(); }
    QByteArray& operator*() { return m_out; }
    // The size is tested after the text was appended, so a block can be longer than 65536 bytes by
    // what was added last. Without these calls the whole listing would pile up in memory.
    void FlushIfDue()
    {
        if (m_out.size() >= 64 * 1024)
            Flush();
    }
    void Flush()
    {
        std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout);
        m_out.clear();
    }

private:
    QByteArray m_out;
};

void PrintListing(Session& session, bool ok, bool withTree)
{
    BlockOut block;
    // The reference stays good across flushes because Flush empties this same byte array and does
    // not replace it.
    QByteArray& out = *block;
    out += "status: " + ShownText(session.host.Status(0)).toUtf8() + (ok ? "" : " (failed)") + "\n";
    const int rows = FilledRows(session.work.table);
    out += "rows: " + QByteArray::number(rows) + "\n";
    for (int row = 1; row <= rows; ++row) {
        const TCellProps& r = session.work.table.Row(row);
        // The fields are escaped, so a tab or line end inside one cannot pass for a separator. A
        // split row 2 prints its number, source, target, source end and target end with tabs
        // between, then its flag letters in brackets if it has any.
        out += QByteArray::number(row) + "\t" + EscapeField(r.Source) + "\t" + EscapeField(r.Target);
        if (r.Split)
            out += "\t" + EscapeField(r.SourceEnd) + "\t" + EscapeField(r.TargetEnd);
        const QByteArray flags = FlagLetters(r);
        if (!flags.isEmpty())
            out += "\t[" + flags + "]";
        out += "\n";
        block.FlushIfDue();
    }
    if (withTree) {
        out += "tree:\n";
        PreOrder(session.work.tree, [&](const TTreeNode* node, int depth) {
            // The top level is already indented under the heading: depth 0 gets two spaces, depth
            // 2 gets six. Nodes other than files end in a slash.
            out += QByteArray(2 * (depth + 1), ' ') + ShownName(node->Text())
                   + (node->Kind() == nkFile ? "" : "/") + "\n";
            block.FlushIfDue();
        });
    }
}

} // namespace

int RunShow(const QStringList& args)
{
    bool json = false;
    bool asTree = false;
    QString file;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--json"))
            json = true;
        else if (arg == QLatin1String("--tree"))
            asTree = true;
        else if (arg == QLatin1String("--help")) {
            PrintUsage(QStringLiteral("show"), false);
            return exOk;
        } else if (arg.startsWith(QLatin1String("--")))
            return UsageError(QStringLiteral("show"), QStringLiteral("unknown option ") + arg);
        else if (file.isEmpty())
            file = arg;
        else
            return UsageError(QStringLiteral("show"), QStringLiteral("one FILE only"));
    }
    if (file.isEmpty())
        return UsageError(QStringLiteral("show"), QStringLiteral("FILE is missing"));
    // The option forces reading as a tree; without it the name of the file decides.
    asTree = asTree || KindOfName(file) == FileKind::Tree;

    Session session;
    const bool ok = LoadIntoSession(session, file, asTree);
    const int format = SignatureOf(file);
    // A file that HoldsFullState accepts gets its tree printed too, even though it is loaded as a
    // container.
    const bool withTree = asTree || HoldsFullState(file);
    if (json) {
        WriteReport(session, asTree, format, ok, withTree);
    } else {
        PrintListing(session, ok, withTree);
    }
    return ok ? exOk : exFailed;
}

} // namespace tess
