#include "ui/dialogs/HelpOpener.h"

#include "system/MessageKinds.h"
#include "ui/dialogs/MsgForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tess {

namespace {

QString& HelpIndexOverride()
{
    static QString path;
    return path;
}

bool OpenHelp(int context)
{
    const QString path = HelpIndexPath();
    if (QFileInfo(path).isFile() && QDesktopServices::openUrl(HelpUrl(context)))
        return true;
    ShowMsg(QStringLiteral("The help cannot be opened."),
            QStringLiteral("Tessarin-32 keeps its help pages in ") + QDir::toNativeSeparators(path)
                + QStringLiteral(" and opens them with the program that shows web pages. Check that the "
                                 "file exists and that a web browser is installed."),
            mkError, mbOK, QString());
    return false;
}

} // namespace

QString HelpIndexPath()
{
    if (!HelpIndexOverride().isEmpty())
        return HelpIndexOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/index.html"));
}

void SetHelpIndexPath(const QString& path)
{
    HelpIndexOverride() = path;
}

QUrl HelpUrl(int context)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(HelpIndexPath()).absoluteFilePath());
    if (context > 0)
        url.setFragment(QStringLiteral("context-%1").arg(context));
    return url;
}

bool OpenHelpContents()
{
    return OpenHelp(0);
}

bool OpenHelpContext(int context)
{
    return OpenHelp(context);
}

} // namespace tess
