/*
 * Checks how a document is entered in the desktop's list of recently used files, an XBEL document.
 * Each test hands AddRecentDocument a list path, a document path and a fixed time, then reads the
 * list back and reduces it to short text lines for comparison. The cases are a list that does not
 * exist yet, one with entries of other programs, and one that is not well-formed XML. The tests
 * share a temporary directory and keep apart by using different list names.
 */
#include "containers/RecentDocuments.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tess;

namespace {

// The bookmark list as text: one line per bookmark, "href modified" and the
// applications with their use counts.
QString Entries(const QByteArray& xbel)
{
    QStringList lines;
    QXmlStreamReader in(xbel);
    // name() gives the element name without its prefix, so "bookmark:application" matches
    // "application", while the enclosing "applications" element matches nothing and is passed
    // over.
    while (!in.atEnd()) {
        in.readNext();
        if (!in.isStartElement())
            continue;
        if (in.name() == QLatin1String("bookmark")) {
            lines.append(in.attributes().value(QStringLiteral("href")).toString() + QLatin1Char(' ')
                         + in.attributes().value(QStringLiteral("modified")).toString());
        } else if (in.name() == QLatin1String("application")) {
            // Adds to the line of the bookmark opened last, so an application or type element must
            // lie inside a bookmark; with no line yet, last() has nothing to return.
            lines.last() += QStringLiteral(" %1=%2").arg(in.attributes().value(QStringLiteral("name")).toString(),
                                                         in.attributes().value(QStringLiteral("count")).toString());
        } else if (in.name() == QLatin1String("mime-type")) {
            lines.last() += QLatin1Char(' ') + in.attributes().value(QStringLiteral("type")).toString();
        }
    }
    // Malformed XML gives an error text in place of the lines, so a comparison fails with the
    // parser's reason in view.
    if (in.hasError())
        return QStringLiteral("error: ") + in.errorString();
    return lines.join(QLatin1Char('\n'));
}

// A file that cannot be opened reads as empty, which Entries then turns into an error text.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY leaves the function with a plain return, which is why this helper has no result. The
    // file is closed, and its data written out, when it goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Fixed times in UTC, so the expected stamps do not depend on the clock or time zone of the
// machine.
const QDateTime kFirst(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
const QDateTime kSecond(QDate(2024, 5, 2), QTime(11, 30), Qt::UTC);

} // namespace

class TestRecentDocuments : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void freshListIsCreated()
    {
        // The directory "share" is not there yet, so the call has to create it along with the
        // list.
        const QString xbel = m_dir.filePath("share/recently-used.xbel");
        const QString doc = m_dir.filePath("my table.rpl");
        QVERIFY(AddRecentDocument(xbel, doc, kFirst));
        const QString href = QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded);
        // The blank in the file name must be stored as %20, since the list identifies documents by
        // encoded URL.
        QVERIFY(href.contains(QLatin1String("my%20table.rpl")));
        const QString entries = Entries(Read(xbel));
        QVERIFY2(entries.startsWith(href + QStringLiteral(" 2024-05-01T10:00:00.000Z ")), qPrintable(entries));
        // Only the start and the end of the line are compared; the media type between them is left
        // open.
        QVERIFY(entries.endsWith(QStringLiteral(" Tessarin-32=1")));

        // The same document again: the time moves on to kSecond and the use count goes from 1 to
        // 2.
        QVERIFY(AddRecentDocument(xbel, doc, kSecond));
        QVERIFY(Entries(Read(xbel)).startsWith(href + QStringLiteral(" 2024-05-02T11:30:00.000Z ")));
        QVERIFY(Entries(Read(xbel)).endsWith(QStringLiteral(" Tessarin-32=2")));
    }

    void otherEntriesStay()
    {
        const QString xbel = m_dir.filePath("recently-used.xbel");
        const QString doc = m_dir.filePath("state.xpl");
        const QString href = QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded);
        // An entry of another document, which must come through with its times, type and count as
        // they are.
        const QByteArray other =
            "<bookmark href=\"file:///home/u/notes.txt\" added=\"2023-01-01T00:00:00Z\" "
            "modified=\"2023-01-01T00:00:00Z\" visited=\"2023-01-01T00:00:00Z\"><info><metadata "
            "owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/><bookmark:applications>"
            "<bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" modified=\"2023-01-01T00:00:00Z\" "
            "count=\"4\"/></bookmark:applications></metadata></info></bookmark>";
        // An entry for the same document made by another program. It must be reused: "Viewer"
        // keeps its count and the new application is added beside it.
        const QByteArray ours = "<bookmark href=\"" + href.toUtf8()
                                + "\" added=\"2023-02-02T00:00:00Z\" modified=\"2023-02-02T00:00:00Z\" "
                                  "visited=\"2023-02-02T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
                                  "<mime:mime-type type=\"application/octet-stream\"/><bookmark:applications>"
                                  "<bookmark:application name=\"Viewer\" exec=\"&apos;viewer %u&apos;\" "
                                  "modified=\"2023-02-02T00:00:00Z\" count=\"1\"/></bookmark:applications>"
                                  "</metadata></info></bookmark>";
        // The root declares both prefixes; without these declarations the prefixed elements would
        // be an XML namespace error.
        Write(xbel, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                    "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                    "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                        + other + ours + "</xbel>\n");

        QVERIFY(AddRecentDocument(xbel, doc, kFirst));
        const QByteArray after = Read(xbel);
        // The list is parsed and written anew, so &apos; comes back as a plain apostrophe. Inside
        // double quotes both mean the same.
        QVERIFY2(after.contains("exec=\"'editor %u'\""), after.constData());
        QCOMPARE(Entries(after),
                 QStringLiteral("file:///home/u/notes.txt 2023-01-01T00:00:00Z text/plain Editor=4\n") + href
                     + QStringLiteral(" 2024-05-01T10:00:00.000Z application/octet-stream Viewer=1 Tessarin-32=1"));
        // Only the modified time moves to kFirst; the time the document was first added stays.
        QVERIFY(after.contains("added=\"2023-02-02T00:00:00Z\""));
    }

    void damagedListIsLeftAlone()
    {
        const QString xbel = m_dir.filePath("broken.xbel");
        // Neither element is closed. The call must fail and leave the bytes alone, because
        // rewriting what was understood so far would lose the rest.
        const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=\"x\">";
        Write(xbel, broken);
        QVERIFY(!AddRecentDocument(xbel, m_dir.filePath("a.rpl"), kFirst));
        QCOMPARE(Read(xbel), broken);
    }
};

QTEST_GUILESS_MAIN(TestRecentDocuments)
#include "tst_recentdocuments.moc"
