/*
 * Turns the outcome of an apply run into text: one JSON document, or plain lines for a listing and
 * its totals. Nothing is printed here; each function returns bytes that the caller sends to stdout
 * or stderr. The JSON joins per-file outcomes, per-row counts from the table and run totals from
 * the operation state, taking each as given without checking them against each other.
 */
#include "cli/ApplyReport.h"

#include "cli/JsonText.h"
#include "cli/TableText.h"
#include "engine/OperationState.h"
#include "engine/ReplTable.h"
#include "system/FileNames.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace tess {

QByteArray ApplyJson(const QList<FileOutcome>& files, const TReplTable& table, const TOperationState& state,
                     bool preview, const QList<TerminalHost::Message>& messages, int exitCode)
{
    // Seeded with zeros so that these four keys are in the totals even when no file has that
    // status, or the list is empty.
    std::map<QString, qint64> byStatus{{QStringLiteral("written"), 0},
                                       {QStringLiteral("unchanged"), 0},
                                       {QStringLiteral("skipped"), 0},
                                       {QStringLiteral("failed"), 0}};
    QJsonArray fileList;
    for (const FileOutcome& file : files) {
        // Each byte of the encoded name becomes one character, so a name that is not valid UTF-8
        // survives: bytes C3 A9 give U+00C3 U+00A9.
        QJsonObject entry{{QStringLiteral("path"), Latin1(EncodeFileName(file.path))},
                          {QStringLiteral("found"), double(file.found)},
                          {QStringLiteral("replaced"), double(file.replaced)},
                          {QStringLiteral("status"), file.status}};
        // Left out when empty: a reader must test for the key.
        if (!file.reason.isEmpty())
            entry[QStringLiteral("reason")] = Latin1(file.reason);
        if (!file.error.isEmpty())
            entry[QStringLiteral("error")] = Latin1(file.error);
        fileList.append(entry);
        ++byStatus[file.status];
    }

    QJsonArray rows;
    for (int row = 1; row <= table.LastRow(); ++row) {
        // Only an empty last row is dropped. With rows 1 and 3 filled and 2 and 4 empty, rows 1 to
        // 3 are listed, so numbers still match the table.
        if (row == table.LastRow() && table.IsRowEmpty(row))
            break; // the empty row kept for typing
        const TCellProps& r = table.Row(row);
        rows.append(QJsonObject{{QStringLiteral("row"), row},
                                {QStringLiteral("source"), Latin1(r.Source)},
                                {QStringLiteral("target"), Latin1(r.Target)},
                                {QStringLiteral("found"), double(r.Found)},
                                {QStringLiteral("replaced"), double(r.Replaced)}});
    }

    QJsonObject totals{{QStringLiteral("files"), double(files.size())},
                       {QStringLiteral("found"), double(state.totalFound)},
                       {QStringLiteral("replaced"), double(state.totalReplaced)}};
    for (const auto& [status, count] : byStatus)
        totals[status] = double(count);

    const QJsonObject report{{QStringLiteral("preview"), preview},
                             {QStringLiteral("files"), fileList},
                             {QStringLiteral("rows"), rows},
                             {QStringLiteral("totals"), totals},
                             {QStringLiteral("messages"), MessagesJson(messages)},
                             {QStringLiteral("exit_code"), exitCode}};
    // Compact form has no line breaks, so the document is exactly one line.
    return QJsonDocument(report).toJson(QJsonDocument::Compact) + "\n";
}

QByteArray ListingLine(const QString& path, qint64 found, qint64 replaced)
{
    return ShownName(path) + ": " + QByteArray::number(found) + " found, " + QByteArray::number(replaced)
           + " replaced\n";
}

// Uses the same two counters as the JSON totals, so both forms agree.
QByteArray TotalsLine(const TOperationState& state)
{
    return "Total of " + QByteArray::number(state.totalFound) + " occurrence(s) found, "
           + QByteArray::number(state.totalReplaced) + " string(s) replaced.\n";
}

} // namespace tess
