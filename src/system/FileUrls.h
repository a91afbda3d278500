#pragma once

#include <QString>
#include <QUrl>

namespace tess {

// file: URLs that carry a name's exact bytes. A file manager writes a name
// that is not UTF-8 as %HH escapes of its bytes; QUrl's own conversions would
// read those as UTF-8 and replace them, so the path of another file would be
// dropped. Paths are in the form of DecodeFileName.
QUrl FileUrl(const QString& path);
// The local path of a file: URL; empty when the URL is not a local file.
QString PathOfFileUrl(const QUrl& url);

} // namespace tess
