#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tess {

// One row of the replacements table. Texts are bytes of the 8-bit code page.
struct TCellProps {
    bool Split = false; // interline row: Source .. SourceEnd
    bool Bound = false; // the target is split as well: Target, TargetEnd
    bool IncludeSource = false;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool Prompt = false;
    QByteArray Source;
    QByteArray SourceEnd;
    QByteArray Target;
    QByteArray TargetEnd;
    qint32 TargetCopies = 1;
    qint64 Found = 0;
    qint64 Replaced = 0;
    bool Disabled = false;
};

// The four texts of a row, as the cell editor and the containers address them.
// clang-format off
enum class CellPart { Source, SourceEnd, Target, TargetEnd };
// clang-format on

} // namespace tess
