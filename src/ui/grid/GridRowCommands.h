#pragma once

#include "ui/grid/GridCommands.h"

#include <QString>

namespace tess {

class TStringDropGrid;

// The row commands of the replacements grid behind the grid buttons, the
// "&Replacements" menu, the grid's pop-up menu and the editor's Ctrl+Alt
// letters. Each works on the editor's row when the editor is visible, else
// on the grid's current row. Failures go to the host's exception reporter;
// the table and the grid keep the state reached.
class TGridRowCommands : public TGridCommands {
    Q_OBJECT

public:
    // Created by the grid, which owns it.
    explicit TGridRowCommands(TStringDropGrid& grid);

    QWidget* Widget() override;
    TStringDropGrid& Grid() const { return m_grid; }

    int CurrentRow() const override;
    void CommitEditor() override;
    void PlaceEditorOnFirstCell() override;

    // Inserts an empty row above the current one and opens the editor on
    // its source; nothing while the editor stands on an empty row.
    void InsertLine() override;
    // Removes the current row (only empties it when it is the only one);
    // a visible editor opens again on the same row number.
    void RemoveRow() override;
    // Empties the table to its header and one empty row.
    void ClearGrid() override;
    // Exchanges sources and targets of every data row, after a question
    // when split rows exist.
    void Reverse() override;
    // Splits an unsplit row's source, or joins a split one (its end text
    // stays, hidden).
    void SplitJoin() override;
    QString SplitJoinCaption() const override;
    void ShowExpressionRows(bool on) override;
    // The hint of the split button for the current row.
    QString SplitButtonHint() const;

    // On the editor's text; nothing while the editor is hidden.
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void SelectAll() override;

    // Copy keeps the rows' exact bytes beside the text, for a paste in the
    // program; a paste from elsewhere reads the text. A malformed line is
    // reported with its number, and nothing is pasted.
    void CopyTableText() override;
    void PasteTableText() override;
    static constexpr const char* RowsMimeType = "application/x-tessarin32-rows";

    // What the row menus show for the current row.
    struct RowState {
        int row = 0;
        bool empty = true;
        bool split = false;
        bool includeSource = false;
        bool caseSensitive = false;
        bool wholeWords = false;
        bool prompt = false;
        bool disabled = false;
        bool operator==(const RowState&) const = default;
    };
    RowState CurrentRowState() const;

private:
    void EditorStateChanged();

    TStringDropGrid& m_grid;
    RowState m_lastState;
};

} // namespace tess
