#pragma once

#include "engine/CellProps.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace tess {

class TableView;

// The replacements table: one record per grid row, row 0 being the header.
// Reads beyond the end give empty or false values; writes at the end create
// the record first. Nothing here reports an error.
class TReplTable {
public:
    static constexpr const char* HeaderSource = "Replace from:";
    static constexpr const char* HeaderTarget = "Replace with:";

    TReplTable() = default;
    TReplTable(const TReplTable&) = delete;
    TReplTable& operator=(const TReplTable&) = delete;

    void SetView(TableView* view) { m_view = view; }
    TableView* View() const { return m_view; }
    // Runs after ClearTable: the owner forgets the names of the loaded containers.
    void SetClearedHandler(std::function<void()> handler) { m_onCleared = std::move(handler); }

    int RecordCount() const { return int(m_rows.size()); }
    // Data rows are 1..DataRowCount().
    int DataRowCount() const { return RecordCount() > 0 ? RecordCount() - 1 : 0; }
    int LastRow() const { return RecordCount() - 1; }

    // Direct access to a record; the index must exist.
    TCellProps& Row(int row);
    const TCellProps& Row(int row) const;
    // Changes with every change the table may have seen: every call that
    // alters rows, and every hand-out of a row to change.
    quint64 Revision() const { return m_revision; }
    // Adds to a row's counters; not a change of what the row does.
    void AddCounts(int row, qint64 found, qint64 replaced);

    QByteArray GetSource(int row) const { return Text(row, CellPart::Source); }
    QByteArray GetSourceEnd(int row) const { return Text(row, CellPart::SourceEnd); }
    QByteArray GetTarget(int row) const { return Text(row, CellPart::Target); }
    QByteArray GetTargetEnd(int row) const { return Text(row, CellPart::TargetEnd); }
    QByteArray Text(int row, CellPart part) const;

    void SetSource(int row, const QByteArray& text) { SetText(row, CellPart::Source, text); }
    void SetSourceEnd(int row, const QByteArray& text) { SetText(row, CellPart::SourceEnd, text); }
    void SetTarget(int row, const QByteArray& text) { SetText(row, CellPart::Target, text); }
    void SetTargetEnd(int row, const QByteArray& text) { SetText(row, CellPart::TargetEnd, text); }
    void SetText(int row, CellPart part, const QByteArray& text);

    bool IsSplit(int row) const { return Exists(row) && m_rows[row].Split; }
    bool IsBound(int row) const { return Exists(row) && m_rows[row].Bound; }
    bool IsEnabled(int row) const { return Exists(row) && !m_rows[row].Disabled; }
    bool IsRowEmpty(int row) const;

    void ResetRow(int row);
    void AppendRow();
    void InsertRow(int index);
    void DeleteRow(int index);
    void ClearTable();
    int CountSplitRows() const;
    void RemoveFirstEmptyRow();

    // After every operation: at most one empty row among the data rows but
    // the last goes, and the table ends with exactly one empty row for typing.
    void TidyTable();

    // Split or join a row: joining clears Bound too and keeps the end texts.
    void SetSplit(int row, bool split);

private:
    bool Exists(int row) const { return row >= 0 && row < RecordCount(); }
    void NotifyRowsChanged();
    void RemoveRow(int row); // through the grid when there is one

    std::vector<TCellProps> m_rows;
    quint64 m_revision = 0;
    TableView* m_view = nullptr;
    std::function<void()> m_onCleared;
};

} // namespace tess
