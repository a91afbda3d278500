/*
 * Draws the replacement table as a header plus data rows and lays one shared text editor over the
 * cell being worked on. Clicks and keys become a cell through CellAt, then MouseDownOnCell commits
 * the old text, moves the editor and loads the new one. The table calls back as its view: row
 * removals, insertions and other changes shift, clamp or drop the editor's row, the current row
 * and the scroll range together. Row 0 is the header, so data rows start at 1 and RowCount
 * includes the header. The scroll bar owns the scroll position, and m_topRow follows it in
 * scrollContentsBy.
 */
#include "ui/grid/StringDropGrid.h"

#include "containers/ContainerContext.h"
#include "containers/ReplacementContainer.h"
#include "engine/ReplTable.h"
#include "system/CurrentFiles.h"
#include "system/FileUrls.h"
#include "system/PathStatus.h"
#include "system/Host.h"
#include "system/RunFlags.h"
#include "ui/grid/GridMenu.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/grid/SpaceMemo.h"
#include "ui/tree/DropSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace tess {

namespace {

// The distance from one row's top to the next. CellRect multiplies by it and CellAt divides by it,
// so painting and hit testing must share this value.
constexpr int kRowPitch = TStringDropGrid::kRowHeight + TStringDropGrid::kGridLineWidth;

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kMaroon(0x80, 0x00, 0x00); // the header over regular expressions
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGray(0x80, 0x80, 0x80);

// A cell text as the grid shows it on its one line: line breaks and tabs
// become visible marks, so that a multi-line text shows that it goes on.
QString DisplayText(const QByteArray& bytes)
{
    // The bytes are decoded by the editor's own routine, so grid and editor agree on the
    // characters. The bytes "a", CR, LF, "b", tab, "c" come out as a, pilcrow, b, arrow, c.
    const QString text = TSpaceMemo::Decode(bytes);
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // Skips the LF of a CR LF pair so that the pair gives one mark; a lone CR or a lone LF
            // gives one mark as well.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            shown += QChar(0x00B6); // pilcrow
        } else if (ch == QLatin1Char('\t')) {
            shown += QChar(0x2192); // rightwards arrow
        } else if (ch.unicode() < 32) {
            shown += QChar(0x00B7); // middle dot
        } else {
            shown += ch;
        }
    }
    return shown;
}

// The ascent of the first line as the editor's text layout places it, so
// that the grid's text and the editor's text stand on the same baseline.
qreal LayoutAscent(const QFont& font)
{
    // QTextLine yields its metrics only after the line was created between beginLayout and
    // endLayout, so a one-line layout is built just to be measured.
    QTextLayout layout(QStringLiteral("Wg"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.ascent();
}

// Nested tidies and removals: the inner one would remove a second row while
// the outer one is still deciding.
class NoTidyScope {
public:
    // The depth is a counter rather than a flag, so an inner scope that ends leaves the outer one
    // in force. The destructor also lowers it when an exception unwinds the scope. Copying is
    // deleted because a copy would lower the count a second time.
    explicit NoTidyScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~NoTidyScope() { --m_depth; }
    NoTidyScope(const NoTidyScope&) = delete;
    NoTidyScope& operator=(const NoTidyScope&) = delete;

private:
    int& m_depth;
};

} // namespace

QFont TStringDropGrid::ChooseGridFont()
{
    // The designed face at its designed size where it is installed; else the
    // platform's own font at the size the rest of the window uses, since the
    // small designed size reads poorly in any other face.
    QFont designed(QStringLiteral("MS Sans Serif"));
    designed.setStyleHint(QFont::SansSerif);
    designed.setPixelSize(10);
    // QFontInfo describes the font that was really matched, not the one requested. A differing
    // family therefore means that a substitute was chosen.
    if (QFontInfo(designed).family().compare(designed.family(), Qt::CaseInsensitive) == 0)
        return designed;
    return QApplication::font();
}

// The order matters here: the font is set before the editor is created, because the editor
// measures its line height from it. The editor and the commands exist before SetView, since the
// view callbacks use them without a null test.
TStringDropGrid::TStringDropGrid(TReplTable& table, Host& host, RunFlags& flags, TCurrentFiles& files,
                                 QWidget* parent)
    : QAbstractScrollArea(parent), m_table(table), m_host(host), m_flags(flags), m_files(files)
{
    setObjectName(QStringLiteral("StringGrid1"));
    m_gridFont = ChooseGridFont();
    m_headerFont = QFont(QStringLiteral("Times New Roman"), 10);
    m_headerFont.setStyleHint(QFont::Serif);
    m_headerFont.setItalic(true);
    setFont(m_gridFont);
    m_textAscent = LayoutAscent(m_gridFont);

    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar counts rows, not pixels: one step is one row, and value 0 stands for top row 1.
    verticalScrollBar()->setSingleStep(1);
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so a background fill beforehand would be wasted
    // work.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    m_editor = new TSpaceMemo(*this);
    m_editor->hide();
    m_commands = new TGridRowCommands(*this);
    m_menu = new TGridMenu(this);
    m_menu->SetCommands(m_commands);

    m_table.SetView(this);
    UpdateScrollRange();
}

TStringDropGrid::~TStringDropGrid()
{
    // Detaches only if this grid is still the registered view; another view that has taken its
    // place stays attached.
    if (m_table.View() == this)
        m_table.SetView(nullptr);
}

// ---------------------------------------------------------------------------
// Geometry

int TStringDropGrid::RowCount() const
{
    return m_table.RecordCount();
}

// Both columns share one width, whatever the index. A window narrower than the margin gives 0,
// which makes CellRect return empty rectangles and CellAt return nothing.
int TStringDropGrid::ColWidth(int) const
{
    // The scroll bar's room is part of the client width here, so the columns
    // keep their width when the bar comes and goes.
    return std::max(0, (contentsRect().width() - kColumnMargin) / 2);
}

int TStringDropGrid::GridHeight() const
{
    return viewport()->height();
}

// Counts only data rows that fit wholly below the header. If rows were 16 high with 1-pixel lines,
// a height of 100 would give (100 - 16) / 17 = 4; a fifth row would end at 101 and so not count.
int TStringDropGrid::VisibleRowCount() const
{
    return std::max(0, (GridHeight() - kRowHeight) / kRowPitch);
}

// The top row at which the last row is just wholly visible. With RowCount 11 and 4 visible rows it
// is 7, showing rows 7 to 10. It is never below 1, even for an empty table, which keeps the clamp
// in SetTopRow valid.
int TStringDropGrid::MaxTopRow() const
{
    return std::max(1, RowCount() - std::max(1, VisibleRowCount()));
}

// A row cut off by the bottom edge is painted but does not count as visible. With top row 3 and 4
// visible rows, rows 3 to 6 pass.
bool TStringDropGrid::IsRowVisible(int row) const
{
    return row >= m_topRow && row < m_topRow + VisibleRowCount();
}

void TStringDropGrid::SetTopRow(int row)
{
    // Only the bar is moved; a changed value brings scrollContentsBy, which updates m_topRow,
    // repaints and moves or closes the editor. Setting m_topRow directly would leave the bar
    // behind.
    verticalScrollBar()->setValue(std::clamp(row, 1, MaxTopRow()) - 1);
}

// Gives an empty rectangle for a cell that is scrolled away or out of range, which the painting
// code uses as its stop sign. The header stays at the top whatever the scroll position. A row
// partly below the bottom edge still gets its full rectangle.
QRect TStringDropGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= kColCount || row < 0)
        return {};
    const int width = ColWidth(col);
    const int left = col * (width + kGridLineWidth);
    if (row == 0)
        return QRect(left, 0, width, kRowHeight);
    // The header takes the first pitch, so the top row starts at one pitch and the row two below
    // it at three.
    const int top = kRowPitch * (row - m_topRow + 1);
    if (row < m_topRow || top >= GridHeight())
        return {};
    return QRect(left, top, width, kRowHeight);
}

// The inverse of CellRect, except that a grid line counts as part of the cell before it. Positions
// beyond the last column or below the last row give nothing.
std::optional<QPoint> TStringDropGrid::CellAt(const QPoint& pos) const
{
    const int pitch = ColWidth(0) + kGridLineWidth;
    // A column width of 0 leaves only the line width as pitch; such a grid has no cell to hit.
    if (pos.x() < 0 || pos.y() < 0 || pitch <= kGridLineWidth)
        return std::nullopt;
    const int col = pos.x() / pitch;
    if (col >= kColCount)
        return std::nullopt;
    const int row = pos.y() < kRowPitch ? 0 : m_topRow + (pos.y() - kRowPitch) / kRowPitch;
    if (row >= RowCount())
        return std::nullopt;
    return QPoint(col, row);
}

// Each column has its own test, so one half of a row may be split while the other is whole.
bool TStringDropGrid::IsCellSplit(int col, int row) const
{
    return col == 0 ? m_table.IsSplit(row) : m_table.IsBound(row);
}

QString TStringDropGrid::Hint() const
{
    return viewport()->toolTip();
}

// Clamps into the data cells. The row stays at least 1 even when the table has no data row, so
// users of the current row must still allow for that.
void TStringDropGrid::SetCurrentCell(int col, int row)
{
    m_currentCol = std::clamp(col, 0, kColCount - 1);
    m_currentRow = std::clamp(row, 1, std::max(1, RowCount() - 1));
}

// A visible editor decides which row is worked on; the current cell counts only while the editor
// is hidden.
int TStringDropGrid::WorkRow() const
{
    return m_editor->isVisible() ? m_editor->Row() : m_currentRow;
}

void TStringDropGrid::ScrollToRow(int row)
{
    row = std::clamp(row, 1, std::max(1, RowCount() - 1));
    if (row < m_topRow) {
        SetTopRow(row);
        return;
    }
    if (IsRowVisible(row))
        return;
    // From below: the row comes in as the last wholly visible one, then one
    // more, so that the row after it shows too.
    const int visible = std::max(1, VisibleRowCount());
    // With 5 visible rows, top row 1 and row 10 wanted, top starts at 5. Rows 5 to 9 would miss
    // row 10, so it goes to 6, and the extra step below makes it 7: rows 7 to 11 show. MaxTopRow
    // stops both steps near the table's end.
    int top = row - visible;
    while (top < MaxTopRow() && row >= top + visible)
        ++top;
    SetTopRow(std::min(top + 1, MaxTopRow()));
}

// Must run whenever the row count or the height changes. Shrinking the range makes Qt pull the
// bar's value back into it, and m_topRow follows through scrollContentsBy. RowCount 11 with 4
// visible rows gives the range 0 to 6.
void TStringDropGrid::UpdateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(1, VisibleRowCount()));
    bar->setRange(0, MaxTopRow() - 1);
}

// ---------------------------------------------------------------------------
// Painting

void TStringDropGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kSilver);
    // An exception must not leave an event handler, since Qt does not carry it through its event
    // loop.
    try {
        if (RowCount() == 0)
            return;
        for (int col = 0; col < kColCount; ++col)
            PaintCell(painter, col, 0);
        for (int row = m_topRow; row < RowCount(); ++row) {
            // Rows are visited downward, so the first one without a rectangle ends the painting,
            // and a long table costs no more than the rows on the screen.
            if (CellRect(0, row).isEmpty())
                break;
            for (int col = 0; col < kColCount; ++col)
                PaintCell(painter, col, row);
        }
    } catch (const std::exception& e) {
        // Not from inside the paint event: the report is a modal dialog.
        const QString text = QString::fromLocal8Bit(e.what());
        // The text is copied into the lambda because the exception is gone when the timer fires.
        // With the grid as context object, the call is dropped if the grid is destroyed first.
        QTimer::singleShot(0, this, [this, text] { ReportFailure(text); });
    }
}

void TStringDropGrid::SetExpressionRows(bool on)
{
    m_expressionRows = on;
    viewport()->update();
}

void TStringDropGrid::PaintCell(QPainter& painter, int col, int row)
{
    const QRect cell = CellRect(col, row);
    if (cell.isEmpty())
        return;
    const int L = cell.left();
    const int T = cell.top();
    // R and B lie one pixel past the cell, unlike QRect's own right() and bottom(), which are the
    // last pixels inside.
    const int R = L + cell.width();
    const int B = T + cell.height();
    const bool header = row == 0;
    const QColor brush = header ? (m_expressionRows ? kMaroon : kNavy) : (m_table.IsEnabled(row) ? kSilver : kGray);
    painter.setFont(header ? m_headerFont : m_gridFont);
    const qreal ascent = header ? QFontMetricsF(m_headerFont).ascent() : m_textAscent;

    // A filled box one pixel wider than the cell on every side: its black
    // edges are the grid lines.
    auto box = [&](int x1, int x2) {
        const QRect area(QPoint(x1, T - 1), QPoint(x2 - 1, B));
        painter.fillRect(area, brush);
        painter.setPen(Qt::black);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so it is shrunk first to keep the outline on the filled area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    };
    auto text = [&](const QByteArray& bytes, int x, int y, const QRect& clip) {
        painter.save();
        painter.setClipRect(clip);
        painter.setPen(header ? Qt::white : Qt::black);
        painter.drawText(QPointF(x, y + ascent), DisplayText(bytes));
        painter.restore();
    };

    const CellPart first = col == 0 ? CellPart::Source : CellPart::Target;
    const CellPart second = col == 0 ? CellPart::SourceEnd : CellPart::TargetEnd;
    if (header || !IsCellSplit(col, row)) {
        box(L - 1, R + 1);
        QByteArray bytes = m_table.Text(row, first);
        // Only the caption drawn is replaced; the header texts in the table stay as they are.
        if (header && m_expressionRows)
            bytes = col == 0 ? "Replace from (regular expression):" : "Replace with ($1, ${name}, $$):";
        if (header) {
            const int width = QFontMetrics(m_headerFont).horizontalAdvance(DisplayText(bytes));
            // A caption wider than the column gets a negative offset and is cut at both ends by
            // the clip, staying centred.
            text(bytes, L + (ColWidth(0) - width) / 2, T - 1, cell);
        } else {
            text(bytes, L + 2, T + 1, cell);
        }
        return;
    }
    // The halves share their border. For L = 0 and a width of 100, M is 50: the left text is
    // clipped to pixels 0 to 48, and the second box draws the dividing line at 49. That box is
    // painted after the left text, so the clip keeps it from cutting off letters.
    const int M = L + (R - L) / 2;
    box(L - 1, M + 1);
    text(m_table.Text(row, first), L + 2, T + 1, QRect(L, T, M - 1 - L, cell.height()));
    box(M - 1, R + 1);
    // Both halves on one baseline, the editor's: it opens over either.
    text(m_table.Text(row, second), M + 2, T + 1, QRect(M, T, R - M, cell.height()));
}

// ---------------------------------------------------------------------------
// Scrolling and resizing

void TStringDropGrid::scrollContentsBy(int, int)
{
    m_topRow = verticalScrollBar()->value() + 1;
    viewport()->update();
    TopLeftChanged();
}

void TStringDropGrid::TopLeftChanged()
{
    // Before the grid is on the screen its size means nothing yet.
    if (m_host.IsShuttingDown() || !m_editor->isVisible() || !isVisible())
        return;
    // An editor whose row is still wholly visible moves along with it; otherwise its text is
    // committed and it is hidden, so that it does not float over another row.
    if (IsRowVisible(m_editor->Row()))
        Guarded([this] { m_editor->PlaceEditor(); });
    else
        CloseEditor();
}

void TStringDropGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range comes first, because a new height changes the number of visible rows and may move
    // the top row that the editor is placed by.
    UpdateScrollRange();
    viewport()->update();
    if (m_editor->isVisible() && !m_host.IsShuttingDown()) {
        Guarded([this] {
            m_editor->PlaceEditor();
            m_editor->ensureCursorVisible();
        });
        // Placing alone would keep an editor whose row no longer fits after shrinking; this call
        // closes it in that case.
        TopLeftChanged();
    }
}

// ---------------------------------------------------------------------------
// Mouse and keys

void TStringDropGrid::CellMouseDown(const QPoint& pos, Qt::MouseButton button, const QPoint& globalPos)
{
    const std::optional<QPoint> cell = CellAt(pos);
    if (!cell || cell->y() == 0)
        return;
    const int col = cell->x();
    const int row = cell->y();
    TSpaceMemo::Part part = TSpaceMemo::Part::Whole;
    if (IsCellSplit(col, row)) {
        // A click exactly on the boundary belongs to the right half. With columns 100 wide the
        // boundary is 50 in column 0 and 150 in column 1.
        const int boundary = ColWidth(col) / 2 + ColWidth(0) * col;
        part = pos.x() < boundary ? TSpaceMemo::Part::Left : TSpaceMemo::Part::Right;
    }
    MouseDownOnCell(col, row, part, button, globalPos);
}

void TStringDropGrid::MouseDownOnCell(int col, int row, TSpaceMemo::Part part, Qt::MouseButton button,
                                      const QPoint& globalPos)
{
    TSpaceMemo& editor = *m_editor;
    // A click on the part already being edited skips the reload, so the caret, the selection and
    // uncommitted typing survive.
    const bool same = editor.isVisible() && editor.Row() == row && editor.Col() == col && editor.EditedPart() == part;
    if (!same) {
        const int previousRow = editor.Row();
        const int rowsBefore = RowCount();
        // The commit must come before SetCell: it stores into the edited cell, so afterwards the
        // old text would land in the clicked one.
        if (editor.isVisible())
            Guarded([&] { editor.CommitEditor(); });
        editor.SetCell(col, row, part);
        Guarded([&] { ScrollToRow(row); });
        Guarded([&] { editor.OpenEditor(true); });
        Guarded([&] {
            editor.selectAll();
            editor.ensureCursorVisible();
        });
        // The tidy of the opening removed an empty row above the clicked one:
        // the clicked row now has the number before.
        if (RowCount() < rowsBefore && previousRow < row) {
            // If row 3 is left empty and row 5 is clicked, the tidy removes row 3 and the clicked
            // text is now row 4. The editor is opened again to load that row's text.
            editor.SetRow(row - 1);
            Guarded([&] { ScrollToRow(row - 1); });
            Guarded([&] {
                editor.OpenEditor(true);
                editor.selectAll();
                editor.ensureCursorVisible();
            });
        }
    }
    if (button == Qt::RightButton)
        m_menu->Popup(globalPos);
    if (editor.isVisible())
        editor.setFocus();
    Q_EMIT EditorStateChanged();
}

void TStringDropGrid::mousePressEvent(QMouseEvent* event)
{
    CellMouseDown(event->position().toPoint(), event->button(), event->globalPosition().toPoint());
    // A click that opens nothing (the header, below the last row) took the
    // focus from the editor on its way in: give it back, so typing goes on.
    if (m_editor->isVisible() && !m_editor->hasFocus())
        m_editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TStringDropGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_host.SetStatusText(0, QString());
    const QString container = !m_files.fullContainer.isEmpty() ? m_files.fullContainer : m_files.gridContainer;
    m_host.SetStatusText(1, container.isEmpty() ? QString() : QFileInfo(container).fileName());

    // Only the header explains itself; the data cells show their texts.
    QString hint;
    // Moves arrive without a pressed button because the viewport tracks the mouse, so the hint is
    // set or cleared as the pointer enters or leaves the header.
    if (const std::optional<QPoint> cell = CellAt(event->position().toPoint()); cell && cell->y() == 0) {
        hint = cell->x() == 0 ? QStringLiteral("enter text you wish to replace")
                              : QStringLiteral("enter text you wish to replace with");
        if (m_expressionRows) {
            hint = cell->x() == 0 ? QStringLiteral("enter a regular expression to replace (^ and $ at every line)")
                                  : QStringLiteral("enter the replacement: $0 to $9 and ${name} insert groups, $$ a "
                                                   "dollar sign");
        }
    }
    viewport()->setToolTip(hint);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TStringDropGrid::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!m_editor->isVisible() && mods == Qt::NoModifier) {
        // Shift is not among the tested modifiers, so capitals count as typing. Return carries a
        // control character and thus only opens the editor, without being passed on.
        const bool typed = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
        const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2;
        if (typed || open) {
            ScrollToRow(m_currentRow);
            m_editor->EditCell(m_currentCol, m_currentRow);
            if (typed && m_editor->isVisible()) {
                // The key that opened the editor is sent on to it, as the first typed character
                // would otherwise be lost. sendEvent returns after delivery, so an event on the
                // stack is enough.
                QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), text, event->isAutoRepeat());
                QCoreApplication::sendEvent(m_editor, &copy);
            }
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Drops

TStringDropGrid::DropKind TStringDropGrid::Classify(const QDropEvent* event, QString* fileName) const
{
    if (QObject* source = event->source()) {
        // The drag may have started in a child widget of the list, such as a viewport, so the
        // parents are searched for the control that knows the names.
        for (QObject* object = source; object; object = object->parent()) {
            if (auto* control = dynamic_cast<TDropSource*>(object)) {
                if (control->DropKind() != TDropSource::Kind::FileList)
                    return DropKind::None;
                const QStringList names = control->DropNames();
                // An empty list still classifies as a file list but leaves fileName empty, which
                // HandleDrop checks before loading.
                if (fileName && !names.isEmpty())
                    *fileName = QDir(control->DropDirectory()).filePath(names.first());
                return DropKind::FileList;
            }
        }
        // Other drags of the program (a text dragged out of the editor).
        return DropKind::None;
    }
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls())
        return DropKind::None;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return DropKind::None;
    const QString path = PathOfFileUrl(urls.first());
    if (!IsRegularFile(path))
        return DropKind::None;
    if (fileName)
        *fileName = path;
    return DropKind::ShellFile;
}

// Shared by enter, move and drop so that they agree on what is accepted. It also sets the event's
// drop action, preferring copy over link; a source that offers only a move is refused.
bool TStringDropGrid::AcceptDrag(QDropEvent* event) const
{
    if (!m_loadHandler && !m_context)
        return false;
    if (Classify(event, nullptr) == DropKind::None)
        return false;
    // The file is read, never moved.
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    return true;
}

void TStringDropGrid::HandleDrop(QDropEvent* event)
{
    QString fileName;
    // AcceptDrag classifies without a name; the second call fetches it.
    if (!AcceptDrag(event) || Classify(event, &fileName) == DropKind::None) {
        event->ignore();
        return;
    }
    event->accept();
    if (fileName.isEmpty())
        return;
    // Loaded once the drag has ended, so that the dragging program is not
    // kept waiting behind the load's dialogs.
    QTimer::singleShot(0, this, [this, fileName] { LoadDropped(fileName); });
}

void TStringDropGrid::LoadDropped(const QString& fileName)
{
    Guarded([&] {
        // The handler has priority, and the context is used only without one. Both are looked up
        // when the timer fires, not at the drop.
        if (m_loadHandler)
            m_loadHandler(fileName);
        else if (m_context)
            Load(*m_context, fileName);
    });
}

void TStringDropGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TStringDropGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptDrag(event))
        event->accept();
    else
        event->ignore();
}

void TStringDropGrid::dropEvent(QDropEvent* event)
{
    HandleDrop(event);
}

// ---------------------------------------------------------------------------
// The table's view

void TStringDropGrid::TidyTable()
{
    NoTidyScope scope(m_noTidy);
    m_table.TidyTable();
}

// Hands out the text not yet committed together with the cell it was loaded from, which may differ
// from the cell the editor is set to. A hidden editor or one without loaded text gives nothing.
std::optional<EditedText> TStringDropGrid::TextBeingEdited() const
{
    if (!m_editor->isVisible() || m_editor->TextRow() < 1)
        return std::nullopt;
    return EditedText{m_editor->TextRow(), m_editor->TextPart(), m_editor->CurrentBytes()};
}

// For the table, committing also closes the editor, unlike the editor's own CommitEditor, which
// leaves it open.
void TStringDropGrid::CommitEditor()
{
    CloseEditor();
}

void TStringDropGrid::CloseEditor()
{
    if (!m_editor->isVisible())
        return;
    Guarded([this] { m_editor->CommitEditor(); });
    HideEditor();
}

void TStringDropGrid::HideEditor()
{
    if (!m_editor->isVisible())
        return;
    // Read before hiding, because a hidden widget loses the focus. Passing it to the grid lets the
    // next key reach keyPressEvent and reopen the editor.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        setFocus();
    Q_EMIT EditorStateChanged();
}

// The row under the open editor is left alone, since its text would lose its cell. The only data
// row is reset rather than deleted, so a data row remains to type into.
void TStringDropGrid::RemoveGridRow(int row)
{
    if (m_editor->isVisible() && m_editor->Row() == row)
        return;
    Guarded([&] {
        NoTidyScope scope(m_noTidy);
        if (row == 1 && RowCount() == 2) {
            m_table.ResetRow(1);
        } else if (row >= 1 && row < RowCount()) {
            m_table.DeleteRow(row);
            // Kept because ShiftRows changes the editor's row. With the editor on row 5 and row 3
            // removed, the editor is on 4 afterwards, and 3 < 5 shows that it has to move on the
            // screen.
            const int editorRow = m_editor->Row();
            m_editor->ShiftRows(row, -1);
            if (row < m_currentRow)
                --m_currentRow;
            // Removing the current row itself keeps its number, which now means the row that
            // followed; if it was the last one, the clamp moves it up.
            SetCurrentCell(m_currentCol, m_currentRow);
            UpdateScrollRange();
            if (row < editorRow)
                m_editor->PlaceEditor();
        }
        viewport()->update();
    });
    Q_EMIT EditorStateChanged();
}

void TStringDropGrid::InsertGridRow(int row)
{
    if (m_editor->isVisible() && m_editor->Row() == row)
        return;
    Guarded([&] {
        // An index equal to RowCount appends after the last row, while 0 would push the header
        // down. The return leaves only the lambda, so the signal is still emitted.
        if (row < 1 || row > RowCount())
            return;
        // The editor moves with its text before the table tells of the row.
        m_editor->ShiftRows(row, +1);
        // A current row at the index moves down too: inserting at 5 turns current row 5 into 6, so
        // it keeps pointing at the same record.
        if (row <= m_currentRow)
            ++m_currentRow;
        m_table.InsertRow(row);
        SetCurrentCell(m_currentCol, m_currentRow);
        UpdateScrollRange();
        if (m_editor->isVisible()) {
            // Only moved: a tidy now would take the new empty row away at once.
            NoTidyScope scope(m_noTidy);
            m_editor->PlaceEditor();
        }
        viewport()->update();
    });
    Q_EMIT EditorStateChanged();
}

void TStringDropGrid::RowsChanged()
{
    // A cell changed or a table cleared under the open editor: its text has
    // nowhere to go and must not land in the rows that come next. (With the
    // table tidied, two records and a text in the editor mean a clear.)
    if (m_editor->isVisible()
        && (!m_editor->HoldsTableText() || (RowCount() == 2 && !m_editor->CurrentBytes().isEmpty()))) {
        // Forgotten and hidden without a commit, unlike in CloseEditor, because a commit would
        // write the old text over what the table holds now.
        m_editor->ForgetText();
        HideEditor();
    }
    // The editor may be hidden and still remember a row that is gone. With RowCount 4 the last row
    // is 3, so an editor row of 7 becomes 3 and a text loaded from row 7 is forgotten.
    const int last = std::max(1, RowCount() - 1);
    if (m_editor->Row() > last)
        m_editor->SetRow(last);
    if (m_editor->TextRow() > last)
        m_editor->ForgetText();
    SetCurrentCell(m_currentCol, m_currentRow);
    UpdateScrollRange();
    viewport()->update();
    Q_EMIT EditorStateChanged();
}

void TStringDropGrid::SplitRowCommand(TReplTable& table, int row)
{
    // This grid's editor and commands work on its own table only, so a call for another table goes
    // to the base class.
    if (&table != &m_table) {
        TableView::SplitRowCommand(table, row);
        return;
    }
    ScrollToRow(row);
    // SplitJoin takes no row, so the editor is opened on the row's source cell before the command
    // runs.
    m_editor->EditCell(0, row);
    m_commands->SplitJoin();
}

void TStringDropGrid::PlaceEditorOnFirstCell()
{
    Guarded([this] { m_editor->PlaceEditorOnFirstCell(); });
}

void TStringDropGrid::RefreshEditor()
{
    if (!m_editor->isVisible())
        return;
    Guarded([this] {
        m_editor->PlaceEditor();
        m_editor->ensureCursorVisible();
        m_editor->setFocus();
    });
}

void TStringDropGrid::ReportFailure(const QString& what)
{
    m_host.ReportException(what);
}

} // namespace tess
