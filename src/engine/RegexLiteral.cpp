#include "engine/RegexLiteral.h"

namespace tess {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The end of a class that opens at i ('['), or -1.
qsizetype ClassEnd(QByteArrayView p, qsizetype i)
{
    qsizetype k = i + 1;
    if (k < p.size() && p[k] == '^')
        ++k;
    if (k < p.size() && p[k] == ']') // a leading ] is a member
        ++k;
    for (; k < p.size(); ++k) {
        if (p[k] == '\\') {
            ++k;
        } else if (p[k] == '[' && k + 1 < p.size() && (p[k + 1] == ':' || p[k + 1] == '.' || p[k + 1] == '=')) {
            const char kind = p[k + 1];
            qsizetype close = k + 2;
            while (close + 1 < p.size() && !(p[close] == kind && p[close + 1] == ']'))
                ++close;
            if (close + 1 >= p.size())
                return -1;
            k = close + 1;
        } else if (p[k] == ']') {
            return k;
        }
    }
    return -1;
}

// The end of a group that opens at i ('('), or -1.
qsizetype GroupEnd(QByteArrayView p, qsizetype i)
{
    int depth = 0;
    for (qsizetype k = i; k < p.size(); ++k) {
        const char c = p[k];
        if (c == '\\') {
            if (k + 1 < p.size() && p[k + 1] == 'Q')
                return -1; // quoted text is not followed here
            ++k;
        } else if (c == '[') {
            k = ClassEnd(p, k);
            if (k < 0)
                return -1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return k;
        }
    }
    return -1;
}

// The length of a quantifier at i ({n}, {n,}, {n,m}), with its least count,
// or 0 when the brace is a literal one.
qsizetype BraceQuantifier(QByteArrayView p, qsizetype i, int* least)
{
    qsizetype k = i + 1;
    const qsizetype digits = k;
    while (k < p.size() && IsDigit(p[k]))
        ++k;
    if (k == digits || k >= p.size())
        return 0;
    *least = QByteArrayView(p.sliced(digits, k - digits)).toInt();
    if (p[k] == ',') {
        ++k;
        while (k < p.size() && IsDigit(p[k]))
            ++k;
    }
    if (k >= p.size() || p[k] != '}')
        return 0;
    return k + 1 - i;
}

} // namespace

QByteArray RequiredLiteral(QByteArrayView p)
{
    // Extended mode takes blanks and comments out: the bytes are not the text.
    for (qsizetype k = 0; k + 1 < p.size(); ++k) {
        if (p[k] == '(' && p[k + 1] == '?') {
            for (qsizetype o = k + 2; o < p.size() && p[o] != ')' && p[o] != ':'; ++o) {
                if (p[o] == 'x')
                    return {};
                if (!IsAlnum(p[o]) && p[o] != '-' && p[o] != '^')
                    break;
            }
        }
    }
    QByteArray best, run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    qsizetype i = 0;
    while (i < p.size()) {
        const char c = p[i];
        int byte = -1;    // a literal byte
        bool zeroWidth = false;
        qsizetype next = i + 1;
        if (c == '|') {
            return {}; // a top-level alternative needs none of the others' bytes
        } else if (c == '\\') {
            if (i + 1 >= p.size())
                return {};
            const char e = p[i + 1];
            next = i + 2;
            if (!IsAlnum(e)) {
                byte = uchar(e);
            } else if (e == 'n') {
                byte = '\n';
            } else if (e == 't') {
                byte = '\t';
            } else if (e == 'r') {
                byte = '\r';
            } else if (e == 'f') {
                byte = '\f';
            } else if (e == 'e') {
                byte = 27;
            } else if (e == 'x' && i + 3 < p.size() && HexValue(p[i + 2]) >= 0 && HexValue(p[i + 3]) >= 0) {
                byte = HexValue(p[i + 2]) * 16 + HexValue(p[i + 3]);
                next = i + 4;
            } else if (e == 'b' || e == 'B' || e == 'A' || e == 'z' || e == 'Z' || e == 'G' || e == 'K') {
                zeroWidth = true;
            } else if (e == 'Q') {
                endRun();
                return best; // quoted text: stop looking
            } else {
                // A class of bytes, a reference, \K or an escape not followed here.
                endRun();
                // \x{..}, \o{..}, \p{..}, \g{..}, \k<..> carry more than their letter.
                if (next < p.size() && (p[next] == '{' || p[next] == '<' || p[next] == '\''))
                    return best;
                i = next;
                continue;
            }
        } else if (c == '[') {
            next = ClassEnd(p, i);
            if (next < 0)
                return {};
            ++next;
        } else if (c == '(') {
            next = GroupEnd(p, i);
            if (next < 0)
                return {};
            ++next;
        } else if (c == '^' || c == '$') {
            zeroWidth = true;
        } else if (c == '.' || c == ')' || c == '*' || c == '+' || c == '?') {
            // (a quantifier here follows nothing: leave it to the compiler)
        } else {
            byte = uchar(c);
        }

        // A quantifier after the item.
        int least = 1;
        qsizetype quantifier = 0;
        if (next < p.size()) {
            if (p[next] == '*' || p[next] == '?') {
                least = 0;
                quantifier = 1;
            } else if (p[next] == '+') {
                quantifier = 1;
            } else if (p[next] == '{') {
                quantifier = BraceQuantifier(p, next, &least);
            }
        }
        if (quantifier > 0) {
            next += quantifier;
            if (next < p.size() && (p[next] == '?' || p[next] == '+'))
                ++next; // lazy or possessive
        }

        if (zeroWidth && quantifier == 0) {
            // Takes no bytes: the run goes on across it.
        } else if (byte >= 0 && least >= 1) {
            run.append(char(byte));
            if (quantifier > 0)
                endRun(); // repeated: what follows is not next to it for sure
        } else {
            endRun();
        }
        i = next;
    }
    endRun();
    return best;
}

} // namespace tess
