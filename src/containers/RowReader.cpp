#include "containers/RowReader.h"

#include "containers/ReplacementContainer.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFormat.h"
#include "system/Host.h"
#include "system/RunFlags.h"

#include <exception>

namespace tess {

namespace {

CellPart PartOf(TRowText text)
{
    switch (text) {
    case TRowText::Source: return CellPart::Source;
    case TRowText::Target: return CellPart::Target;
    case TRowText::SourceEnd: return CellPart::SourceEnd;
    case TRowText::TargetEnd: return CellPart::TargetEnd;
    }
    Q_UNREACHABLE();
}

// Only the sanctioned view splits through the grid; a table without a grid
// flips the flag itself.
void SplitThroughGrid(TReplTable& table, int row)
{
    if (TableView* view = table.View()) {
        view->RowsChanged(); // the grid must know the row before its editor opens on it
        view->SplitRowCommand(table, row);
    } else {
        table.SetSplit(row, !table.IsSplit(row));
    }
}

// The rows a reader gives become the table's, each a new empty last row. The
// table is emptied (or, with Shift, appended to) only at the first row read,
// so that a file the reader rejects at once leaves the table as it was.
class TTableRowSink final : public TRowSink {
public:
    explicit TTableRowSink(TContainerContext& context) : m_context(context) {}

    // Where the rows go, decided once: before the first row or at the end of
    // a read that gave none.
    void Begin()
    {
        if (!m_begun) {
            m_next = LoadStartRow(m_context);
            m_begun = true;
        }
    }
    bool Begun() const { return m_begun; }

    void StartRow() override
    {
        Begin();
        TReplTable& table = m_context.table;
        m_row = m_next++;
        table.AppendRow();
        Q_ASSERT(m_row >= 1 && m_row < table.RecordCount());
        table.ResetRow(m_row);
    }
    void SetText(TRowText text, const QByteArray& bytes) override
    {
        m_context.table.SetText(m_row, PartOf(text), bytes);
    }
    void SetFlags(const TRowFlags& flags) override
    {
        TCellProps& row = m_context.table.Row(m_row);
        row.Split = flags.split;
        row.Bound = flags.bound;
        row.IncludeSource = flags.includeSource;
        row.CaseSensitive = flags.caseSensitive;
        row.WholeWords = flags.wholeWords;
        row.Prompt = flags.prompt;
        row.Disabled = flags.disabled;
        row.TargetCopies = 1;
    }
    void SplitRow() override { SplitThroughGrid(m_context.table, m_row); }
    bool Aborted() const override { return m_context.flags.abortLoading; }
    void Progress(int percent) override
    {
        if (m_context.wait)
            m_context.wait->SetProgress(percent);
    }

private:
    TContainerContext& m_context;
    bool m_begun = false;
    int m_next = 1;
    int m_row = 0;
};

void RowsChanged(TReplTable& table)
{
    if (TableView* view = table.View())
        view->RowsChanged();
}

} // namespace

bool ReadRows(QIODevice& file, TContainerContext& context, TRowFormat format)
{
    Host& host = context.host;
    TReplTable& table = context.table;
    QString failure;
    try {
        TTableRowSink sink(context);
        const TReadResult<QString> read =
            ReadRowRecords(file, format, sink, context.flags.started ? &host : nullptr);
        if (!read.HasError())
            sink.Begin(); // a container without rows still empties the table
        RowsChanged(table);
        if (!read.HasError()) {
            host.SetStatusText(0, read.Value());
            if (format == TRowFormat::Rows150) {
                if (TableView* view = table.View())
                    view->HideEditor();
            }
            return true;
        }
        // The messages of a damaged container show once the program has started.
        const TFormatError& error = read.Error();
        if (error.report != TFormatError::Report::Message || context.flags.started)
            ShowFormatError(host, error);
        host.SetStatusText(0, QLatin1String(kReadyStatus));
        return false;
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown failure while reading a container.");
    }
    RowsChanged(table);
    host.ReportException(failure);
    host.SetStatusText(0, QLatin1String(kReadyStatus));
    return false;
}

} // namespace tess
