// The rows over a large text piece by piece, each reading the output of the
// row before it.
#include "engine/RowApplier.h"

#include "engine/ByteBuilder.h"
#include "engine/ReplTable.h"
#include "engine/RowStream.h"

#include <optional>

namespace tess {

bool TRowApplier::ApplyStreaming(const QByteArray& text, QByteArray* result, qsizetype& size)
{
    if (m_options.prompt)
        return false;
    const TReplTable& table = m_table;
    std::vector<TRowStream::Rule> rules;
    std::vector<int> rows;
    for (int row = 1; row <= table.LastRow(); ++row) {
        if (!table.IsEnabled(row) || table.IsRowEmpty(row))
            continue;
        const TCellProps& r = table.Row(row);
        if (r.Prompt || r.Split)
            return false;
        if (r.Source.isEmpty())
            continue;
        rules.push_back({r.Source, r.Target, m_options.caseSensitive || r.CaseSensitive,
                         m_options.wholeWords || r.WholeWords});
        rows.push_back(row);
    }

    std::optional<ByteBuilder> out;
    if (result)
        out.emplace(text.size() + text.size() / 16);
    qsizetype made = 0;
    // As without questions: an answer for the whole file or for every file
    // still holds.
    TRowStream stream(
        std::move(rules),
        [&](QByteArrayView piece) {
            made += piece.size();
            if (out)
                out->Append(piece);
        },
        [this] { return m_state.yesToAllFiles || m_state.yesToAllInFile || !m_state.noToAllInFile; });
    for (qsizetype at = 0; at < text.size(); at += m_streamingPiece) {
        if (ShouldStop())
            stream.PassThrough(); // the rest stays as it is
        stream.Feed(QByteArrayView(text).sliced(at, qMin(m_streamingPiece, text.size() - at)));
        SetWorkingStatus();
    }
    stream.Finish();

    m_rowCounts.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TRowStream::Counts& counts = stream.RowCounts()[i];
        m_state.fileFound += counts.found;
        m_state.fileReplaced += counts.replaced;
        m_rowCounts.push_back({rows[i], counts.found, counts.replaced});
    }
    CommitRowCounts();
    size = made;
    if (result)
        *result = out->Take();
    return true;
}

} // namespace tess
