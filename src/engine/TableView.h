#pragma once

#include "engine/CellProps.h"
#include "engine/ReplTable.h"

#include <QByteArray>

#include <optional>

namespace tess {

// The text the cell editor holds for a row that is being edited.
struct EditedText {
    int row = -1;
    CellPart part = CellPart::Source;
    QByteArray text;
};

// What the replacements table needs of the grid that shows it. The table
// works without one (headless use); the grid registers itself when it exists.
class TableView {
public:
    virtual ~TableView() = default;
    // The editor's current text, when the editor is open.
    virtual std::optional<EditedText> TextBeingEdited() const = 0;
    // Close the editor, storing its text into the table.
    virtual void CommitEditor() = 0;
    // Delete a grid row together with its record (the grid calls DeleteRow).
    virtual void RemoveGridRow(int row) = 0;
    // Records were inserted, deleted or reset: repaint.
    virtual void RowsChanged() = 0;

    // The grid's split command on a row, as the user gives it with the
    // editor on the row's source: split an unsplit row, join a split one.
    // Used by the loader of containers that stored split rows through the
    // grid. Without a grid of its own the row's Split simply flips.
    virtual void SplitRowCommand(TReplTable& table, int row) { table.SetSplit(row, !table.IsSplit(row)); }
    // Hide the cell editor without storing its text.
    virtual void HideEditor() {}
    // Scroll to the first data row and open the editor on its source cell.
    virtual void PlaceEditorOnFirstCell() {}
    // Let a visible editor redraw its position and take the keyboard focus.
    virtual void RefreshEditor() {}
};

} // namespace tess
