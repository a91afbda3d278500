#pragma once

#include "formats/ShortCodeTable.h"

#include <QByteArray>

namespace tess::test {

// The adaptive part a fresh short-code table starts with.
inline const QByteArray StartPart = QByteArrayLiteral("etaonirshd");

// A short-code table whose adaptive part is the given ten bytes.
inline TShortCodeTable TableWith(const QByteArray& adaptivePart)
{
    TShortCodeTable table;
    const bool set = table.SetAdaptivePart(adaptivePart);
    Q_ASSERT(set);
    Q_UNUSED(set);
    return table;
}

} // namespace tess::test
