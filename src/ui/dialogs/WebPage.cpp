#include "ui/dialogs/WebPage.h"

#include "formats/ContainerFields.h"
#include "system/PlatformFacts.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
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

void TellNoBrowser(QWidget* parent)
{
    QMessageBox::critical(parent, QStringLiteral("Tessarin-32"),
                          QStringLiteral("Please install a web browser on your PC."), QMessageBox::Ok);
}

bool OpenInBrowser(const QString& browser, const QUrl& url, QWidget* parent)
{
    if (browser.isEmpty() || !QFileInfo(browser).isFile()) {
        TellNoBrowser(parent);
        return false;
    }
    // The opener starts at once but only its exit status tells whether some
    // program took the page: it fails when the desktop knows no browser. It
    // may also wait for the browser it started, so it is watched without
    // waiting, and left running (not killed) when the program ends first.
    auto* opener = new QProcess;
    opener->setProgram(browser);
    opener->setArguments({url.toString()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QWidget> owner(parent);
    QObject::connect(opener, &QProcess::finished, opener, [opener, owner](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            TellNoBrowser(owner);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, owner](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        TellNoBrowser(owner);
    });
    opener->start();
    return true;
}

bool OpenWebPage(const QString& browser, QWidget* parent)
{
    return OpenInBrowser(browser, QUrl(ProductWebAddress()), parent);
}

} // namespace tess
