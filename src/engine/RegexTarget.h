#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tess {

class TRegexPattern;

// The target of a regular-expression row: its bytes as they stand, except
// $0 to $9 and ${N} (a group by number), ${name} (a named group) and $$ (a
// dollar sign). A dollar sign followed by anything else is itself.
class TRegexTarget {
public:
    // False, with the reason, when the target names a group the pattern does
    // not have.
    bool Parse(const QByteArray& text, const TRegexPattern& pattern, QString* error);
    // The target with the groups of the pattern's last match in subject (a
    // group that took no part gives nothing).
    void Expand(QByteArrayView subject, const TRegexPattern& match, QByteArray& out) const;
    bool HasGroups() const { return m_hasGroups; }

private:
    struct Piece {
        qsizetype from = 0, length = 0; // bytes of m_literal
        int group = -1;                 // or a group
    };
    QByteArray m_literal;
    std::vector<Piece> m_pieces;
    bool m_hasGroups = false;
};

} // namespace tess
