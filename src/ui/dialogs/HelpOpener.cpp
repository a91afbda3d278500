/*
 * Finds the help pages and hands their address to the desktop. Both public openers go through
 * OpenHelp, which checks the index file and then opens what HelpUrl builds. HelpUrl starts from
 * the same HelpIndexPath, so an override moves the contents and the topic pages together.
 */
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
    // The index must exist even when the topic has a page of its own.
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
    const QFileInfo index(HelpIndexPath());
    if (context <= 0)
        return QUrl::fromLocalFile(index.absoluteFilePath());
    // Not every opener passes an anchor of a local file on to the browser:
    // a topic has a page of its own that leads to its place in the contents.
    const QFileInfo topic(index.dir(), QStringLiteral("context-%1.html").arg(context));
    if (topic.isFile())
        return QUrl::fromLocalFile(topic.absoluteFilePath());
    // For context 8 without a context-8.html beside the index, this gives the index with the
    // fragment context-8. The fragment is set separately because fromLocalFile takes a # as part
    // of the file name.
    QUrl url = QUrl::fromLocalFile(index.absoluteFilePath());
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
