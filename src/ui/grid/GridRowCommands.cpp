/*
 * Carries out the row and clipboard commands on the state held by the grid, its table and its cell
 * editor. A command that changes rows runs inside the grid's Guarded and as a rule takes the same
 * steps: store or drop the editor's text, hide the editor, change the table, then open the editor
 * again so that it loads the new bytes. The order matters because the editor remembers its text by
 * row number, and a late commit could overwrite what the command has just put there. Editor
 * signals are condensed into RowStateChanged, which goes out only when the current row's state
 * differs.
 */
#include "ui/grid/GridRowCommands.h"

#include "engine/ReplTable.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"
#include "ui/grid/SpaceMemo.h"
#include "ui/grid/StringDropGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>

#include <algorithm>

namespace tess {

namespace {

// Selected text of the editor with its line breaks as the clipboard wants them.
QString SelectedText(const TSpaceMemo& editor)
{
    // Qt gives the paragraph breaks of a selection as U+2029, which other programs may not read as
    // a new line.
    QString text = editor.textCursor().selectedText();
    for (QChar& ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    }
    return text;
}

} // namespace

TGridRowCommands::TGridRowCommands(TStringDropGrid& grid) : TGridCommands(&grid), m_grid(grid)
{
    setObjectName(QStringLiteral("GridRowCommands"));
    connect(&grid, &TStringDropGrid::EditorStateChanged, this, &TGridRowCommands::EditorStateChanged);
}

QWidget* TGridRowCommands::Widget()
{
    return &m_grid;
}

int TGridRowCommands::CurrentRow() const
{
    return m_grid.WorkRow();
}

void TGridRowCommands::CommitEditor()
{
    m_grid.CloseEditor();
}

void TGridRowCommands::PlaceEditorOnFirstCell()
{
    m_grid.PlaceEditorOnFirstCell();
}

void TGridRowCommands::ShowExpressionRows(bool on)
{
    m_grid.SetExpressionRows(on);
}

TGridRowCommands::RowState TGridRowCommands::CurrentRowState() const
{
    const TReplTable& table = m_grid.Table();
    RowState state;
    state.row = CurrentRow();
    // Row 0 is the header. Outside the data rows the defaults stand: empty, no flag set, but with
    // the row number as found.
    if (state.row < 1 || state.row >= table.RecordCount())
        return state;
    const TCellProps& props = table.Row(state.row);
    state.empty = table.IsRowEmpty(state.row);
    state.split = props.Split;
    state.includeSource = props.IncludeSource;
    state.caseSensitive = props.CaseSensitive;
    state.wholeWords = props.WholeWords;
    state.prompt = props.Prompt;
    state.disabled = props.Disabled;
    return state;
}

void TGridRowCommands::EditorStateChanged()
{
    const RowState state = CurrentRowState();
    // The editor signals at every change of its text; without this test the menus would be updated
    // at each keystroke.
    if (state == m_lastState)
        return;
    m_lastState = state;
    Q_EMIT RowStateChanged();
}

// ---------------------------------------------------------------------------
// Row commands

void TGridRowCommands::InsertLine()
{
    m_grid.Guarded([this] {
        TSpaceMemo& editor = *m_grid.Editor();
        TReplTable& table = m_grid.Table();
        int row = m_grid.CurrentRow();
        if (editor.isVisible()) {
            if (table.IsRowEmpty(editor.Row()))
                return;
            editor.CommitEditor();
            m_grid.HideEditor();
            m_grid.TidyTable();
            editor.CommitEditor();
            // Read only now, since the tidy may have removed rows and so changed the editor's row
            // number.
            row = editor.Row();
        }
        m_grid.InsertGridRow(row);
        // One blank keeps the new row from counting as empty while the
        // editor moves onto it, so that no tidy removes it on the way.
        table.SetSource(row, " ");
        editor.EditCell(0, row);
        table.SetSource(row, QByteArray());
        // ClearText also holds back the editor's usual reaction to a text change, which ends in
        // TidyTable and could remove the row, now empty again.
        editor.ClearText();
        m_grid.viewport()->update();
    });
}

void TGridRowCommands::RemoveRow()
{
    m_grid.Guarded([this] {
        TSpaceMemo& editor = *m_grid.Editor();
        if (!editor.isVisible()) {
            m_grid.RemoveGridRow(m_grid.CurrentRow());
            return;
        }
        // The row goes with the text being typed into it.
        m_grid.HideEditor();
        m_grid.RemoveGridRow(editor.Row());
        m_grid.TidyTable();
        // Removing the last row can leave the editor's number one too high: with the editor on row
        // 3 and RowCount() now 3, header included, last is 2 and the editor moves to row 2.
        const int last = std::max(1, m_grid.RowCount() - 1);
        if (editor.Row() > last)
            editor.SetRow(last);
        m_grid.ScrollToRow(editor.Row());
        editor.OpenEditor(true);
    });
}

void TGridRowCommands::ClearGrid()
{
    m_grid.Guarded([this] {
        TSpaceMemo& editor = *m_grid.Editor();
        if (editor.isVisible()) {
            editor.CommitEditor();
            // The editor keeps its text together with a row number, which ClearText leaves alone.
            // Once emptied, it can bring no old text back into the new row 1.
            editor.ClearText();
            m_grid.HideEditor();
        }
        m_grid.Table().ClearTable();
        editor.EditCell(0, 1);
    });
}

void TGridRowCommands::Reverse()
{
    m_grid.Guarded([this] {
        TReplTable& table = m_grid.Table();
        // While the started flag is off, split rows are reversed without a question. Once asked,
        // only mrNo stops the command.
        if (table.CountSplitRows() > 0 && m_grid.Flags().started) {
            const int answer = m_grid.GetHost().ShowMsg(
                QStringLiteral("Replacements grid contains split rows. Do you still wish to reverse it?"),
                QStringLiteral("When inversing split rows Tessarin will reverse the left column of the source "
                               "with the target column, which makes no sense and may lead to unpredictable "
                               "results in the replacement. Choose Yes if you still want to continue."),
                mkInformation, mbYes | mbNo, QString());
            if (answer == mrNo)
                return;
        }
        TSpaceMemo& editor = *m_grid.Editor();
        if (editor.isVisible()) {
            // Typed text is stored before the exchange; stored afterwards it would land in the
            // wrong column.
            editor.CommitEditor();
            editor.ClearText();
            m_grid.HideEditor();
        }
        // Only the two main texts change places; flags and end parts stay as they are. A row with
        // source "a" and target "b" ends with source "b" and target "a".
        for (int row = 1; row < table.RecordCount(); ++row)
            std::swap(table.Row(row).Source, table.Row(row).Target);
        m_grid.ScrollToRow(editor.Row());
        editor.OpenEditor(true);
        m_grid.viewport()->update();
    });
}

void TGridRowCommands::SplitJoin()
{
    m_grid.Guarded([this] {
        TSpaceMemo& editor = *m_grid.Editor();
        TReplTable& table = m_grid.Table();
        int row = m_grid.CurrentRow();
        if (editor.isVisible()) {
            editor.CommitEditor();
            m_grid.HideEditor();
            row = editor.Row();
        } else {
            m_grid.ScrollToRow(row);
        }
        if (row < 1 || row >= table.RecordCount())
            return;
        // The split state changes before EditCell, which asks for it to open either the whole cell
        // or the left half. A join stays in the current column; a split goes to the source column.
        if (table.IsSplit(row)) {
            table.SetSplit(row, false);
            m_grid.ScrollToRow(row);
            editor.EditCell(m_grid.CurrentCol(), row);
        } else {
            table.SetSplit(row, true);
            editor.EditCell(0, row);
        }
        m_grid.viewport()->update();
    });
}

QString TGridRowCommands::SplitJoinCaption() const
{
    return m_grid.Table().IsSplit(CurrentRow()) ? QStringLiteral("&Join") : QStringLiteral("&Split");
}

QString TGridRowCommands::SplitButtonHint() const
{
    return m_grid.Table().IsSplit(CurrentRow()) ? QStringLiteral("join current cell for interline replacement")
                                                : QStringLiteral("split current cell for interline replacement");
}

// ---------------------------------------------------------------------------
// Clipboard, on the editor's text; the table gets it at the next commit.

void TGridRowCommands::Copy()
{
    const TSpaceMemo& editor = *m_grid.Editor();
    if (!editor.isVisible() || !editor.textCursor().hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedText(editor));
}

void TGridRowCommands::Cut()
{
    TSpaceMemo& editor = *m_grid.Editor();
    if (!editor.isVisible() || !editor.textCursor().hasSelection())
        return;
    // Comes before the removal, as Copy reads the selection that is about to go.
    Copy();
    QTextCursor cursor = editor.textCursor();
    cursor.removeSelectedText();
    editor.setTextCursor(cursor);
}

void TGridRowCommands::Paste()
{
    TSpaceMemo& editor = *m_grid.Editor();
    if (!editor.isVisible())
        return;
    QTextCursor cursor = editor.textCursor();
    // Inserting through a cursor replaces its selection, so pasting over marked text needs no
    // removal first.
    cursor.insertText(QGuiApplication::clipboard()->text());
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

void TGridRowCommands::SelectAll()
{
    TSpaceMemo& editor = *m_grid.Editor();
    if (editor.isVisible())
        editor.selectAll();
}

} // namespace tess
