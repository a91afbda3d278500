#include "TreeBuilder.h"

#include "engine/ReadAhead.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>

using namespace tess;
using namespace tess::test;

namespace {

QByteArray ContentOf(int n, qsizetype size)
{
    QByteArray bytes = QByteArray::number(n) + ':';
    while (bytes.size() < size)
        bytes += char('a' + n % 26);
    return bytes;
}

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::vector<QString> MakeFiles(int count, qsizetype size)
    {
        return MakeFiles(count, [size](int) { return size; });
    }
    std::vector<QString> MakeFiles(int count, const std::function<qsizetype(int)>& sizeOf)
    {
        std::vector<QString> paths;
        for (int n = 0; n < count; ++n) {
            paths.push_back(m_dir.filePath(QStringLiteral("f%1.txt").arg(n)));
            WriteFile(paths.back(), ContentOf(n, sizeOf(n)));
        }
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Every file arrives in turn with its bytes, also when the reader has to
    // stop and go on many times; a reader that never goes on fails the wait.
    void takesEveryFileInTurn_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("filesAhead");
        QTest::addColumn<int>("bytesAhead");
        QTest::addColumn<int>("readers");
        QTest::newRow("a few") << 5 << 100 << 64 << (1 << 20) << 2;
        QTest::newRow("one reader") << 300 << 10 << 8 << (1 << 20) << 1;
        QTest::newRow("many more than the files ahead") << 300 << 10 << 8 << (1 << 20) << 2;
        QTest::newRow("many more than the bytes ahead") << 200 << 1000 << 64 << 10000 << 2;
        QTest::newRow("files larger than the bytes ahead") << 20 << 30000 << 64 << 10000 << 3;
    }

    // The files grow and shrink, and each one's room is given back for the
    // next ones: a file read into room a larger one had holds its own bytes
    // alone.
    void takesEveryFileInTurn()
    {
        QFETCH(int, files);
        QFETCH(int, size);
        QFETCH(int, filesAhead);
        QFETCH(int, bytesAhead);
        QFETCH(int, readers);
        const auto sizeOf = [size](int n) { return qsizetype(size) * (1 + (n * 7) % 5) / 3 + 2; };
        const std::vector<QString> paths = MakeFiles(files, sizeOf);
        TReadAhead readAhead(paths, nullptr,
                             {.largestFile = 1 << 20, .files = size_t(filesAhead), .bytes = bytesAhead, .readers = readers});
        auto takeAll = std::async(std::launch::async, [&] {
            int right = 0;
            for (int n = 0; n < files; ++n) {
                TReadAhead::File file;
                right += readAhead.Take(paths[size_t(n)], &file) && file.content == ContentOf(n, sizeOf(n)) ? 1 : 0;
                readAhead.GiveBack(std::move(file.content), std::move(file.scanned.occurrences));
            }
            return right;
        });
        QVERIFY(takeAll.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
        QCOMPARE(takeAll.get(), files);
    }

    // What is not read ahead is left to the caller, who reads it and reports.
    void leavesToTheCaller()
    {
        std::vector<QString> paths = MakeFiles(6, 100);
        WriteFile(paths[1], QByteArray(5000, 'x')); // larger than allowed ahead
        QFile::remove(paths[2]);                    // gone
        QDir().mkpath(m_dir.filePath(QStringLiteral("folder")));
        paths[3] = m_dir.filePath(QStringLiteral("folder")); // not a file
        QFile::setPermissions(paths[5], QFile::ReadOwner);
        TReadAhead readAhead(paths, nullptr, {.largestFile = 1000});
        TReadAhead::File file;
        QVERIFY(readAhead.Take(paths[0], &file));
        for (int n : {1, 2, 3})
            QVERIFY(!readAhead.Take(paths[size_t(n)], &file));
        QVERIFY(!readAhead.Take(m_dir.filePath(QStringLiteral("unknown.txt")), &file));
        // Files skipped by the operation are dropped; one asked for again is
        // not there any more.
        QVERIFY(readAhead.Take(paths[5], &file));
        QCOMPARE(file.content, ContentOf(5, 100));
        QCOMPARE(file.mode, 0400);
        QVERIFY(!readAhead.Take(paths[4], &file));
        QVERIFY(!readAhead.Take(paths[5], &file));
    }

    // Text files come with what the scanner finds in them where the reader
    // had the time (here it is done reading long before the files are
    // taken); binary ones are not scanned.
    void scansTheTextFilesWellAhead()
    {
        std::vector<QString> paths = MakeFiles(40, 50);
        WriteFile(paths[20], QByteArray("bi\0nary ab", 10));
        auto scanner = std::make_shared<TPatternScanner>();
        scanner->Add("a");
        scanner->Add(":");
        scanner->Prepare();
        TReadAhead readAhead(paths, scanner);
        QTest::qWait(300); // the reader gets ahead
        int scannedFiles = 0;
        for (int n = 0; n < 40; ++n) {
            TReadAhead::File file;
            QVERIFY(readAhead.Take(paths[size_t(n)], &file));
            const TScanResult& scanned = file.scanned;
            QVERIFY(!file.tested || file.binary == (n == 20));
            if (!scanned.scanner)
                continue;
            ++scannedFiles;
            std::vector<TPatternScanner::Occurrence> expected;
            scanner->Scan(file.content, 0, expected, SIZE_MAX);
            QCOMPARE(scanned.scanner.get(), scanner.get());
            QVERIFY(scanned.complete);
            QVERIFY(scanned.occurrences == expected);
            QVERIFY(!expected.empty());
        }
        QVERIFY(scannedFiles > 20);
    }

    // Files read ahead for a change come with their stamps as read, so that
    // a change made after the read is seen at the write; a large binary file
    // is read no further than the piece with its first zero byte.
    void filesToChangeComeWithTheirStamps()
    {
        std::vector<QString> paths = MakeFiles(3, 100);
        const qsizetype large = 8 << 20;
        WriteFile(paths[1], QByteArray("bi\0nary", 7) + QByteArray(large, 'x'));
        QFile::setPermissions(paths[2], QFile::ReadOwner | QFile::WriteOwner);
        TReadAhead readAhead(paths, nullptr, {.largestFile = 2 * large, .bytes = 4 * large}, true);
        TReadAhead::File file;
        QVERIFY(readAhead.Take(paths[0], &file));
        FileStamp now;
        QVERIFY(StampFile(paths[0], &now));
        QVERIFY(file.stamp.SameState(now));
        QCOMPARE(file.content, ContentOf(0, 100));
        QVERIFY(readAhead.Take(paths[1], &file));
        QVERIFY(file.tested && file.binary);
        QVERIFY(file.content.startsWith(QByteArray("bi\0", 3)));
        QVERIFY(file.content.size() < large);
        QVERIFY(readAhead.Take(paths[2], &file));
        QCOMPARE(file.mode, 0600);
        QCOMPARE(file.content, ContentOf(2, 100));
        WriteFile(paths[2], "changed after it was read");
        QVERIFY(StampFile(paths[2], &now));
        QVERIFY(!file.stamp.SameState(now));
    }

    // Copies are made by the readers for the files read for a change (not
    // for binary ones), and go away with the files unless placed: taken or
    // not, nothing is left beside them.
    void copiesGoWithTheirFiles()
    {
        std::vector<QString> paths = MakeFiles(40, 50);
        WriteFile(paths[20], QByteArray("bi\0nary", 7));
        std::mutex asked;
        QSet<QString> askedFor;
        auto copyMaker = [&](const QString& path, TReadAhead::File& file) {
            {
                const std::lock_guard lock(asked);
                askedFor.insert(path);
            }
            QVERIFY(file.copy.Create(path, file.stamp) && file.copy.Write(file.content) && file.copy.Finish(false));
        };
        const auto sideFiles = [this] {
            return QDir(m_dir.path()).entryList({QStringLiteral(".tess-*")}, QDir::Files | QDir::Hidden);
        };
        {
            TReadAhead readAhead(paths, nullptr, {}, true, copyMaker);
            QTest::qWait(300); // the reader gets ahead, then has time for copies
            {
                const std::lock_guard lock(asked);
                QVERIFY(!askedFor.isEmpty());
            }
            int copies = 0;
            for (int n = 0; n < 30; ++n) {
                TReadAhead::File file;
                QVERIFY(readAhead.Take(paths[size_t(n)], &file));
                if (!file.copy.IsOpen())
                    continue;
                ++copies;
                if (n % 2 == 0) {
                    const QString placed = paths[size_t(n)] + QStringLiteral(".copy");
                    QVERIFY(file.copy.Place(placed, true));
                    QCOMPARE(ReadFile(placed), ContentOf(n, 50));
                }
            }
            QVERIFY(copies > 20);
            const std::lock_guard lock(asked);
            QVERIFY(!askedFor.contains(paths[20]));
        }
        QCOMPARE(sideFiles(), QStringList());
        QVERIFY(QFileInfo::exists(paths[2] + QStringLiteral(".copy")));
    }

    // An operation that stops early leaves the reader waiting: it must end.
    void stopsWhenDropped()
    {
        const std::vector<QString> paths = MakeFiles(200, 10);
        auto dropEarly = std::async(std::launch::async, [&] {
            TReadAhead readAhead(paths, nullptr, {.largestFile = 1 << 20, .files = 4, .bytes = 1 << 20});
            TReadAhead::File file;
            return readAhead.Take(paths[0], &file);
        });
        QVERIFY(dropEarly.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
        QVERIFY(dropEarly.get());
    }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
