#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tess::test {

// Stands in for the desktop's opener of a URL scheme: set it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open") and every URL
// the program would open is recorded instead.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

} // namespace tess::test
