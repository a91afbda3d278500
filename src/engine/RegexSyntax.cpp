/*
 * Reads pieces of an expression byte by byte, without building a tree or keeping state between
 * calls. The readers take the whole expression and a position, and report an end, a length or a
 * value from which the caller goes on. GroupEnd relies on ClassEnd to step over brackets, so that
 * a parenthesis inside a class does not count. What cannot be followed gives -1, while a brace
 * that is no quantifier gives 0.
 */
#include "engine/RegexSyntax.h"

namespace tess::regexsyntax {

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

qsizetype ClassEnd(QByteArrayView p, qsizetype i)
{
    qsizetype k = i + 1;
    if (k < p.size() && p[k] == '^')
        ++k;
    if (k < p.size() && p[k] == ']') // a leading ] is a member
        ++k;
    for (; k < p.size(); ++k) {
        if (p[k] == '\\') {
            // An escaped byte cannot close the class, so "[a\]b]" ends at its last bracket.
            ++k;
        } else if (p[k] == '[' && k + 1 < p.size() && (p[k + 1] == ':' || p[k + 1] == '.' || p[k + 1] == '=')) {
            const char kind = p[k + 1];
            qsizetype close = k + 2;
            // A named item such as [:alpha:] has a bracket of its own, which must not be taken for
            // the end of the class.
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
            // Nested groups raise the depth, and the end is where it falls back to 0: for
            // "(a(b)c)" from 0 that is 6, not 4.
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return k;
        }
    }
    return -1;
}

qsizetype BraceQuantifier(QByteArrayView p, qsizetype i, int* least, int* most)
{
    qsizetype k = i + 1;
    const qsizetype digits = k;
    while (k < p.size() && IsDigit(p[k]))
        ++k;
    // At least one digit must follow the brace, so "{,3}" counts as literal text.
    if (k == digits || k >= p.size())
        return 0;
    const int low = QByteArrayView(p.sliced(digits, k - digits)).toInt();
    int high = low;
    if (p[k] == ',') {
        ++k;
        const qsizetype upper = k;
        while (k < p.size() && IsDigit(p[k]))
            ++k;
        high = k == upper ? -1 : QByteArrayView(p.sliced(upper, k - upper)).toInt();
    }
    if (k >= p.size() || p[k] != '}')
        return 0;
    *least = low;
    if (most)
        *most = high;
    // The length takes in both braces: "{2,5}" gives 5 with counts 2 and 5, "{3,}" gives 4 with
    // counts 3 and -1.
    return k + 1 - i;
}

int EscapedByte(QByteArrayView p, qsizetype i, qsizetype* next)
{
    *next = i + 2;
    if (i + 1 >= p.size())
        return -1;
    const char e = p[i + 1];
    // Escaped punctuation, and a byte above ASCII, stands for itself; letters and digits need the
    // cases below.
    if (!IsAlnum(e))
        return uchar(e);
    switch (e) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'f':
        return '\f';
    case 'e':
        return 27;
    case 'x':
        // Just the form with two hex digits is read: "\x41" gives 4 * 16 + 1 = 65 and moves next
        // on by four.
        if (i + 3 < p.size() && HexValue(p[i + 2]) >= 0 && HexValue(p[i + 3]) >= 0) {
            *next = i + 4;
            return HexValue(p[i + 2]) * 16 + HexValue(p[i + 3]);
        }
        return -1;
    default:
        return -1;
    }
}

bool SetsOption(QByteArrayView p, char letter)
{
    // Escapes and classes are not skipped, and a letter after '-' counts too, so the answer can be
    // true too often; callers then merely give up sooner.
    for (qsizetype k = 0; k + 1 < p.size(); ++k) {
        if (p[k] == '(' && p[k + 1] == '?') {
            for (qsizetype o = k + 2; o < p.size() && p[o] != ')' && p[o] != ':'; ++o) {
                if (p[o] == letter)
                    return true;
                // A byte that cannot belong to a list of settings ends the look, as the '<' of
                // "(?<name>" does.
                if (!IsAlnum(p[o]) && p[o] != '-' && p[o] != '^')
                    break;
            }
        }
    }
    return false;
}

} // namespace tess::regexsyntax
