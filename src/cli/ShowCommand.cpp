#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/Loading.h"
#include "cli/Session.h"
#include "cli/TableText.h"
#include "system/FileNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace tess {

namespace {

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
    int last = table.LastRow();
    if (last >= 1 && table.IsRowEmpty(last))
        --last;
    return last;
}

QByteArray FlagLetters(const TCellProps& row)
{
    QByteArray letters;
    for (const auto& [on, letter] : {std::pair{row.Split, 's'}, std::pair{row.Bound, 'b'},
                                     std::pair{row.IncludeSource, 'i'}, std::pair{row.CaseSensitive, 'c'},
                                     std::pair{row.WholeWords, 'w'}, std::pair{row.Prompt, 'p'},
                                     std::pair{row.Disabled, 'd'}}) {
        if (on)
            letters.append(letter);
    }
    return letters;
}

template <typename Visit>
void PreOrder(const TTagTree& tree, Visit visit)
{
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

QJsonObject Report(Session& session, bool asTree, int format, bool ok, bool withTree)
{
    QJsonObject report;
    report[QStringLiteral("kind")] = asTree ? QStringLiteral("tree") : QStringLiteral("container");
    report[QStringLiteral("format")] = format;
    report[QStringLiteral("ok")] = ok;
    report[QStringLiteral("status")] = Latin1(session.host.Status(0));
    report[QStringLiteral("messages")] = MessagesJson(session.host.Messages());
    QJsonArray rows;
    for (int row = 1; row <= FilledRows(session.work.table); ++row) {
        const TCellProps& r = session.work.table.Row(row);
        rows.append(QJsonObject{
            {QStringLiteral("source"), Latin1(r.Source)},
            {QStringLiteral("target"), Latin1(r.Target)},
            {QStringLiteral("source_end"), Latin1(r.SourceEnd)},
            {QStringLiteral("target_end"), Latin1(r.TargetEnd)},
            {QStringLiteral("split"), r.Split},
            {QStringLiteral("bound"), r.Bound},
            {QStringLiteral("include_source"), r.IncludeSource},
            {QStringLiteral("case_sensitive"), r.CaseSensitive},
            {QStringLiteral("whole_words"), r.WholeWords},
            {QStringLiteral("prompt"), r.Prompt},
            {QStringLiteral("disabled"), r.Disabled},
        });
    }
    report[QStringLiteral("rows")] = rows;
    if (withTree) {
        QJsonArray nodes;
        PreOrder(session.work.tree, [&nodes](const TTreeNode* node, int depth) {
            nodes.append(QJsonObject{{QStringLiteral("depth"), depth},
                                     {QStringLiteral("name"), Latin1(EncodeFileName(node->Text()))},
                                     {QStringLiteral("kind"), QLatin1String(KindName(node->Kind()))}});
        });
        report[QStringLiteral("tree")] = nodes;
    }
    return report;
}

void PrintListing(Session& session, bool ok, bool withTree)
{
    QByteArray out;
    out += "status: " + ShownText(session.host.Status(0)).toUtf8() + (ok ? "" : " (failed)") + "\n";
    const int rows = FilledRows(session.work.table);
    out += "rows: " + QByteArray::number(rows) + "\n";
    for (int row = 1; row <= rows; ++row) {
        const TCellProps& r = session.work.table.Row(row);
        out += QByteArray::number(row) + "\t" + EscapeField(r.Source) + "\t" + EscapeField(r.Target);
        if (r.Split)
            out += "\t" + EscapeField(r.SourceEnd) + "\t" + EscapeField(r.TargetEnd);
        const QByteArray flags = FlagLetters(r);
        if (!flags.isEmpty())
            out += "\t[" + flags + "]";
        out += "\n";
    }
    if (withTree) {
        out += "tree:\n";
        PreOrder(session.work.tree, [&out](const TTreeNode* node, int depth) {
            out += QByteArray(2 * (depth + 1), ' ') + ShownName(node->Text())
                   + (node->Kind() == nkFile ? "" : "/") + "\n";
        });
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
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
    asTree = asTree || KindOfName(file) == FileKind::Tree;

    Session session;
    const bool ok = LoadIntoSession(session, file, asTree);
    const int format = SignatureOf(file);
    const bool withTree = asTree || HoldsFullState(file);
    if (json) {
        const QByteArray text =
            QJsonDocument(Report(session, asTree, format, ok, withTree)).toJson(QJsonDocument::Compact) + "\n";
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else {
        PrintListing(session, ok, withTree);
    }
    return ok ? exOk : exFailed;
}

} // namespace tess
