#include "engine/RegexStarts.h"

#include "engine/RegexSyntax.h"

#include <algorithm>
#include <optional>

namespace tess {

using namespace regexsyntax;

namespace {

// More alternatives cost a search each: the expression's own search is then
// the cheaper one.
constexpr qsizetype kMostLiterals = 4;

// The top-level alternatives of p (its `|` outside groups and classes), or
// none when p cannot be followed.
QList<QByteArrayView> Alternatives(QByteArrayView p)
{
    QList<QByteArrayView> parts;
    qsizetype from = 0;
    for (qsizetype k = 0; k < p.size(); ++k) {
        if (p[k] == '\\') {
            if (k + 1 < p.size() && p[k + 1] == 'Q')
                return {};
            ++k;
        } else if (p[k] == '[' || p[k] == '(') {
            k = p[k] == '[' ? ClassEnd(p, k) : GroupEnd(p, k);
            if (k < 0)
                return {};
        } else if (p[k] == '|') {
            parts.append(p.sliced(from, k - from));
            from = k + 1;
        }
    }
    parts.append(p.sliced(from));
    return parts;
}

// A quantifier at i: its length (0 for none) and its counts.
qsizetype Quantifier(QByteArrayView p, qsizetype i, int* least, int* most)
{
    *least = *most = 1;
    if (i >= p.size())
        return 0;
    qsizetype length = 0;
    if (p[i] == '*' || p[i] == '?' || p[i] == '+') {
        *least = p[i] == '+' ? 1 : 0;
        *most = p[i] == '?' ? 1 : -1;
        length = 1;
    } else if (p[i] == '{') {
        length = BraceQuantifier(p, i, least, most);
    }
    if (length > 0 && i + length < p.size() && (p[i + length] == '?' || p[i + length] == '+'))
        ++length; // lazy or possessive: the same counts
    return length;
}

bool ZeroWidthEscape(char e)
{
    return e == 'b' || e == 'B' || e == 'A';
}

bool LineEndEscape(char e)
{
    return e == 'z' || e == 'Z';
}

// Whether c stands for itself outside a class.
bool Ordinary(char c)
{
    return !QByteArrayView("\\[]().$^*+?{|").contains(c);
}

// The bytes of p when p is nothing but literal bytes, each taken once.
std::optional<QByteArray> WholeLiteral(QByteArrayView p)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < p.size();) {
        qsizetype next = i + 1;
        const int byte = p[i] == '\\' ? EscapedByte(p, i, &next) : Ordinary(p[i]) ? uchar(p[i]) : -1;
        int least = 1, most = 1;
        if (byte < 0 || Quantifier(p, next, &least, &most) > 0)
            return std::nullopt;
        bytes.append(char(byte));
        i = next;
    }
    return bytes;
}

// The literal bytes an alternative opens with: up to its first item that is
// not a byte taken once at least (assertions that take no bytes let the run
// go on). A group of plain literals after a short opening goes on with each
// of them: "tri(ju|su)" opens with "triju" or "trisu", rarer than "tri".
QList<QByteArray> OpeningLiterals(QByteArrayView p)
{
    constexpr qsizetype kExpandedBelow = 4;
    QList<QByteArray> runs{QByteArray()};
    qsizetype i = 0;
    while (i < p.size()) {
        int byte = -1;
        qsizetype next = i + 1;
        const char c = p[i];
        bool zeroWidth = c == '^';
        if (c == '\\') {
            byte = EscapedByte(p, i, &next);
            zeroWidth = byte < 0 && i + 1 < p.size() && ZeroWidthEscape(p[i + 1]);
        } else if (c == '(') {
            const qsizetype close = GroupEnd(p, i);
            const bool plain = i + 1 < p.size() && p[i + 1] != '?';
            const bool grouping = i + 2 < p.size() && p[i + 1] == '?' && p[i + 2] == ':';
            int least = 1, most = 1;
            if (close < 0 || !(plain || grouping) || Quantifier(p, close + 1, &least, &most) > 0
                || runs.first().size() >= kExpandedBelow)
                break;
            const qsizetype inner = i + (plain ? 1 : 3);
            const QList<QByteArrayView> alternatives = Alternatives(p.sliced(inner, close - inner));
            if (alternatives.isEmpty() || runs.size() * alternatives.size() > kMostLiterals)
                break;
            QList<QByteArray> longer;
            for (const QByteArrayView alternative : alternatives) {
                const std::optional<QByteArray> bytes = WholeLiteral(alternative);
                if (!bytes)
                    return runs;
                for (const QByteArray& run : std::as_const(runs))
                    longer.append(run + *bytes);
            }
            runs = longer;
            i = close + 1;
            continue;
        } else if (!zeroWidth && Ordinary(c)) {
            byte = uchar(c);
        }
        int least = 1, most = 1;
        const qsizetype quantifier = Quantifier(p, next, &least, &most);
        if (zeroWidth && quantifier == 0) {
            i = next;
            continue;
        }
        if (byte < 0 || least < 1)
            break;
        for (QByteArray& run : runs)
            run.append(char(byte));
        if (quantifier > 0)
            break; // what follows a repeat is not at a known place
        i = next;
    }
    return runs;
}

// The length of every match of p, -1 when it varies or is not known. Where
// lineEnd is given, p's last item must be an assertion of a line end, which
// it then says.
qsizetype FixedWidth(QByteArrayView p, bool* lineEnd = nullptr)
{
    const QList<QByteArrayView> alternatives = Alternatives(p);
    if (alternatives.isEmpty() || (lineEnd && alternatives.size() > 1))
        return -1;
    if (alternatives.size() > 1) {
        const qsizetype width = FixedWidth(alternatives[0]);
        for (const QByteArrayView alternative : alternatives) {
            if (width < 0 || FixedWidth(alternative) != width)
                return -1;
        }
        return width;
    }
    qsizetype width = 0;
    bool endsAtLineEnd = false;
    qsizetype i = 0;
    while (i < p.size()) {
        const char c = p[i];
        qsizetype next = i + 1;
        qsizetype itemWidth = -1;
        bool lineEndHere = false;
        if (c == '\\') {
            if (EscapedByte(p, i, &next) >= 0) {
                itemWidth = 1;
            } else if (i + 1 < p.size()) {
                const char e = p[i + 1];
                if (QByteArrayView("dDwWsShH").contains(e))
                    itemWidth = 1; // a class of bytes
                else if (ZeroWidthEscape(e))
                    itemWidth = 0;
                lineEndHere = LineEndEscape(e);
            }
        } else if (c == '[') {
            next = ClassEnd(p, i);
            if (next < 0)
                return -1;
            ++next;
            itemWidth = 1;
        } else if (c == '(') {
            next = GroupEnd(p, i);
            if (next < 0)
                return -1;
            // Groups that capture or only group; no lookarounds and the like.
            const bool plain = i + 1 < p.size() && p[i + 1] != '?';
            const bool grouping = i + 2 < p.size() && p[i + 1] == '?' && p[i + 2] == ':';
            if (plain || grouping)
                itemWidth = FixedWidth(p.sliced(i + (plain ? 1 : 3), next - i - (plain ? 1 : 3)));
            ++next;
        } else if (c == '^') {
            itemWidth = 0;
        } else if (c == '$') {
            lineEndHere = true;
        } else if (c == '.') {
            itemWidth = 1;
        } else if (c != ')' && c != '*' && c != '+' && c != '?' && c != '{' && c != '|') {
            itemWidth = 1;
        }
        if (lineEndHere)
            itemWidth = 0;
        int least = 1, most = 1;
        const qsizetype quantifier = Quantifier(p, next, &least, &most);
        if (itemWidth < 0 || (quantifier > 0 && (least != most || lineEndHere)))
            return -1;
        width += itemWidth * least;
        endsAtLineEnd = lineEndHere;
        i = next + quantifier;
    }
    if (lineEnd)
        *lineEnd = endsAtLineEnd;
    return width;
}

} // namespace

TRegexStarts MatchStarts(QByteArrayView pattern, qsizetype minimumLiteral)
{
    // A match found from an attempt at one place must begin there, and an
    // attempt must not depend on where the search began.
    for (const char* breaks : {"\\G", "\\K", "(*", "(?C", "\\Q"}) {
        if (pattern.contains(QByteArrayView(breaks)))
            return {};
    }
    if (SetsExtendedMode(pattern))
        return {};
    TRegexStarts starts;
    const QList<QByteArrayView> alternatives = Alternatives(pattern);
    if (alternatives.isEmpty())
        return {};
    for (const QByteArrayView alternative : alternatives) {
        const QList<QByteArray> literals = OpeningLiterals(alternative);
        const bool tooShort = std::any_of(literals.cbegin(), literals.cend(), [&](const QByteArray& literal) {
            return literal.size() < qMax<qsizetype>(1, minimumLiteral);
        });
        if (tooShort || starts.literals.size() + literals.size() > kMostLiterals) {
            starts.literals.clear();
            break;
        }
        starts.literals += literals;
    }
    if (starts.literals.isEmpty()) {
        bool lineEnd = false;
        const qsizetype width = FixedWidth(pattern, &lineEnd);
        if (lineEnd && width > 0)
            starts.lineEndWidth = width;
    }
    return starts;
}

} // namespace tess
