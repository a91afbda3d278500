#include "selection/WildcardMask.h"

#include <QChar>

namespace tess {

void FoldForMatching(QStringView text, QVarLengthArray<char32_t, 64>& out)
{
    out.clear();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        out.append(QChar::toCaseFolded(code));
    }
}

TWildcardMask::TWildcardMask(const QString& pattern) : m_pattern(pattern)
{
    FoldForMatching(pattern, m_mask);
    m_dotStar = m_mask.size() >= 2 && m_mask[m_mask.size() - 2] == U'.' && m_mask.back() == U'*';
    // Everything: only stars, or only stars before a final ".*".
    const qsizetype stars = m_dotStar ? m_mask.size() - 2 : m_mask.size();
    m_everything = stars > 0 || m_dotStar;
    for (qsizetype i = 0; i < stars; ++i) {
        if (m_mask[i] != U'*') {
            m_everything = false;
            break;
        }
    }
    if (m_dotStar && stars == 0)
        m_everything = false; // ".*" alone: names that are empty or begin with a dot
}

bool TWildcardMask::Glob(const char32_t* name, qsizetype nameLength, const char32_t* mask,
                         qsizetype maskLength)
{
    // Greedy matching that returns to the last star on a mismatch; linear for
    // the usual masks, never worse than name length times mask length.
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < nameLength) {
        if (m < maskLength && mask[m] == U'*') {
            starMask = m++;
            starName = n;
        } else if (m < maskLength && (mask[m] == U'?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < maskLength && mask[m] == U'*')
        ++m;
    return m == maskLength;
}

bool TWildcardMask::Matches(QStringView name) const
{
    if (m_everything)
        return true;
    Folded folded;
    FoldForMatching(name, folded);
    if (Glob(folded.constData(), folded.size(), m_mask.constData(), m_mask.size()))
        return true;
    // "name.*" also finds "name": the extension may be missing altogether.
    return m_dotStar && Glob(folded.constData(), folded.size(), m_mask.constData(), m_mask.size() - 2);
}

QStringList SplitMasks(const QString& masks)
{
    QStringList items;
    for (const QStringView item : QStringView(masks).split(QLatin1Char(';'))) {
        const QStringView trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed.toString());
    }
    return items;
}

bool MatchesWildcard(QStringView name, const QString& pattern)
{
    return TWildcardMask(pattern).Matches(name);
}

} // namespace tess
