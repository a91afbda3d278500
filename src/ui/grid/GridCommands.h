#pragma once

#include <QObject>

class QWidget;

namespace tess {

// What the main window asks of the replacements grid: its widget for the
// lower pane, and the row and editor commands that the window's buttons and
// menus trigger. The grid implements it; the window works without one (its
// row commands are then disabled).
class TGridCommands : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~TGridCommands() override = default;

    // The grid with its cell editor, for the lower pane.
    virtual QWidget* Widget() = 0;

    // The row of the editor when it is visible, else the grid's current row.
    virtual int CurrentRow() const = 0;
    // Close the editor, storing its text into the table.
    virtual void CommitEditor() = 0;
    // Scroll to the first data row and open the editor on its source cell.
    virtual void PlaceEditorOnFirstCell() = 0;

    // The row commands of the grid buttons and the "&Replacements" menu.
    virtual void InsertLine() = 0; // sbRpInsertLine, Add1
    virtual void RemoveRow() = 0;  // SBrpRemove, Remove3
    virtual void ClearGrid() = 0;  // SbRpClear, Clear1
    virtual void Reverse() = 0;    // sbRpReverse, InvertGrid1
    virtual void SplitJoin() = 0;  // SBRpSplitLeft, JoinSplitMenu
    // The caption the split/join menu item shows for the current row: "&Join" or "&Split".
    virtual QString SplitJoinCaption() const = 0;
    // The rows are regular expressions: the grid says so in its header.
    virtual void ShowExpressionRows(bool on) = 0;

    // The clipboard commands of the "&Edit" menu, on the editor's text.
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void SelectAll() = 0;

    // The whole table to the clipboard as tab-delimited text (TabCopy,
    // AttemptCopy); such text from the clipboard as rows after the current
    // one (TabPaste, AttemptPaste).
    virtual void CopyTableText() = 0;
    virtual void PasteTableText() = 0;

Q_SIGNALS:
    // The current row or its emptiness changed: the row menus need an update.
    void RowStateChanged();
};

} // namespace tess
