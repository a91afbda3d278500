/*
 * Decides by name alone which folders and files a scan leaves out. A default-constructed filter
 * skips nothing; one built with an extension skips version-control stores and backups, and one
 * built with an empty extension skips only the stores.
 */
#include "selection/CollectFilter.h"

#include <array>

namespace tess {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TCollectFilter::TCollectFilter(const QString& backupExtension)
    : m_active(true)
{
    if (!backupExtension.isEmpty()) {
        m_suffix = QLatin1Char('.') + backupExtension;
        m_shortSuffix = QLatin1Char('.') + backupExtension.left(3);
    }
}

bool TCollectFilter::SkipsFolder(const QString& name) const
{
    static const std::array<QLatin1String, 5> stores{QLatin1String(".git"), QLatin1String(".hg"),
                                                     QLatin1String(".svn"), QLatin1String(".bzr"),
                                                     QLatin1String("_darcs")};
    if (!m_active)
        return false;
    for (const QLatin1String store : stores) {
        if (name == store)
            return true;
    }
    return false;
}

bool TCollectFilter::SkipsFile(const QString& name) const
{
    // An empty suffix would match the end of every name and skip all files.
    if (!m_active || m_suffix.isEmpty())
        return false;
    // Up to two digits of a numbered backup, then the extension before them.
    qsizetype end = name.size();
    for (int digits = 0; digits <= 2; ++digits) {
        // "a.txt.TSP12" matches in the third round, with both digits dropped. A name that is only
        // the suffix is kept.
        if (name.left(end).endsWith(m_suffix) && end > m_suffix.size())
            return true;
        if (end == 0 || !IsDigit(name[end - 1]))
            break;
        --end;
    }
    // The short form: at most five characters, "~", two digits, the suffix.
    const qsizetype stem = name.size() - m_shortSuffix.size() - 3;
    // "repor~00.TSP" has 12 characters, so stem is 12 - 4 - 3 = 5, the index of the "~". Testing
    // stem > 0 first also keeps the indexes valid for short names.
    return stem > 0 && name.endsWith(m_shortSuffix) && name[stem] == QLatin1Char('~') && IsDigit(name[stem + 1])
           && IsDigit(name[stem + 2]);
}

} // namespace tess
