#pragma once

#include "engine/TableView.h"
#include "ui/grid/SpaceMemo.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QDropEvent;

namespace tess {

class Host;
class TGridMenu;
class TGridRowCommands;
class TReplTable;
struct RunFlags;
struct TContainerContext;
struct TCurrentFiles;

// The replacements grid: a view over the replacements table that stores no
// texts of its own. Row 0 is the fixed header, rows 1.. are the table's data
// rows; two columns, source and target, each (client width - 25) / 2 wide.
// The grid's own cell selection does not exist: the current cell moves only
// when the program sets it (here: when the editor opens on a cell). Cells
// are edited through the one floating editor TSpaceMemo, laid over the
// grid's viewport. A single existing file dropped from a file manager, or
// the file list's selected file dragged here, is loaded as a container.
class TStringDropGrid : public QAbstractScrollArea, public TableView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 16;
    static constexpr int kGridLineWidth = 1;
    static constexpr int kColumnMargin = 25;
    static constexpr int kColCount = 2;

    // Registers itself as the table's view. Everything given must outlive it.
    TStringDropGrid(TReplTable& table, Host& host, RunFlags& flags, TCurrentFiles& files,
                    QWidget* parent = nullptr);
    ~TStringDropGrid() override;

    TReplTable& Table() const { return m_table; }
    Host& GetHost() const { return m_host; }
    RunFlags& Flags() const { return m_flags; }
    TSpaceMemo* Editor() const { return m_editor; }
    TGridRowCommands* Commands() const { return m_commands; }
    TGridMenu* Menu() const { return m_menu; }

    // What a dropped container file is loaded with: the handler when one is
    // set, else the Load command over the context. Neither: drops refused.
    void SetContainerContext(TContainerContext* context) { m_context = context; }
    void SetLoadHandler(std::function<void(const QString&)> handler) { m_loadHandler = std::move(handler); }

    // Geometry, in the viewport's coordinates.
    int RowCount() const;
    int ColWidth(int col) const;
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int MaxTopRow() const;
    // Data rows wholly visible below the header.
    int VisibleRowCount() const;
    bool IsRowVisible(int row) const;
    int GridHeight() const;
    // The cell without its grid lines; empty for a data row not in view.
    QRect CellRect(int col, int row) const;
    // The cell under a point: nothing outside the cells.
    std::optional<QPoint> CellAt(const QPoint& pos) const; // x = col, y = row
    bool IsCellSplit(int col, int row) const;
    const QFont& GridFont() const { return m_gridFont; }
    // The grid's font: the designed one where it exists, else the platform's.
    static QFont ChooseGridFont();
    // The header hint shown at the mouse.
    QString Hint() const;

    // The current cell (column 0, row 1 at start).
    int CurrentCol() const { return m_currentCol; }
    int CurrentRow() const { return m_currentRow; }
    void SetCurrentCell(int col, int row);

    // Scrolls so that the row is visible, and not as the last visible row
    // when it comes from below.
    void ScrollToRow(int row);

    // The mouse-down rule: opens the editor on the cell or half-cell under
    // the point; with the right button the pop-up menu follows.
    void CellMouseDown(const QPoint& pos, Qt::MouseButton button, const QPoint& globalPos = QPoint());
    // The same on a cell and part already found.
    void MouseDownOnCell(int col, int row, TSpaceMemo::Part part, Qt::MouseButton button,
                         const QPoint& globalPos = QPoint());

    // TidyTable of the table, not nested inside another tidy or row removal.
    void TidyTable();
    bool IsTidying() const { return m_noTidy > 0; }

    // Drops, shared with the editor.
    bool AcceptDrag(QDropEvent* event) const;
    void HandleDrop(QDropEvent* event);

    // Hides the editor after storing its text (for the table and the
    // main window: closing the editor always commits).
    void CloseEditor();
    // The row the commands work on: the editor's when it is visible, else
    // the current row.
    int WorkRow() const;

    // TableView
    std::optional<EditedText> TextBeingEdited() const override;
    void CommitEditor() override;
    void RemoveGridRow(int row) override;
    void RowsChanged() override;
    void SplitRowCommand(TReplTable& table, int row) override;
    void HideEditor() override;
    void PlaceEditorOnFirstCell() override;
    void RefreshEditor() override;

    // Inserts a default row at the index (refused on the editor's row).
    void InsertGridRow(int row);

    // The rows are regular expressions: the header says so, in another colour.
    void SetExpressionRows(bool on);
    bool ExpressionRows() const { return m_expressionRows; }

    // Runs a step, reporting a failure through the host's exception reporter.
    template <typename F>
    void Guarded(F&& step);

Q_SIGNALS:
    // The editor opened, closed or moved, a row was added or removed, or
    // the edited row's emptiness may have changed.
    void EditorStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // clang-format off
    enum class DropKind { None, ShellFile, FileList };
    // clang-format on
    DropKind Classify(const QDropEvent* event, QString* fileName) const;
    void LoadDropped(const QString& fileName);
    void UpdateScrollRange();
    void TopLeftChanged();
    void ReportFailure(const QString& what);
    void PaintCell(QPainter& painter, int col, int row);

    TReplTable& m_table;
    Host& m_host;
    RunFlags& m_flags;
    TCurrentFiles& m_files;
    TSpaceMemo* m_editor = nullptr;
    TGridRowCommands* m_commands = nullptr;
    TGridMenu* m_menu = nullptr;
    TContainerContext* m_context = nullptr;
    std::function<void(const QString&)> m_loadHandler;
    QFont m_gridFont;
    QFont m_headerFont;
    qreal m_textAscent = 0; // of the editor's first line, for the same baseline
    int m_topRow = 1;
    int m_currentCol = 0;
    int m_currentRow = 1;
    int m_noTidy = 0;
    bool m_expressionRows = false;
};

template <typename F>
void TStringDropGrid::Guarded(F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        ReportFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("Unknown failure in the replacements grid."));
    }
}

} // namespace tess
