/*
 * Records the use of a file in an XBEL bookmark list by streaming the old XML through a reader
 * into a writer. AddRecentDocument loads the list into memory; WriteFresh then creates a new one,
 * or CopyWithEntry passes the tokens on, changing the matching bookmark or adding one just before
 * the root closes. The new text is complete in a byte array before the disk is touched, so a parse
 * error costs nothing, and QSaveFile puts it in place. The file's URI is the key that ties a use
 * to its bookmark.
 */
#include "containers/RecentDocuments.h"

#include "containers/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tess {

namespace {

// Elements are matched by these namespace URIs and not by prefix, so a list that another program
// wrote with other prefixes is still understood.
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kAppName = QStringLiteral("Tessarin-32");
const QString kAppExec = QStringLiteral("'tessarin32 %u'");

QString Stamp(const QDateTime& when)
{
    // Converting to UTC first makes stamps from different time zones comparable: 14:00 at two
    // hours ahead of UTC is written as 12:00:00.000Z.
    return when.toUTC().toString(Qt::ISODateWithMs);
}

void WriteApplication(QXmlStreamWriter& out, const QString& stamp, int count)
{
    // The attributes that follow attach to this empty element until something else is written. The
    // writer declares a prefix by itself if none is in force for the namespace.
    out.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), kAppName);
    out.writeAttribute(QStringLiteral("exec"), kAppExec);
    out.writeAttribute(QStringLiteral("modified"), stamp);
    out.writeAttribute(QStringLiteral("count"), QString::number(count));
}

void WriteBookmark(QXmlStreamWriter& out, const QString& uri, const QString& fileName, const QString& stamp)
{
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), uri);
    out.writeAttribute(QStringLiteral("added"), stamp);
    out.writeAttribute(QStringLiteral("modified"), stamp);
    out.writeAttribute(QStringLiteral("visited"), stamp);
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    out.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    // The program's own types are named as registered, whether or not the
    // desktop's MIME cache has caught up with the registration yet.
    const QString registered = RegisteredMimeType(fileName);
    // For other files QMimeDatabase falls back to a default type when it recognises nothing, so
    // the attribute is not left empty.
    out.writeAttribute(QStringLiteral("type"),
                       registered.isEmpty() ? QMimeDatabase().mimeTypeForFile(fileName).name() : registered);
    out.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    WriteApplication(out, stamp, 1);
    out.writeEndElement(); // applications
    out.writeEndElement(); // metadata
    out.writeEndElement(); // info
    out.writeEndElement(); // bookmark
}

// The start element the reader stands on, with some attributes replaced.
void WriteStartWith(QXmlStreamReader& in, QXmlStreamWriter& out, const QList<QXmlStreamAttribute>& replaced)
{
    out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
    for (const QXmlStreamNamespaceDeclaration& ns : in.namespaceDeclarations())
        out.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
    // Replaced attributes are left out here and appended below, since XML forbids an attribute
    // twice in one element. With count="3" in the file and count 4 in the list, only count="4" is
    // written; an attribute that was absent is simply added.
    for (const QXmlStreamAttribute& attribute : in.attributes()) {
        bool isReplaced = false;
        for (const QXmlStreamAttribute& r : replaced)
            isReplaced = isReplaced || r.qualifiedName() == attribute.qualifiedName();
        if (!isReplaced)
            out.writeAttribute(attribute);
    }
    for (const QXmlStreamAttribute& attribute : replaced)
        out.writeAttribute(attribute);
}

// Copies the bookmark list from in to out, updating or adding the entry.
bool CopyWithEntry(QXmlStreamReader& in, QXmlStreamWriter& out, const QString& uri, const QString& fileName,
                   const QString& stamp)
{
    bool found = false;      // the file's entry exists
    bool inEntry = false;    // inside it
    bool appCounted = false; // this program's use recorded in it
    // A start element is counted before it is examined and an end element after leaving it, so the
    // root starts at 1 and ends at 0, while its bookmarks start at 2 and end at 1.
    int depth = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError())
            return false;
        if (in.isStartElement()) {
            ++depth;
            const bool bookmarkNs = in.namespaceUri() == kBookmarkNs;
            // Only a direct child of the root can match; a bookmark nested deeper is copied
            // unchanged.
            if (depth == 2 && in.name() == QLatin1String("bookmark")
                && in.attributes().value(QStringLiteral("href")) == uri) {
                found = inEntry = true;
                WriteStartWith(in, out, {QXmlStreamAttribute(QStringLiteral("modified"), stamp), QXmlStreamAttribute(QStringLiteral("visited"), stamp)});
                // The start tag has just been written in its new form, so the plain copy at the
                // end of the loop must be skipped or it would appear twice.
                continue;
            }
            if (inEntry && bookmarkNs && in.name() == QLatin1String("application")
                && in.attributes().value(QStringLiteral("name")) == kAppName) {
                appCounted = true;
                // A missing or unreadable count converts to 0 and becomes 1; "3" becomes 4.
                const int count = in.attributes().value(QStringLiteral("count")).toInt() + 1;
                WriteStartWith(in, out, {QXmlStreamAttribute(QStringLiteral("modified"), stamp), QXmlStreamAttribute(QStringLiteral("count"), QString::number(count))});
                continue;
            }
        } else if (in.isEndElement()) {
            --depth;
            // The list of applications is closing without this program in it, so an element with
            // count 1 goes in before the end tag is copied. Setting appCounted keeps it from being
            // added again.
            if (inEntry && in.namespaceUri() == kBookmarkNs && in.name() == QLatin1String("applications")
                && !appCounted) {
                WriteApplication(out, stamp, 1);
                appCounted = true;
            }
            if (depth == 1 && inEntry && in.name() == QLatin1String("bookmark"))
                inEntry = false;
            // The root's end tag has not been copied yet, so the new bookmark becomes its last
            // child.
            if (depth == 0 && in.name() == QLatin1String("xbel") && !found)
                WriteBookmark(out, uri, fileName, stamp);
        }
        out.writeCurrentToken(in);
    }
    return !in.hasError();
}

void WriteFresh(QXmlStreamWriter& out, const QString& uri, const QString& fileName, const QString& stamp)
{
    out.writeStartDocument();
    // Namespaces written before any element belong to the next one started, which puts both
    // declarations on the root.
    out.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
    out.writeNamespace(kMimeNs, QStringLiteral("mime"));
    out.writeStartElement(QStringLiteral("xbel"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    WriteBookmark(out, uri, fileName, stamp);
    out.writeEndElement();
    out.writeEndDocument();
}

} // namespace

QString RecentDocumentsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/recently-used.xbel");
}

bool AddRecentDocument(const QString& xbelPath, const QString& fileName, const QDateTime& when)
{
    const QString uri = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString stamp = Stamp(when);

    QByteArray existing;
    // A missing list is no failure and leads to a fresh one. A list that exists but cannot be
    // opened ends the call, so it is not replaced by a list with a single entry.
    if (QFile file(xbelPath); file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        existing = file.readAll();
    }

    QByteArray updated;
    QXmlStreamWriter out(&updated);
    // The whitespace of the old list is copied as tokens, so automatic formatting would add a
    // second layout on top of it.
    out.setAutoFormatting(false);
    if (existing.trimmed().isEmpty()) {
        WriteFresh(out, uri, fileName, stamp);
    } else {
        QXmlStreamReader in(existing);
        if (!CopyWithEntry(in, out, uri, fileName, stamp))
            return false;
    }

    // QSaveFile does not create folders, so the path must exist before it is opened.
    QDir().mkpath(QFileInfo(xbelPath).absolutePath());
    QSaveFile file(xbelPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write need not be tested here: QSaveFile remembers it, and commit then returns
    // false and keeps the old file.
    file.write(updated);
    return file.commit();
}

} // namespace tess
