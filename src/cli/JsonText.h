#pragma once

#include "cli/TerminalHost.h"
#include "system/FileNames.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace tess {

// Texts go out as the Latin-1 view of their bytes, exact for any byte: a
// reader gets the bytes back by encoding the text as Latin-1.
inline QString Latin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// A message or a status keeps the bytes of the names it holds.
inline QString Latin1(const QString& text)
{
    return QString::fromLatin1(EncodeFileName(text));
}

// The messages the host was given, as the JSON reports list them.
QJsonArray MessagesJson(const QList<TerminalHost::Message>& messages);

} // namespace tess
