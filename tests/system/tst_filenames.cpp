/*
 * Checks that file names which are not valid UTF-8 survive the way from bytes to QString and back,
 * through directory listings, file operations and file URLs. The expected values show the scheme:
 * a byte that is not part of valid UTF-8 becomes the lone low surrogate 0xDC00 plus the byte. The
 * disk tests make and verify raw names with direct system calls, so a mistake made the same way in
 * both directions cannot hide.
 */
#include "system/FileNames.h"
#include "system/FileIo.h"
#include "system/DirectoryEntries.h"
#include "system/FileUrls.h"
#include "system/PathStatus.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;

class FileNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test of its own: it supplies the rows for the slot of the same name.
    void roundTripsEveryByteString_data();
    void roundTripsEveryByteString();
    void roundTripsRandomBytes();
    void shownNamesEscapeRawBytes_data();
    void shownNamesEscapeRawBytes();
    void systemCallsReachRawNames();
    void fileUrlsKeepEveryByte_data();
    void fileUrlsKeepEveryByte();
    void browsingListsRawNamesAndFollowsLinks();
};

void FileNamesTest::roundTripsEveryByteString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded"); // empty: not checked
    QTest::newRow("ascii") << QByteArray("plain.txt") << QStringLiteral("plain.txt");
    QTest::newRow("utf-8 with 0xBF") << QByteArray("\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0")
                                     << QStringLiteral(u"папка");
    // 0xE9 opens a three-byte sequence, but a dot follows, so the byte stands alone and becomes
    // 0xDC00 + 0xE9 = 0xDCE9.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.txt") << QStringLiteral(u"caf\xDCE9.txt");
    // The third byte of the sequence is missing, so both bytes are kept, one code unit each,
    // rather than merged into a single replacement character.
    QTest::newRow("truncated sequence at end") << QByteArray("a\xe2\x82") << QStringLiteral(u"a\xDCE2\xDC82");
    // Read leniently, these two bytes would give "/", and a name would turn into a path with a
    // separator in it.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral(u"\xDCC0\xDCAF");
    // These bytes would spell U+D800, which UTF-8 does not allow. Accepting them would put a real
    // surrogate in the name, and the way back would be ambiguous.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral(u"\xDCED\xDCA0\xDC80");
    // The bytes would stand for U+110000, one past the last code point. With no decoded text
    // given, only the round trip is checked.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString();
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral(u"\U0001F600");
    // Its low surrogate lies in the range of the raw bytes.
    QTest::newRow("pair ending like a raw byte") << QByteArray("\xf1\x9c\xb3\xb2") << QString();
    // This character is valid in a name, so its presence must not be taken as a sign that decoding
    // failed.
    QTest::newRow("replacement character itself") << QByteArray("\xef\xbf\xbd") << QStringLiteral(u"\xFFFD");
    QTest::newRow("trailing blank") << QByteArray("name ") << QStringLiteral("name ");
    QTest::newRow("empty") << QByteArray() << QString();
}

void FileNamesTest::roundTripsEveryByteString()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    const QString name = DecodeFileName(bytes);
    if (!decoded.isEmpty())
        QCOMPARE(name, decoded);
    QCOMPARE(EncodeFileName(name), bytes);
}

void FileNamesTest::roundTripsRandomBytes()
{
    // Every byte string comes back exactly; a fixed seed keeps failures repeatable.
    quint32 state = 12345;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 16 in turn, so empty names and sequences cut off at the end both
        // come up again and again.
        const int length = round % 17;
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            // Mostly high bytes, where the sequences and their faults are.
            const quint8 byte = (state >> 24) % 3 == 0 ? quint8('a' + (state >> 8) % 26) : quint8(0x80 | (state >> 16));
            // The byte is a letter from a to z about one time in three, otherwise 0x80 to 0xFF.
            // Zero bytes and slashes, which no file name can hold, do not occur.
            bytes += char(byte);
        }
        QCOMPARE(EncodeFileName(DecodeFileName(bytes)), bytes);
    }
}

void FileNamesTest::shownNamesEscapeRawBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("latin-1") << QByteArray("caf\xe9.txt") << QStringLiteral("caf\\xE9.txt");
    QTest::newRow("valid utf-8 shown as is") << QByteArray("caf\xc3\xa9") << QStringLiteral(u"café");
    // Control characters are valid UTF-8 and decode to themselves; it is ShownFileName that has to
    // escape them, so that a newline cannot break the displayed text.
    QTest::newRow("control characters") << QByteArray("a\nb\x1b") << QStringLiteral("a\\x0Ab\\x1B");
    QTest::newRow("lookalike of the replacement") << QByteArray("\xff") << QStringLiteral("\\xFF");
    // The first four bytes are U+5CCF2, in UTF-16 the pair D933 DCF2. Looked at alone, DCF2 would
    // pass for the raw byte 0xF2, so the pair must be recognised first; only the final 0xE9 is
    // escaped.
    QTest::newRow("pair kept whole") << QByteArray("\xf1\x9c\xb3\xb2\xe9") << QStringLiteral(u"\U0005CCF2\\xE9");
}

void FileNamesTest::shownNamesEscapeRawBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(ShownFileName(DecodeFileName(bytes)), shown);
}

void FileNamesTest::systemCallsReachRawNames()
{
    // A folder and a file whose names are not UTF-8, made with the raw system
    // calls, are listed, looked at, read and written under their own bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    QCOMPARE(::mkdir((root + "/d\xe9").constData(), 0755), 0);
    const int fd = ::open((root + "/d\xe9/caf\xe9.txt").constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "x", 1), ssize_t(1));
    ::close(fd);

    std::vector<TDirEntry> entries;
    int error = 0;
    QVERIFY(ReadDirectory(dir.path(), entries, &error));
    QCOMPARE(entries.size(), size_t(1));
    QVERIFY(entries[0].isDirectory);
    // The path is put together from the listed name, so the calls below succeed only if that name
    // encodes back to the byte 0xE9.
    const QString folder = dir.path() + QLatin1Char('/') + entries[0].name;
    // The vector still holds the entry of the first listing. A count of one therefore also shows
    // that ReadDirectory replaces the contents instead of appending.
    QVERIFY(ReadDirectory(folder, entries, &error));
    QCOMPARE(entries.size(), size_t(1));
    const QString file = folder + QLatin1Char('/') + entries[0].name;
    QCOMPARE(EncodeFileName(file), root + "/d\xe9/caf\xe9.txt");

    TPathStatus status;
    QVERIFY(LookUpPath(folder, &status));
    QVERIFY(status.isDirectory);
    QByteArray content;
    QVERIFY(ReadWholeFile(file, &content, &error));
    QCOMPARE(content, QByteArray("x"));
    QVERIFY(WriteWholeFile(file, "yz", &error));
    // The copy is made after the rewrite, so finding "yz" in it confirms both steps. Its name is
    // written directly in decoded form, 0xDCFF for the byte 0xFF.
    QVERIFY(CopyFileReplacing(file, folder + QStringLiteral(u"/copy\xDCFF"), &error));
    QVERIFY(ReadWholeFile(folder + QStringLiteral(u"/copy\xDCFF"), &content, &error));
    QCOMPARE(content, QByteArray("yz"));
    // Asking the system for the raw bytes proves the name on disk; reading back through the same
    // helpers would not.
    QVERIFY(::access((root + "/d\xe9/copy\xff").constData(), F_OK) == 0);
    QVERIFY(MakePath(folder + QStringLiteral(u"/sub\xDCE9/deeper"), &error));
    QVERIFY(::access((root + "/d\xe9/sub\xe9/deeper").constData(), F_OK) == 0);
    // QTemporaryDir cannot remove names that are not UTF-8.
    std::filesystem::remove_all(dir.path().toStdString());
}

void FileNamesTest::fileUrlsKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("plain") << QByteArray("/tmp/a b.txt");
    QTest::newRow("latin-1 byte") << QByteArray("/tmp/caf\xe9/x");
    // All three characters have a meaning in a URL. Left unescaped, "#" would start the fragment
    // and "?" the query, and the path would be cut short there.
    QTest::newRow("percent, hash, question mark") << QByteArray("/tmp/50%#1?.txt");
    QTest::newRow("utf-8 and a stray byte") << QByteArray("/tmp/\xd0\xbf\xff");
    QTest::newRow("root") << QByteArray("/");
}

void FileNamesTest::fileUrlsKeepEveryByte()
{
    QFETCH(QByteArray, path);
    const QString decoded = DecodeFileName(path);
    const QUrl url = FileUrl(decoded);
    QVERIFY(url.isLocalFile());
    // What a drag carries is text: it is read back as another program would.
    const QUrl carried(QString::fromLatin1(url.toEncoded()));
    QCOMPARE(EncodeFileName(PathOfFileUrl(carried)), path);
}

void FileNamesTest::browsingListsRawNamesAndFollowsLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    QCOMPARE(::mkdir((root + "/d\xe9").constData(), 0755), 0);
    const int fd = ::open((root + "/f\xff").constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "abc", 3), ssize_t(3));
    ::close(fd);
    QCOMPARE(::symlink((root + "/d\xe9").constData(), (root + "/to-dir").constData()), 0);
    // The target does not exist, which gives an entry that is neither a folder nor a file once the
    // link is followed.
    QCOMPARE(::symlink("nowhere", (root + "/dangling").constData()), 0);

    // Turns each entry into a short text such as "file 3" or "dir -1", where -1 is the size of an
    // entry that was not measured. An entry of neither kind starts with the blank, as in " -1".
    const auto list = [&](bool measure) {
        QMap<QByteArray, QString> seen; // name -> kind and size
        const bool ok = BrowseDirectory(
            dir.path(),
            [&](const TBrowseEntry& e) {
                seen.insert(EncodeFileName(e.name), QStringLiteral("%1%2 %3")
                                                        .arg(e.isDirectory ? QStringLiteral("dir") : QString(),
                                                             e.isFile ? QStringLiteral("file") : QString())
                                                        .arg(e.size));
                return true;
            },
            nullptr, measure);
        // A failed listing gives an empty map, whose lookups return an empty text and so match
        // none of the expected values.
        return ok ? seen : QMap<QByteArray, QString>();
    };
    const QMap<QByteArray, QString> browsed = list(false);
    QCOMPARE(browsed.value("d\xe9"), QStringLiteral("dir -1"));
    QCOMPARE(browsed.value("f\xff"), QStringLiteral("file -1"));
    QCOMPARE(browsed.value("to-dir"), QStringLiteral("dir -1"));
    QCOMPARE(browsed.value("dangling"), QStringLiteral(" -1"));
    // Exactly the four entries made above: "." and ".." must not be reported.
    QCOMPARE(browsed.size(), 4);
    // Measuring follows no link: a folder is counted once, under its own name.
    const QMap<QByteArray, QString> measured = list(true);
    // The size is that of the three bytes "abc" written above. Folders keep -1 even when
    // measuring.
    QCOMPARE(measured.value("f\xff"), QStringLiteral("file 3"));
    QCOMPARE(measured.value("to-dir"), QStringLiteral(" -1"));
    QCOMPARE(measured.value("d\xe9"), QStringLiteral("dir -1"));

    int error = 0;
    // A folder that cannot be opened is reported as a failure with its errno value, so it is not
    // mistaken for an empty one.
    QVERIFY(!BrowseDirectory(dir.path() + QStringLiteral("/missing"), [](const TBrowseEntry&) { return true; }, &error));
    QCOMPARE(error, ENOENT);
    // The raw names need the same removal by hand as in systemCallsReachRawNames.
    std::filesystem::remove_all(dir.path().toStdString());
}

// The guiless main creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_filenames.moc"
