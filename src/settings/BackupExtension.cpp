/*
 * Normalizes a typed backup extension, or refuses it, before it is stored.
 */
#include "settings/BackupExtension.h"

namespace tess {

std::optional<QString> CleanBackupExtension(const QString& typed)
{
    QString text = typed.trimmed();
    qsizetype dots = 0;
    // Works on the trimmed text, so " ..bak" loses its blank first and then both dots, giving
    // "bak".
    while (dots < text.size() && text[dots] == QLatin1Char('.'))
        ++dots;
    text.remove(0, dots);
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('*') || c == QLatin1Char('?')
            || c == QLatin1Char('/'))
            return std::nullopt;
    }
    return text;
}

} // namespace tess
