#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tess {

// File names are bytes: anything but '/' and NUL, usually UTF-8 but not
// always. In a QString a name keeps its valid UTF-8 as characters and each
// byte that is not part of valid UTF-8 as the lone code unit U+DC00 + byte,
// which no decoded character can be; so every name comes back to its exact
// bytes. Qt's own file classes would replace those bytes: names and paths
// reach the system only through these two functions.
QString DecodeFileName(QByteArrayView bytes);
QByteArray EncodeFileName(const QString& name);

// The name as a person should see it: each byte that is not valid UTF-8, and
// each control character, written as \xHH (upper-case hex), so that no name
// shows as a lookalike of another.
QString ShownFileName(const QString& name);

// A text that may hold file names (a message, a status), for showing: only
// the bytes that are not valid UTF-8 are written as \xHH.
QString ShownText(const QString& text);

// True when the name holds a byte that is not valid UTF-8.
bool HasRawBytes(const QString& name);

} // namespace tess
