/*
 * Sums the bytes of the whole table into one tally before a single choice is made from it, so the
 * order of the rows does not change the counts.
 */
#include "containers/ShortCodeChoice.h"

#include "engine/ReplTable.h"
#include "formats/ShortCodeTable.h"

namespace tess {

void BuildShortCodeTable(const TReplTable& table, TShortCodeTable& codes)
{
    TByteCounts counts{};
    for (int row = 1; row <= table.LastRow(); ++row) {
        const TCellProps& r = table.Row(row);
        for (const QByteArray* text : {&r.Source, &r.Target, &r.SourceEnd, &r.TargetEnd})
            CountBytes(*text, counts);
    }
    ChooseAdaptivePart(counts, codes);
}

void BuildShortCodeTable(const TReplTable& table)
{
    BuildShortCodeTable(table, SharedShortCodeTable());
}

} // namespace tess
