/*
 * Checks that the shipped HTML help has no dead ends and that help requests open the right
 * address. The pages are read as plain text and searched with patterns for ids, links and
 * redirects. The opener is tried on empty files in a temporary folder, with a catcher in place of
 * the desktop's handler for file addresses.
 */
#include "UrlCatcher.h"

#include "ui/dialogs/HelpOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using namespace tess::test;

namespace {

// The help pages as they are shipped.
QString HelpFolder()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../resources/help");
}

QString Read(const QString& path)
{
    // A page that can't be opened reads as empty text, which the tests notice as missing ids or
    // links.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> Matches(const QString& text, const QString& pattern)
{
    // The pattern needs one capture group, whose text is collected. Repeated matches count once.
    QSet<QString> found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1));
    return found;
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyLinkOfTheContentsLeadsSomewhere()
    {
        const QString index = Read(HelpFolder() + QStringLiteral("/index.html"));
        QVERIFY(!index.isEmpty());
        const QSet<QString> ids = Matches(index, QStringLiteral("id=\"([^\"]+)\""));
        const QSet<QString> links = Matches(index, QStringLiteral("href=\"#([^\"]+)\""));
        QVERIFY(!links.isEmpty());
        for (const QString& link : links)
            QVERIFY2(ids.contains(link), qPrintable(link));
        QVERIFY(ids.contains(QStringLiteral("context-8")));
    }

    void everyTopicPageLeadsToItsPlace()
    {
        const QDir folder(HelpFolder());
        const QStringList topics = folder.entryList({QStringLiteral("context-*.html")});
        QVERIFY(topics.contains(QStringLiteral("context-8.html")));
        const QSet<QString> ids = Matches(Read(folder.filePath(QStringLiteral("index.html"))),
                                          QStringLiteral("id=\"([^\"]+)\""));
        for (const QString& topic : topics) {
            // The file name without its extension is also the anchor: context-8.html must redirect
            // to index.html#context-8.
            const QString anchor = QFileInfo(topic).completeBaseName();
            const QString text = Read(folder.filePath(topic));
            QVERIFY2(text.contains(QStringLiteral("url=index.html#") + anchor), qPrintable(topic));
            QVERIFY2(ids.contains(anchor), qPrintable(topic));
        }
    }

    void aTopicOpensItsPageOrTheAnchor()
    {
        QTemporaryDir dir;
        const QString index = dir.filePath(QStringLiteral("index.html"));
        QFile(index).open(QIODevice::WriteOnly);
        SetHelpIndexPath(index);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

        // The topic has no page of its own yet, so the index opens at its anchor. Once the page
        // exists, the same call opens that instead.
        QVERIFY(OpenHelpContext(8));
        QFile(dir.filePath(QStringLiteral("context-8.html"))).open(QIODevice::WriteOnly);
        QVERIFY(OpenHelpContext(8));
        QVERIFY(OpenHelpContents());

        // Undone before the comparison, because a failing QCOMPARE returns at once and the handler
        // is process-wide.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        SetHelpIndexPath(QString());
        QUrl anchored = QUrl::fromLocalFile(index);
        anchored.setFragment(QStringLiteral("context-8"));
        QCOMPARE(catcher.urls, (QList<QUrl>{anchored, QUrl::fromLocalFile(dir.filePath(QStringLiteral("context-8.html"))),
                                            QUrl::fromLocalFile(index)}));
    }
};

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
