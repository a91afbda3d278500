#pragma once

#include "engine/CellProps.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

namespace tess {

class Host;
class TReplTable;
class TStringDropGrid;

// The one multi-line editor of the replacements grid, laid over the cell (or
// the half of a split cell) being edited. It edits one text of the table at
// a time and writes it back only through CommitEditor. Texts are bytes: the
// editor shows them decoded with the locale's codec, and a text that was not
// changed goes back with its exact bytes.
class TSpaceMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    // Which part of the edited cell: left and right exist only in split cells.
    // clang-format off
    enum class Part { Whole, Left, Right };
    // clang-format on

    explicit TSpaceMemo(TStringDropGrid& grid);

    // The edited cell. Setting it does not load or store any text.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    Part EditedPart() const { return m_part; }
    void SetCell(int col, int row, Part part);
    void SetRow(int row) { m_row = row; }
    // The table text the edited cell shows.
    CellPart EditedText() const { return TextOf(m_col, m_part); }
    static CellPart TextOf(int col, Part part);

    // Height of one text line of the grid's font, measured at creation.
    int LineHeight() const { return m_lineHeight; }
    // The typing mode the Insert key toggles.
    bool Overwrite() const { return m_overwrite; }
    // The status text of the typing mode: "Insert" or "Ovewrite".
    QString TypingModeText() const;

    // The editor's text as table bytes: the loaded bytes while the text is
    // unchanged, else the text encoded. Typed line breaks are the platform's
    // LF; a text loaded with CR LF line ends keeps them when edited.
    QByteArray CurrentBytes() const;
    // The cell whose text the editor holds, for the table's emptiness test:
    // -1 until a text has been loaded. Follows the edited row when rows move.
    int TextRow() const { return m_textRow; }
    CellPart TextPart() const { return m_textPart; }
    // A row was removed (delta -1) or inserted (+1) at the index.
    void ShiftRows(int at, int delta);
    void ForgetText() { m_textRow = -1; }
    // Whether the table still holds, in the cell the text came from, the
    // bytes the editor was opened (or last committed) with.
    bool HoldsTableText() const;

    // Stores the editor's text into the edited text of the edited row. The
    // editor stays as it is.
    void CommitEditor();
    // Loads the edited text; with show, tidies the table first and shows,
    // places and focuses the editor. A right half of a cell that is no
    // longer split becomes the whole cell.
    void OpenEditor(bool show);
    // Places and sizes the editor over the edited cell: one line per text
    // line, upward near the grid's bottom, never beyond the grid. Then tidies
    // the table, so that typing into the last row opens a new empty row.
    void PlaceEditor();
    // Opens the editor on a cell as a left click just inside its top-left
    // corner does.
    void EditCell(int col, int row);
    // The first data row's source cell, scrolled into view.
    void PlaceEditorOnFirstCell();
    // Empties the text without it counting as typing; the loaded text is
    // forgotten too, so that a commit stores the empty text.
    void ClearText();
    // Replaces the text with table bytes, as OpenEditor loads them.
    void LoadBytes(const QByteArray& bytes);
    // Shows the typing mode in the second status panel.
    void ShowTypingMode();

    // clang-format off
    enum class LineEnd { Lf, CrLf };
    // clang-format on
    // Converting between table bytes and editor text.
    static QString Decode(const QByteArray& bytes);
    static QByteArray Encode(const QString& text, LineEnd lineEnd);
    // The line-end style a text already has: CR LF when it holds one.
    static LineEnd LineEndOf(const QByteArray& bytes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void TextChanged();
    // The editor's text as it reads, line breaks as "\n".
    QString PlainText() const;
    void CtrlArrow(int key);
    void CtrlEnter();
    void Escape();
    void ClickGridButton(int key);
    void OverwriteAfterCaret();
    bool IsSplitCell(int col, int row) const;

    TStringDropGrid& m_grid;
    TReplTable& m_table;
    Host& m_host;
    int m_row = 1;
    int m_col = 0;
    Part m_part = Part::Whole;
    bool m_overwrite = false;
    int m_lineHeight = 12;
    // What the editor holds: the cell it was loaded from and its bytes.
    int m_textRow = -1;
    CellPart m_textPart = CellPart::Source;
    QByteArray m_loadedBytes;
    QString m_loadedText;
    // The text as table bytes, kept up to date on every change: the
    // table's emptiness test asks for it once per row.
    QByteArray m_bytes;
    // How the text's line breaks are written back.
    LineEnd m_lineEnd = LineEnd::Lf;
    bool m_loading = false;
};

} // namespace tess
