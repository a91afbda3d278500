#pragma once

#include "engine/MatchState.h"

#include <QByteArray>

namespace tess {

class Host;
class TReplTable;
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

private:
    enum class Decision { Replace, Leave };
    Decision Decide(const QByteArray& text, qsizetype restStart, qsizetype matchStart,
                    qsizetype matchEnd, const QByteArray& replacement, bool prompt);
    bool ShouldStop() const;

    TReplTable& m_table;
    const TMatchOptions& m_options;
    TMatchState& m_state;
    RunFlags& m_flags;
    Host& m_host;
};

} // namespace tess
