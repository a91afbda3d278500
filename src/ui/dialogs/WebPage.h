#pragma once

#include <QString>

class QUrl;
class QWidget;

namespace tess {

// The product's web page.
QString ProductWebAddress();

// The program that opens web pages here: the platform's default opener,
// when it is installed; an empty text when there is none.
QString FindBrowser();

// The platform's error box that asks for a web browser.
void TellNoBrowser(QWidget* parent);

// Hands the address to the browser (the opener found by FindBrowser). When
// there is none, or it cannot show the page, the error box asks for one; that
// may happen after the call returns. Returns whether the address was handed over.
bool OpenInBrowser(const QString& browser, const QUrl& url, QWidget* parent);

// Opens the product's web page with the browser found at start. When there
// is none, or the page cannot be opened, the platform's error box says so.
// Returns whether the page was handed over.
bool OpenWebPage(const QString& browser, QWidget* parent);

} // namespace tess
