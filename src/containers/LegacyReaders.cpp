/*
 * Reads three plain row formats into the replacement table. Each public function hands its reader
 * to RunRowReader as a lambda; the reader creates a TRowLoad, takes its first row from
 * LoadStartRow and then repeats the same steps: read fields, StartRow, set the cells, NextRow. The
 * loops end at an end mark, at the end of the text or on an abort, and Succeed supplies the
 * closing message and the result.
 */
#include "containers/LegacyReaders.h"

#include "containers/ContainerContext.h"
#include "containers/ReplacementContainer.h"
#include "containers/RowReader.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFormat.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"

#include <QIODevice>

namespace tess {

namespace {

// Only the sanctioned view splits through the grid; a table without a grid
// flips the flag itself.
void SplitThroughGrid(TReplTable& table, int row)
{
    if (TableView* view = table.View()) {
        view->RowsChanged(); // the grid must know the row before its editor opens on it
        view->SplitRowCommand(table, row);
    } else {
        // This toggles the flag, so it splits only a row that is not split yet. Read150 calls it
        // once for a row, just after filling it.
        table.SetSplit(row, !table.IsSplit(row));
    }
}

bool ReadVersionLess(QIODevice& file, TContainerContext& context)
{
    TRowLoad load(file, context, "");
    TReplTable& table = context.table;
    load.row = LoadStartRow(context);
    // Without a signature, the bytes already passed over belong to the first line, so reading
    // starts again at the beginning.
    file.seek(0);

    int errors = 0;
    while (!load.Aborted()) {
        load.Progress();
        const TTextLine line = ReadTextLine(file);
        // This test comes before the search for a bar, so "\a|b" is a comment and adds no row.
        if (line.text.isEmpty() || line.text.startsWith('\\')) {
            // comments and blank lines
        } else if (const qsizetype bar = line.text.indexOf('|'); bar >= 0) {
            // Only the first bar divides the line: "a|b|c" gives the source "a" and the target
            // "b|c", and "|x" gives an empty source.
            load.StartRow();
            table.SetSource(load.row, line.text.left(bar));
            table.SetTarget(load.row, line.text.mid(bar + 1));
            load.NextRow();
        } else {
            // Before the program has started nobody is asked, and the bad line is skipped and
            // counted as if Ignore had been chosen.
            int answer = mrIgnore;
            if (context.flags.started) {
                answer = context.host.ShowMsg(
                    QStringLiteral("Container file has an error or is not a valid container file!"),
                    QStringLiteral("Tessarin-32 has encountered an error in the replacements file you attempt "
                                   "to load. The file had no identification for it's version and was assumed "
                                   "as being a DOS version of Tessarin-32 container. Current line may be "
                                   "ignored or you may cancel loading."),
                    mkError, mbAbort | mbIgnore, QString());
            }
            // This return bypasses Succeed, so the grid is told about the rows and the status text
            // is reset here.
            if (answer == mrAbort) {
                if (TableView* view = table.View())
                    view->RowsChanged();
                context.host.SetStatusText(0, QLatin1String(kReadyStatus));
                return false;
            }
            ++errors;
        }
        // The end is tested after the line has been handled, so a last line without a line break
        // still becomes a row.
        if (line.atEnd)
            break;
    }
    return load.Succeed(errors > 0
                            ? "Loaded container (version id : none, assumed as DOS) with errors."
                            : "Successfully loaded container (version id : none, assumed as DOS).");
}

bool Read100(QIODevice& file, TContainerContext& context)
{
    TRowLoad load(file, context, "1.00");
    TReplTable& table = context.table;
    load.row = LoadStartRow(context);

    // The number that would be the next source's length doubles as the end mark. The sequence 3,
    // "abc", 1, "x", -2 gives one row, "abc" to "x", and an immediate -2 gives none.
    qint32 length = load.Number();
    while (length != -2 && !load.Aborted()) {
        load.Progress();
        const QByteArray source = load.PlainText(length);
        load.StartRow();
        table.SetSource(load.row, source);
        table.SetTarget(load.row, load.PlainText(load.Number()));
        length = load.Number();
        load.NextRow();
    }
    // Leaving the loop does not prove that the end mark was read, so a failed read is raised
    // before success can be reported.
    load.ThrowIfReadFailed();
    return load.Succeed("Successfully loaded container. (version id : 1.00)");
}

bool Read150(QIODevice& file, TContainerContext& context)
{
    TRowLoad load(file, context, "1.50 beta 1 or 2");
    TReplTable& table = context.table;
    load.row = LoadStartRow(context);

    // The separator and the Split number stand before the end mark too, so a file without rows
    // still has to begin a record here. A missing separator is an error, not an end.
    if (!load.RecordStarts())
        return load.ErrorA();
    qint32 split = load.Number();
    qint32 length = load.Number();
    while (length != -2 && (split == 0 || split == 1) && !load.Aborted()) {
        load.Progress();
        const QByteArray source = load.PlainText(length);
        load.StartRow();
        table.SetSource(load.row, source);
        table.SetTarget(load.row, load.PlainText(load.Number()));
        table.SetSourceEnd(load.row, load.PlainText(load.Number()));
        // The split waits until the three texts are set, so the grid's command works on a filled
        // row.
        if (split == 1)
            SplitThroughGrid(table, load.row);
        load.NextRow();
        if (!load.RecordStarts())
            return load.ErrorA();
        split = load.Number();
        length = load.Number();
    }
    load.ThrowIfReadFailed();
    const bool ok = load.Succeed("Successfully loaded container (version id : 1.50 beta 1,2).");
    // The split command works through the grid's editor, which should not stay open on a loaded
    // row.
    if (TableView* view = table.View())
        view->HideEditor();
    return ok;
}

} // namespace

bool ReadRowsVersionLess(QIODevice& file, TContainerContext& context)
{
    return RunRowReader(context, [&] { return ReadVersionLess(file, context); });
}

bool ReadRows100(QIODevice& file, TContainerContext& context)
{
    return RunRowReader(context, [&] { return Read100(file, context); });
}

bool ReadRows150(QIODevice& file, TContainerContext& context)
{
    return RunRowReader(context, [&] { return Read150(file, context); });
}

} // namespace tess
