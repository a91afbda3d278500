#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// The longest run of literal bytes that every match of a regular expression
// holds, as far as a look at the expression's top level tells (an
// alternation there, or extended mode, gives none): a text without it has no
// match. Empty when none is known. Case is not considered: the caller
// compares folded.
QByteArray RequiredLiteral(QByteArrayView pattern);

} // namespace tess
