#pragma once

namespace tess {

class TReplTable;
class TShortCodeTable;

// Counts the bytes of all four texts of every data row (row 1 to the last
// row) and chooses the adaptive part from them (ChooseAdaptivePart), so an
// empty table gives the start contents.
void BuildShortCodeTable(const TReplTable& table, TShortCodeTable& codes);
// The same for the shared table.
void BuildShortCodeTable(const TReplTable& table);

} // namespace tess
