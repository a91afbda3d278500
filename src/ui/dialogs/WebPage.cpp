#include "ui/dialogs/WebPage.h"

#include "formats/ContainerFields.h"
#include "system/PlatformFacts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace tess {

QString ProductWebAddress()
{
    return QLatin1String(kProductWebAddress);
}

QString FindBrowser()
{
    // The opener hands a page to whatever browser the desktop prefers.
    const PlatformFacts& facts = PlatformFacts::Current();
    const QFileInfo opener(facts.openerDirectory + facts.openerName);
    return opener.isFile() && opener.isExecutable() ? opener.absoluteFilePath() : QString();
}

bool OpenWebPage(const QString& browser, QWidget* parent)
{
    if (!browser.isEmpty() && QFileInfo(browser).isFile()
        && QDesktopServices::openUrl(QUrl(ProductWebAddress())))
        return true;
    QMessageBox::critical(parent, QStringLiteral("Tessarin-32"),
                          QStringLiteral("Please install a web browser on your PC."), QMessageBox::Ok);
    return false;
}

} // namespace tess
