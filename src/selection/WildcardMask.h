#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

namespace tess {

// One mask of a directory search, matched the way the file search of the
// original platform matches: without regard to case, "*" for any run of
// characters (none included), "?" for exactly one character, and a mask that
// ends in ".*" also matches the names without that extension, so that "*.*"
// matches every name, names without a dot included. A mask without wildcards
// names one entry.
class TWildcardMask {
public:
    explicit TWildcardMask(const QString& pattern = QString());

    const QString& Pattern() const { return m_pattern; }
    // True for masks that every name matches ("*", "*.*", "**"...).
    bool MatchesEverything() const { return m_everything; }
    bool Matches(QStringView name) const;

private:
    using Folded = QVarLengthArray<char32_t, 64>;
    static bool Glob(const char32_t* name, qsizetype nameLength, const char32_t* mask,
                     qsizetype maskLength);

    QString m_pattern;
    Folded m_mask;          // case-folded code points of the pattern
    bool m_dotStar = false; // the pattern ends in ".*"
    bool m_everything = false;
};

// The case-folded code points of a text; "?" stands for one of them.
void FoldForMatching(QStringView text, QVarLengthArray<char32_t, 64>& out);

// The items of a masks text: separated by ";", blanks around an item
// dropped, empty items ignored.
QStringList SplitMasks(const QString& masks);

// Convenience for one-off checks.
bool MatchesWildcard(QStringView name, const QString& pattern);

} // namespace tess
