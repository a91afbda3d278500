#pragma once

#include <QByteArrayView>

namespace tess::regexsyntax {

// Small readers of an expression as written, for the analyses that look at
// its literal bytes without compiling it. Each answers conservatively: where
// it is not sure, the caller gives up on the analysis.

bool IsDigit(char c);
bool IsAlnum(char c);
int HexValue(char c);

// The end of a class that opens at i ('['), or -1.
qsizetype ClassEnd(QByteArrayView p, qsizetype i);
// The end of a group that opens at i ('('), or -1 (also for quoted text
// inside it, which is not followed).
qsizetype GroupEnd(QByteArrayView p, qsizetype i);
// The length of a quantifier at i ({n}, {n,}, {n,m}), with its least and
// (when given) its greatest count, -1 for none; 0 when the brace is a
// literal one.
qsizetype BraceQuantifier(QByteArrayView p, qsizetype i, int* least, int* most = nullptr);
// The byte that the escape at i ('\') stands for, with *next after it; -1
// when it stands for something else (a class, an assertion, a reference).
int EscapedByte(QByteArrayView p, qsizetype i, qsizetype* next);
// Whether the expression turns an option on somewhere with a setting of its
// own, such as (?i) or (?x:...).
bool SetsOption(QByteArrayView p, char letter);
// Whether it turns extended mode on somewhere: its blanks and comments are
// then not its text.
inline bool SetsExtendedMode(QByteArrayView p)
{
    return SetsOption(p, 'x');
}

} // namespace tess::regexsyntax
