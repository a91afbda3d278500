/*
 * Keeps the replacement rows in one vector, with the header at index 0, and tells an optional grid
 * view when rows come and go. Texts are read and written by row and part, and what an open editor
 * holds counts when a row is tested for emptiness. Changes to rows raise a revision number; the
 * found and replaced counters leave it alone. Removal goes through the view when there is one, and
 * tidying leaves an empty row at the end.
 */
#include "engine/ReplTable.h"

#include "engine/TableView.h"

namespace tess {

namespace {

QByteArray& Field(TCellProps& row, CellPart part)
{
    switch (part) {
    case CellPart::Source: return row.Source;
    case CellPart::SourceEnd: return row.SourceEnd;
    case CellPart::Target: return row.Target;
    case CellPart::TargetEnd: return row.TargetEnd;
    }
    Q_UNREACHABLE();
}

} // namespace

// The reference lasts only until a row is added or removed, as the vector may move its records.
// Changes made later through a kept reference do not raise the revision again.
TCellProps& TReplTable::Row(int row)
{
    Q_ASSERT(Exists(row));
    ++m_revision; // the caller may change the row through the reference
    return m_rows[size_t(row)];
}

void TReplTable::AddCounts(int row, qint64 found, qint64 replaced)
{
    Q_ASSERT(Exists(row));
    m_rows[size_t(row)].Found += found;
    m_rows[size_t(row)].Replaced += replaced;
}

const TCellProps& TReplTable::Row(int row) const
{
    Q_ASSERT(Exists(row));
    return m_rows[size_t(row)];
}

QByteArray TReplTable::Text(int row, CellPart part) const
{
    if (!Exists(row))
        return {};
    return Field(const_cast<TCellProps&>(m_rows[size_t(row)]), part);
}

void TReplTable::SetText(int row, CellPart part, const QByteArray& text)
{
    // With 3 records, a write to row 3 creates it and a write to row 5 is dropped.
    if (row == RecordCount())
        InsertRow(row);
    if (!Exists(row))
        return;
    ++m_revision;
    Field(m_rows[size_t(row)], part) = text;
}

bool TReplTable::IsRowEmpty(int row) const
{
    if (!Exists(row))
        return false;
    const TCellProps& r = m_rows[size_t(row)];
    // Indexed by CellPart below, so the order here must follow that enum's values.
    bool empty[4] = {r.Source.isEmpty(), r.SourceEnd.isEmpty(), r.Target.isEmpty(), r.TargetEnd.isEmpty()};
    // The open editor's text is in force for the part it edits.
    if (m_view) {
        if (const auto edited = m_view->TextBeingEdited(); edited && edited->row == row)
            empty[int(edited->part)] = edited->text.isEmpty();
    }
    // End texts count only while they are in use: a joined row with nothing but a left-over
    // SourceEnd is still empty.
    return empty[int(CellPart::Source)] && empty[int(CellPart::Target)]
           && (!r.Split || empty[int(CellPart::SourceEnd)]) && (!r.Bound || empty[int(CellPart::TargetEnd)]);
}

void TReplTable::ResetRow(int row)
{
    ++m_revision;
    if (Exists(row))
        m_rows[size_t(row)] = TCellProps{};
}

void TReplTable::AppendRow()
{
    ++m_revision;
    m_rows.emplace_back();
}

void TReplTable::InsertRow(int index)
{
    if (index < 0 || index > RecordCount())
        return;
    ++m_revision;
    m_rows.insert(m_rows.begin() + index, TCellProps{});
    NotifyRowsChanged();
}

void TReplTable::DeleteRow(int index)
{
    ++m_revision;
    if (Exists(index))
        m_rows.erase(m_rows.begin() + index);
}

void TReplTable::ClearTable()
{
    ++m_revision;
    m_rows.clear();
    AppendRow();
    AppendRow();
    m_rows[0].Source = HeaderSource;
    m_rows[0].Target = HeaderTarget;
    NotifyRowsChanged();
    if (m_onCleared)
        m_onCleared();
}

int TReplTable::CountSplitRows() const
{
    int count = 0;
    for (const TCellProps& row : m_rows)
        count += row.Split ? 1 : 0;
    return count;
}

void TReplTable::RemoveFirstEmptyRow()
{
    if (m_view)
        m_view->CommitEditor();
    // The only data row stays, even when it is empty.
    if (DataRowCount() < 2)
        return;
    for (int row = 1; row <= LastRow(); ++row) {
        if (IsRowEmpty(row)) {
            RemoveRow(row);
            return;
        }
    }
}

void TReplTable::RemoveRow(int row)
{
    ++m_revision;
    if (m_view)
        m_view->RemoveGridRow(row);
    else
        DeleteRow(row);
}

void TReplTable::TidyTable()
{
    for (int row = 1; row < LastRow(); ++row) {
        if (IsRowEmpty(row)) {
            RemoveRow(row);
            break;
        }
    }
    if (!IsRowEmpty(LastRow())) {
        AppendRow();
        NotifyRowsChanged();
    }
    // For the rows empty, a, empty, empty the loop took the first one, so one of the two at the
    // end goes here.
    if (LastRow() >= 2 && IsRowEmpty(LastRow()) && IsRowEmpty(LastRow() - 1))
        RemoveRow(LastRow());
}

void TReplTable::SetSplit(int row, bool split)
{
    if (!Exists(row))
        return;
    ++m_revision;
    TCellProps& r = m_rows[size_t(row)];
    r.Split = split;
    if (!split)
        r.Bound = false;
}

void TReplTable::NotifyRowsChanged()
{
    if (m_view)
        m_view->RowsChanged();
}

} // namespace tess
