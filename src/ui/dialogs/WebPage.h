#pragma once

#include <QString>

class QWidget;

namespace tess {

// The product's web page.
QString ProductWebAddress();

// The program that opens web pages here: the platform's default opener,
// when it is installed; an empty text when there is none.
QString FindBrowser();

// Opens the product's web page with the browser found at start. When there
// is none, or the page cannot be opened, the platform's error box says so.
// Returns whether the page was handed over.
bool OpenWebPage(const QString& browser, QWidget* parent);

} // namespace tess
