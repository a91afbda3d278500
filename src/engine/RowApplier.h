#pragma once

#include "engine/MatchState.h"
#include "engine/RowPrefilter.h"

#include <QByteArray>

#include <vector>

namespace tess {

class Host;
class TReplTable;
struct TCellProps;
struct RunFlags;

// Applies the rows of the replacements table to the whole text of one file:
// each enabled, non-empty row in table order, each to the result of the one
// before, counting per file and per row and asking where prompting is on.
class TRowApplier {
public:
    TRowApplier(TReplTable& table, const TMatchOptions& options, TMatchState& state,
                RunFlags& flags, Host& host);

    QByteArray ApplyAllRows(const QByteArray& text);
    QByteArray ApplyRow(const QByteArray& text, int row);

    // Rows whose source does not occur in the text are passed over without a
    // search of their own; the results are the same. Off only for tests that
    // compare both ways.
    void SetPrefilterEnabled(bool enabled) { m_usePrefilter = enabled; }
    // The number of rows from which the one pass is made (tests lower it).
    void SetPrefilterThreshold(int rows) { m_prefilterThreshold = rows; }

private:
    enum class Decision { Replace, Leave };
    Decision Decide(const QByteArray& text, qsizetype restStart, qsizetype matchStart,
                    qsizetype matchEnd, const QByteArray& replacement, bool prompt);
    bool ShouldStop() const;
    // Builds the prefilter anew when a row's source changed since last time.
    void RefreshPrefilter();
    // After row changed the text: the later rows whose sources it may have
    // brought about, looked for around what it inserted.
    void UpdatePresent(int row, const QByteArray& text);

    TReplTable& m_table;
    const TMatchOptions& m_options;
    TMatchState& m_state;
    RunFlags& m_flags;
    Host& m_host;
    bool m_usePrefilter = true;
    int m_prefilterThreshold = 24; // with fewer rows their own searches cost less
    // What the prefilter was built from: per row its four texts and flags,
    // and the table-wide include source option.
    struct RowKey {
        QByteArray source, sourceEnd, target, targetEnd;
        bool split, bound, includeSource;
        bool Matches(const TCellProps& row) const;
    };
    std::vector<RowKey> m_prefilterRows;
    bool m_prefilterIncludeSource = false;
    TRowPrefilter m_prefilter;
    qsizetype m_longestSource = 0;
    std::vector<char> m_present;
    // Where the last ApplyRow put replacements in its result: [start, end).
    std::vector<std::pair<qsizetype, qsizetype>> m_insertions;
};

} // namespace tess
