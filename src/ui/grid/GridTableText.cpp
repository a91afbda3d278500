/*
 * Moves whole table rows to and from the clipboard as tab-delimited text. Copying offers the same
 * bytes twice, as ordinary text and under RowsMimeType; pasting prefers the second. A paste parses
 * everything before it touches the table, then inserts the rows, tidies, and opens the editor on
 * the last one.
 */
#include "ui/grid/GridRowCommands.h"

#include "containers/TabRows.h"
#include "engine/ReplTable.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "ui/grid/SpaceMemo.h"
#include "ui/grid/StringDropGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tess {

void TGridRowCommands::CopyTableText()
{
    m_grid.Guarded([this] {
        TSpaceMemo& editor = *m_grid.Editor();
        // The rows are read from the table, so text still being typed must be stored first.
        if (editor.isVisible())
            editor.CommitEditor();
        const TReplTable& table = m_grid.Table();
        std::vector<TCellProps> rows;
        for (int row = 1; row < table.RecordCount(); ++row) {
            if (!table.IsRowEmpty(row))
                rows.push_back(table.Row(row));
        }
        const QByteArray text = RowsAsTabText(rows);
        auto* mime = new QMimeData;
        // Decoding to text may lose bytes that the local encoding does not know; the second format
        // carries them unchanged.
        mime->setText(QString::fromLocal8Bit(text));
        mime->setData(QLatin1String(RowsMimeType), text);
        // The clipboard takes ownership of the data object.
        QGuiApplication::clipboard()->setMimeData(mime);
    });
}

void TGridRowCommands::PasteTableText()
{
    m_grid.Guarded([this] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (!mime)
            return;
        const QByteArray text = mime->hasFormat(QLatin1String(RowsMimeType)) ? mime->data(QLatin1String(RowsMimeType))
                                                                              : mime->text().toLocal8Bit();
        std::vector<TCellProps> rows;
        const QString error = RowsFromTabText(text, rows);
        if (!error.isEmpty()) {
            m_grid.GetHost().ShowMsg(QStringLiteral("The clipboard holds no rows to paste: ") + error + QLatin1Char('.'),
                                     QStringLiteral("Each line is one row: the source, a tab, the target; split rows "
                                                    "add their end parts and flags. A field holding a tab, a line "
                                                    "break or a double quote is enclosed in double quotes. Nothing "
                                                    "was pasted."),
                                     mkError, mbOK, QString());
            return;
        }
        TSpaceMemo& editor = *m_grid.Editor();
        TReplTable& table = m_grid.Table();
        int current = m_grid.CurrentRow();
        if (editor.isVisible()) {
            editor.CommitEditor();
            current = editor.Row();
            m_grid.HideEditor();
        }
        // After the current row; before it when it is the empty row kept
        // for typing, which stays last.
        int at = current < 1 ? 1 : table.IsRowEmpty(current) ? current : current + 1;
        // With RecordCount() 4 and the filled row 3 current, at is 4, so the rows are appended.
        // With a filled row 2 current it is 3, and the old row 3 moves down by one for each pasted
        // row.
        at = std::min(at, table.RecordCount());
        for (TCellProps& row : rows) {
            if (at >= table.RecordCount())
                table.AppendRow();
            else
                m_grid.InsertGridRow(at);
            table.Row(at) = std::move(row);
            ++at;
        }
        m_grid.TidyTable();
        // Here at stands one past the last pasted row. The tidy may have shortened the table, so
        // the row shown is limited to its end.
        const int shown = std::min(at - 1, table.RecordCount() - 1);
        m_grid.ScrollToRow(shown);
        editor.EditCell(0, shown);
        m_grid.viewport()->update();
    });
}

} // namespace tess
