/*
 * Splits a replacement text once into pieces, each a stretch of literal bytes or a group number,
 * and then builds the replacement for each match from them. Parse checks every reference against
 * the compiled expression, so Expand can ask for groups without checking again. Expand must
 * therefore get the pattern that Parse was given, right after a match in the same subject, as the
 * group spans are offsets into it. The literal bytes lie in one shared buffer, which the pieces
 * address by offset and length.
 */
#include "engine/RegexTarget.h"

#include "engine/RegexPattern.h"

namespace tess {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameByte(char c, bool first)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && IsDigit(c));
}

} // namespace

bool TRegexTarget::Parse(const QByteArray& text, const TRegexPattern& pattern, QString* error)
{
    m_literal.clear();
    m_pieces.clear();
    m_hasGroups = false;
    auto literal = [this](QByteArrayView bytes) {
        // Neighbouring literals join into one piece: "a$$b" becomes a single piece of length 3
        // over "a$b".
        if (!m_pieces.empty() && m_pieces.back().group < 0) {
            m_pieces.back().length += bytes.size();
        } else {
            m_pieces.push_back({m_literal.size(), bytes.size(), -1});
        }
        m_literal.append(bytes);
    };
    auto group = [&](int number, const QByteArray& shown) {
        // Number 0, the whole match, is allowed; -1 stands for an unknown name or a number too
        // long, and fails here.
        if (number < 0 || number > pattern.GroupCount()) {
            if (error)
                *error = QStringLiteral("the target refers to %1, which the expression does not have")
                             .arg(QString::fromLatin1(shown));
            return false;
        }
        m_pieces.push_back({0, 0, number});
        m_hasGroups = true;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '$' || i + 1 >= text.size()) {
            literal(QByteArrayView(&text.constData()[i], 1));
            continue;
        }
        const char next = text[i + 1];
        if (next == '$') {
            literal("$");
            ++i;
        } else if (IsDigit(next)) {
            // Just one digit is taken, so "$12" is group 1 followed by a literal 2; group 12 is
            // written "${12}".
            if (!group(next - '0', text.mid(i, 2)))
                return false;
            ++i;
        } else if (next == '{') {
            const qsizetype close = text.indexOf('}', i + 2);
            const QByteArray name = close < 0 ? QByteArray() : text.mid(i + 2, close - i - 2);
            bool number = !name.isEmpty();
            bool valid = !name.isEmpty();
            for (qsizetype k = 0; k < name.size(); ++k) {
                number = number && IsDigit(name[k]);
                valid = valid && IsNameByte(name[k], k == 0);
            }
            if (number) {
                // More than four digits are refused before conversion, which keeps the number far
                // from overflow.
                if (!group(name.size() > 4 ? -1 : name.toInt(), "${" + name + "}"))
                    return false;
            } else if (valid) {
                if (!group(pattern.GroupNumber(name), "${" + name + "}"))
                    return false;
            } else {
                // Not a reference: the bytes as they stand.
                literal("${");
                ++i;
                // Only the two opening bytes are used up, so what follows is still parsed:
                // "${a-$1}" gives "${a-", group 1 and "}".
                continue;
            }
            i = close;
        } else {
            literal("$");
        }
    }
    return true;
}

void TRegexTarget::Expand(QByteArrayView subject, const TRegexPattern& match, QByteArray& out) const
{
    // Earlier content is dropped first, so subject must not be a view of out's own bytes.
    out.clear();
    for (const Piece& piece : m_pieces) {
        if (piece.group < 0) {
            out.append(QByteArrayView(m_literal).sliced(piece.from, piece.length));
            continue;
        }
        const qsizetype start = match.GroupStart(piece.group);
        // A group that took no part adds nothing.
        if (start >= 0)
            out.append(subject.sliced(start, match.GroupEnd(piece.group) - start));
    }
}

} // namespace tess
