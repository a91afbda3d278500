#include "system/FileUrls.h"

#include "system/FileNames.h"

namespace tess {

QUrl FileUrl(const QString& path)
{
    // Everything but the unreserved characters and '/' escaped: a name may
    // hold '%', '#' or '?'.
    const QByteArray escaped = EncodeFileName(path).toPercentEncoding("/");
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + escaped, QUrl::StrictMode);
}

QString PathOfFileUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // Another host's file is not a local path.
    if (bytes.isEmpty() || !url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return {};
    return DecodeFileName(bytes);
}

} // namespace tess
