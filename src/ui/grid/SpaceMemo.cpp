#include "ui/grid/SpaceMemo.h"

#include "engine/ReplTable.h"
#include "system/Host.h"
#include "ui/grid/GridMenu.h"
#include "ui/grid/StringDropGrid.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace tess {

namespace {

// The grid buttons a Ctrl+Alt letter clicks.
const char* ButtonOfLetter(int key)
{
    switch (key) {
    case Qt::Key_C: return "sbRpCaseSens";
    case Qt::Key_D: return "sbRpDisable";
    case Qt::Key_I: return "sbRpInclude";
    case Qt::Key_L: return "SBRpSplitRight";
    case Qt::Key_P: return "sbRpPrompt";
    case Qt::Key_S: return "SBRpSplitLeft";
    case Qt::Key_T: return "sbRpInsertLine";
    case Qt::Key_W: return "sbRpWholeOnly";
    case Qt::Key_X: return "SBrpRemove";
    default: return nullptr;
    }
}

bool IsLineBreak(QChar ch)
{
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == QLatin1Char('\n')
           || ch == QLatin1Char('\r');
}

} // namespace

TSpaceMemo::TSpaceMemo(TStringDropGrid& grid)
    : QPlainTextEdit(grid.viewport()), m_grid(grid), m_table(grid.Table()), m_host(grid.GetHost())
{
    setObjectName(QStringLiteral("SpaceMemo"));
    setFont(grid.GridFont());
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    // The text stands where the grid draws it: two pixels in, one down.
    setViewportMargins(2, 1, 0, 0);
    // The margins are the editor's own: the grid must not show through them.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setTabStopDistance(8 * QFontMetricsF(font()).averageCharWidth());
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    QTextLayout layout(QStringLiteral("Wg"), font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    m_lineHeight = std::max(1, qCeil(line.height()));

    connect(this, &QPlainTextEdit::textChanged, this, &TSpaceMemo::TextChanged);
}

CellPart TSpaceMemo::TextOf(int col, Part part)
{
    if (col == 0)
        return part == Part::Right ? CellPart::SourceEnd : CellPart::Source;
    return part == Part::Right ? CellPart::TargetEnd : CellPart::Target;
}

void TSpaceMemo::SetCell(int col, int row, Part part)
{
    m_col = std::clamp(col, 0, 1);
    m_row = row;
    m_part = part;
}

QString TSpaceMemo::TypingModeText() const
{
    return m_overwrite ? QStringLiteral("Ovewrite") : QStringLiteral("Insert");
}

void TSpaceMemo::ShowTypingMode()
{
    m_host.SetStatusText(1, TypingModeText());
}

bool TSpaceMemo::IsSplitCell(int col, int row) const
{
    return m_grid.IsCellSplit(col, row);
}

// ---------------------------------------------------------------------------
// Texts

QString TSpaceMemo::Decode(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QByteArray TSpaceMemo::Encode(const QString& text, LineEnd lineEnd)
{
    if (lineEnd == LineEnd::Lf)
        return text.toLocal8Bit();
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crlf.toLocal8Bit();
}

TSpaceMemo::LineEnd TSpaceMemo::LineEndOf(const QByteArray& bytes)
{
    return bytes.contains("\r\n") ? LineEnd::CrLf : LineEnd::Lf;
}

QString TSpaceMemo::PlainText() const
{
    // The raw text keeps what plain text would fold (no-break spaces).
    QString text = document()->toRawText();
    for (QChar& ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    }
    return text;
}

QByteArray TSpaceMemo::CurrentBytes() const
{
    return m_bytes;
}

void TSpaceMemo::LoadBytes(const QByteArray& bytes)
{
    m_loading = true;
    setPlainText(Decode(bytes));
    m_loading = false;
    m_loadedBytes = bytes;
    m_loadedText = PlainText();
    m_bytes = bytes;
    m_lineEnd = LineEndOf(bytes);
}

void TSpaceMemo::ClearText()
{
    m_loading = true;
    clear();
    m_loading = false;
    m_loadedBytes.clear();
    m_loadedText.clear();
    m_bytes.clear();
    m_lineEnd = LineEnd::Lf;
}

void TSpaceMemo::ShiftRows(int at, int delta)
{
    if (delta < 0) {
        if (m_row > at)
            m_row += delta;
        if (m_textRow == at)
            m_textRow = -1;
        else if (m_textRow > at)
            m_textRow += delta;
    } else {
        if (m_row >= at)
            m_row += delta;
        if (m_textRow >= at)
            m_textRow += delta;
    }
}

void TSpaceMemo::TextChanged()
{
    const QString text = PlainText();
    m_bytes = text == m_loadedText ? m_loadedBytes : Encode(text, m_lineEnd);
    if (m_loading)
        return;
    PlaceEditor();
    Q_EMIT m_grid.EditorStateChanged();
}

// ---------------------------------------------------------------------------
// Opening, placing, committing

void TSpaceMemo::CommitEditor()
{
    // Only into the cell the text came from: after a row removal or a load
    // the edited row may name a row this text never belonged to.
    if (m_row < 1 || m_row >= m_table.RecordCount() || m_textRow != m_row || m_textPart != EditedText())
        return;
    m_table.SetText(m_row, EditedText(), m_bytes);
    // The table now holds what the editor shows.
    m_loadedBytes = m_bytes;
    m_loadedText = PlainText();
}

bool TSpaceMemo::HoldsTableText() const
{
    return m_textRow >= 1 && m_textRow < m_table.RecordCount() && m_table.Text(m_textRow, m_textPart) == m_loadedBytes;
}

void TSpaceMemo::OpenEditor(bool show)
{
    if (show)
        m_grid.TidyTable();
    m_row = std::clamp(m_row, 1, std::max(1, m_table.RecordCount() - 1));
    // The part follows the cell: a joined cell is edited whole, a split one
    // by halves.
    if (!IsSplitCell(m_col, m_row))
        m_part = Part::Whole;
    else if (m_part == Part::Whole)
        m_part = Part::Left;
    LoadBytes(m_table.Text(m_row, EditedText()));
    m_textRow = m_row;
    m_textPart = EditedText();
    m_grid.SetCurrentCell(m_col, m_row);
    if (show) {
        setVisible(true);
        PlaceEditor();
        setFocus();
    }
    Q_EMIT m_grid.EditorStateChanged();
}

void TSpaceMemo::PlaceEditor()
{
    if (m_host.IsShuttingDown())
        return;
    try {
        const int lines = std::max(1, blockCount());
        const int gridHeight = m_grid.GridHeight();
        const int rowHeight = TStringDropGrid::kRowHeight;
        const int pitch = rowHeight + TStringDropGrid::kGridLineWidth;
        // One line fills the cell inside its grid lines; each further line
        // adds a line height downward.
        int top = pitch * (m_row - m_grid.TopRow() + 1);
        int height = m_lineHeight * (lines - 1) + rowHeight;
        if (gridHeight - top < height)
            top = gridHeight - height;
        if (height >= gridHeight) {
            const int fit = std::max(1, (gridHeight - rowHeight) / m_lineHeight + 1);
            height = std::min(gridHeight, m_lineHeight * (fit - 1) + rowHeight);
            top = gridHeight - height;
        }

        const int colWidth = m_grid.ColWidth(m_col);
        const int cellLeft = m_col * (colWidth + TStringDropGrid::kGridLineWidth);
        const int middle = cellLeft + colWidth / 2; // first pixel of the right half
        int left = cellLeft;
        int width = colWidth;
        if (m_part == Part::Left) {
            width = middle - 1 - cellLeft;
        } else if (m_part == Part::Right) {
            left = middle;
            width = cellLeft + colWidth - middle;
        }
        setGeometry(left, top, std::max(1, width), std::max(1, height));
    } catch (...) {
        // Placing is cosmetic; the text and the table stay as they are.
    }
    if (!m_grid.IsTidying())
        m_grid.TidyTable();
}

void TSpaceMemo::EditCell(int col, int row)
{
    if (row < 1 || row >= m_table.RecordCount() || col < 0 || col > 1)
        return;
    // A click one pixel inside the cell's top-left corner: the left half of
    // a split cell. Found without the cell's place, which a grid not yet
    // shown does not know.
    m_grid.ScrollToRow(row);
    m_grid.MouseDownOnCell(col, row, IsSplitCell(col, row) ? Part::Left : Part::Whole, Qt::LeftButton);
}

void TSpaceMemo::PlaceEditorOnFirstCell()
{
    m_grid.ScrollToRow(1);
    EditCell(0, 1);
}

// ---------------------------------------------------------------------------
// Keys

void TSpaceMemo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const int key = event->key();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);

    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            m_overwrite = !m_overwrite;
        event->accept();
        return;
    }
    if (ctrl && !alt && !mods.testFlag(Qt::ShiftModifier)
        && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        event->accept();
        m_grid.Guarded([&] { CtrlArrow(key); });
        return;
    }
    if (ctrl && alt && key >= Qt::Key_A && key <= Qt::Key_Z) {
        event->accept();
        ClickGridButton(key);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctrl) {
        event->accept();
        m_grid.Guarded([&] { CtrlEnter(); });
        return;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        event->accept();
        Escape();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A plain line break, never the line separator Shift+Enter would give.
        event->accept();
        textCursor().insertText(QStringLiteral("\n"));
        ensureCursorVisible();
        return;
    }

    const QString text = event->text();
    QPlainTextEdit::keyPressEvent(event);
    if (text.isEmpty() || ctrl)
        return;
    // Each typed character overwrites at once, so that quick typing with
    // keys still held down overwrites one character per character too.
    const QChar first = text.at(0);
    if (m_overwrite && first.unicode() > 31 && first.unicode() != 127)
        OverwriteAfterCaret();
}

void TSpaceMemo::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        ShowTypingMode();
}

// In overwrite mode a typed character replaces the one after the caret,
// unless that is a blank, a control character or the end of the line.
void TSpaceMemo::OverwriteAfterCaret()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.atEnd())
        return;
    const QChar next = document()->characterAt(cursor.position());
    if (next.unicode() <= 32 || IsLineBreak(next))
        return;
    cursor.joinPreviousEditBlock();
    cursor.deleteChar();
    cursor.endEditBlock();
}

void TSpaceMemo::ClickGridButton(int key)
{
    const char* name = ButtonOfLetter(key);
    if (!name)
        return;
    auto* button = window()->findChild<QAbstractButton*>(QLatin1String(name));
    if (button && button->isEnabled())
        button->click();
}

void TSpaceMemo::CtrlArrow(int key)
{
    const bool wasEmpty = m_table.IsRowEmpty(m_row);
    CommitEditor();
    m_grid.HideEditor();
    m_grid.TidyTable();
    const int last = std::max(1, m_table.RecordCount() - 1);
    m_row = std::clamp(m_row, 1, last);

    auto partForRow = [this](int col, int row) { return IsSplitCell(col, row) ? Part::Left : Part::Whole; };
    switch (key) {
    case Qt::Key_Left:
        if (m_col == 1 && m_part == Part::Right)
            m_part = Part::Left;
        else if (m_col == 1 && m_table.IsSplit(m_row))
            SetCell(0, m_row, Part::Right);
        else if (m_col == 1)
            SetCell(0, m_row, Part::Whole);
        else if (m_part == Part::Right)
            m_part = Part::Left;
        break;
    case Qt::Key_Right:
        if (m_col == 0 && m_part == Part::Left)
            m_part = Part::Right;
        else if (m_col == 0 && m_table.IsBound(m_row))
            SetCell(1, m_row, Part::Left);
        else if (m_col == 1 && m_part == Part::Left)
            m_part = Part::Right;
        else
            SetCell(1, m_row, Part::Whole);
        break;
    case Qt::Key_Up:
        if (m_row >= 2) {
            --m_row;
            m_part = partForRow(m_col, m_row);
        }
        break;
    case Qt::Key_Down:
        if (m_row < last) {
            // An empty row was just tidied away: its number names the next row.
            if (!wasEmpty)
                ++m_row;
            m_part = partForRow(m_col, m_row);
        }
        break;
    default:
        break;
    }
    m_grid.ScrollToRow(m_row);
    OpenEditor(true);
}

void TSpaceMemo::CtrlEnter()
{
    CommitEditor();
    m_grid.HideEditor();
    const int rowsBefore = m_table.RecordCount();
    m_grid.TidyTable();
    m_grid.setFocus();
    const int last = std::max(1, m_table.RecordCount() - 1);
    m_row = std::clamp(m_row, 1, last);
    if (m_table.RecordCount() < rowsBefore) {
        // The edited row went; its number now names the next row.
        m_col = 0;
        m_part = IsSplitCell(0, m_row) ? Part::Left : Part::Whole;
    }
    if (m_col == 1) {
        if (m_row < last)
            ++m_row;
        SetCell(0, m_row, IsSplitCell(0, m_row) ? Part::Left : Part::Whole);
    } else if (m_part == Part::Right || !IsSplitCell(0, m_row)) {
        SetCell(1, m_row, IsSplitCell(1, m_row) ? Part::Left : Part::Whole);
    }
    m_grid.ScrollToRow(m_row);
    OpenEditor(true);
    m_grid.TidyTable();
}

void TSpaceMemo::Escape()
{
    CommitEditor();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// Menu, drops, wheel

void TSpaceMemo::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    m_grid.Menu()->Popup(event->globalPos());
}

void TSpaceMemo::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_grid.AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TSpaceMemo::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_grid.AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TSpaceMemo::dropEvent(QDropEvent* event)
{
    m_grid.HandleDrop(event);
}

void TSpaceMemo::wheelEvent(QWheelEvent* event)
{
    // A text taller than the editor scrolls itself; otherwise the wheel
    // scrolls the grid beneath.
    if (verticalScrollBar()->maximum() > 0) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_grid.verticalScrollBar(), event);
}

} // namespace tess
