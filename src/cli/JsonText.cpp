/*
 * Turns the host's messages into a JSON array, one object for each message and in the same order.
 */
#include "cli/JsonText.h"

#include <QJsonObject>

namespace tess {

QJsonArray MessagesJson(const QList<TerminalHost::Message>& messages)
{
    QJsonArray list;
    for (const TerminalHost::Message& message : messages) {
        QJsonObject entry{{QStringLiteral("kind"), int(message.kind)},
                          {QStringLiteral("message"), Latin1(message.msg)},
                          {QStringLiteral("comment"), Latin1(message.comment)}};
        // The status member is left out when empty, so a reader must test for it.
        if (!message.status.isEmpty())
            entry[QStringLiteral("status")] = Latin1(message.status);
        list.append(entry);
    }
    return list;
}

} // namespace tess
