#include "system/FileIo.h"
#include "system/InPlaceWrite.h"
#include "system/SideFile.h"
#include "system/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;

namespace {

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Get(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Runs work in a child process whose files may not grow past limit bytes;
// returns what work returned there.
template <typename Work>
int UnderSizeLimit(rlim_t limit, Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit cap {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

class TestSafeWrite : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Names() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // A write that the file-size limit cuts off leaves the original bytes,
    // at their size, in the same file.
    void failedWritePutsTheOriginalBack()
    {
        const QString file = Path(QStringLiteral("f.txt"));
        const QByteArray original(3000, 'o');
        QVERIFY(Put(file, original));
        FileStamp stamp;
        QVERIFY(StampFile(file, &stamp));
        const int outcome = UnderSizeLimit(4096, [&] {
            int error = 0;
            const RewriteOutcome result = RewriteFile(file, QByteArray(10000, 'n'), original, stamp, &error);
            return result == RewriteOutcome::Failed && error == EFBIG ? 0 : 1;
        });
        QCOMPARE(outcome, 0);
        QCOMPARE(Get(file), original);
        FileStamp after;
        QVERIFY(StampFile(file, &after));
        QCOMPARE(after.inode, stamp.inode);
    }

    void writtenInPlaceKeepingInodeAndMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("writable") << 0640;
        QTest::newRow("read-only") << 0444;
    }

    void writtenInPlaceKeepingInodeAndMode()
    {
        QFETCH(int, mode);
        const QString file = Path(QStringLiteral("f.txt"));
        QVERIFY(Put(file, "old text"));
        QVERIFY(SetFileMode(file, mode));
        FileStamp stamp;
        QVERIFY(StampFile(file, &stamp));
        QVERIFY(RewriteFile(file, "new", "old text", stamp) == RewriteOutcome::Written);
        QCOMPARE(Get(file), QByteArray("new"));
        QCOMPARE(ModeOf(file), mode);
        FileStamp after;
        QVERIFY(StampFile(file, &after));
        QCOMPARE(after.inode, stamp.inode);
        // Shorter, as long, then longer: each leaves exactly its bytes.
        for (const QByteArray& next : {QByteArray("ne"), QByteArray("NE"), QByteArray("newer, longer")}) {
            const QByteArray before = Get(file);
            QVERIFY(StampFile(file, &stamp));
            QVERIFY(RewriteFile(file, next, before, stamp) == RewriteOutcome::Written);
            QCOMPARE(Get(file), next);
        }
    }

    // Another program's change between the read and the write is kept.
    void changedFileIsNotWritten_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("appended") << QStringLiteral("append");
        QTest::newRow("rewritten, same size") << QStringLiteral("rewrite");
        QTest::newRow("replaced by another file") << QStringLiteral("replace");
        QTest::newRow("removed") << QStringLiteral("remove");
    }

    void changedFileIsNotWritten()
    {
        QFETCH(QString, change);
        const QString file = Path(QStringLiteral("f.txt"));
        QVERIFY(Put(file, "line 1\n"));
        // An old time stamp: a rewrite of the same size shows in it.
        const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), old, 0), 0);
        FileStamp stamp;
        QVERIFY(StampFile(file, &stamp));
        QByteArray now;
        if (change == QLatin1String("append")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write("line 2\n");
            now = "line 1\nline 2\n";
        } else if (change == QLatin1String("rewrite")) {
            QVERIFY(Put(file, "LINE 1\n"));
            now = "LINE 1\n";
        } else if (change == QLatin1String("replace")) {
            QVERIFY(Put(Path(QStringLiteral("other")), "line 1\n"));
            QVERIFY(::rename(QFile::encodeName(Path(QStringLiteral("other"))).constData(),
                             QFile::encodeName(file).constData())
                    == 0);
            now = "line 1\n";
        } else {
            QVERIFY(QFile::remove(file));
            now = "<missing>";
        }
        QVERIFY(RewriteFile(file, "result", "line 1\n", stamp) == RewriteOutcome::Changed);
        QCOMPARE(Get(file), now);
    }

    // Reading a file to change stops at its first zero byte: a large sparse
    // file is not read (nor held) whole.
    void readingStopsAtTheFirstZero()
    {
        const QString file = Path(QStringLiteral("sparse.bin"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abcd");
            QVERIFY(f.resize(512LL * 1024 * 1024));
        }
        QByteArray content;
        FileStamp stamp;
        bool zero = false;
        QVERIFY(ReadFileToChange(file, &content, &stamp, true, &zero));
        QVERIFY(zero);
        QVERIFY(content.size() <= 1024 * 1024);
        QVERIFY(content.startsWith("abcd"));
        QCOMPARE(stamp.size, 512LL * 1024 * 1024);
        // Text is read whole.
        QVERIFY(Put(file, QByteArray(3 * 1024 * 1024, 't')));
        QVERIFY(ReadFileToChange(file, &content, &stamp, true, &zero));
        QVERIFY(!zero);
        QCOMPARE(content.size(), 3 * 1024 * 1024);
    }

    // A side file replaces what stands at its name, a link too, without
    // writing through it; without replacing, a taken name is refused.
    void sideFilePlacedOverALinkNeverThroughIt_data()
    {
        QTest::addColumn<bool>("symbolic");
        QTest::newRow("symbolic link") << true;
        QTest::newRow("hard link") << false;
    }

    void sideFilePlacedOverALinkNeverThroughIt()
    {
        QFETCH(bool, symbolic);
        const QString victim = Path(QStringLiteral("victim"));
        const QString name = Path(QStringLiteral("a.txt.TSP"));
        QVERIFY(Put(victim, "unrelated"));
        const QByteArray from = QFile::encodeName(victim);
        const QByteArray to = QFile::encodeName(name);
        QCOMPARE(symbolic ? ::symlink(from.constData(), to.constData()) : ::link(from.constData(), to.constData()),
                 0);
        FileStamp like;
        like.mode = 0600;
        like.owner = ::getuid();
        like.group = ::getgid();
        TSideFile kept;
        int error = 0;
        QVERIFY(kept.Create(name, like) && kept.Write("backup") && kept.Finish(false));
        QVERIFY(!kept.Place(name, false, &error));
        QCOMPARE(error, EEXIST);
        QVERIFY(kept.Place(name, true));
        QCOMPARE(Get(victim), QByteArray("unrelated"));
        QCOMPARE(Get(name), QByteArray("backup"));
        QCOMPARE(ModeOf(name), 0600);
        QCOMPARE(Names(), (QStringList{QStringLiteral("a.txt.TSP"), QStringLiteral("victim")}));
    }

    // A program killed while its side file waits to be placed leaves nothing
    // behind, where the file system has anonymous files.
    void killedProgramLeavesNoSideFile()
    {
        const int probe = ::open(QFile::encodeName(m_dir.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0)
            QSKIP("no anonymous files on this file system");
        ::close(probe);
        QVERIFY(Put(Path(QStringLiteral("a.txt")), "original"));
        FileStamp like;
        QVERIFY(StampFile(Path(QStringLiteral("a.txt")), &like));
        const int outcome = UnderSizeLimit(RLIM_INFINITY, [&] {
            auto* side = new TSideFile; // never destroyed: the program ends at once
            const bool written = side->Create(Path(QStringLiteral("a.txt.TSP")), like) && side->Write("backup")
                                 && side->Finish(false);
            return written ? 0 : 1;
        });
        QCOMPARE(outcome, 0);
        QCOMPARE(Names(), QStringList{QStringLiteral("a.txt")});
    }

    // A side file that cannot be written whole leaves nothing behind.
    void failedSideFileLeavesNothing()
    {
        QVERIFY(Put(Path(QStringLiteral("a.txt.TSP")), "older backup"));
        FileStamp like;
        QVERIFY(StampFile(Path(QStringLiteral("a.txt.TSP")), &like));
        const int outcome = UnderSizeLimit(4096, [&] {
            TSideFile side;
            int error = 0;
            const bool written = side.Create(Path(QStringLiteral("a.txt.TSP")), like, &error)
                                 && side.Write(QByteArray(10000, 'x'), &error);
            return !written && error == EFBIG ? 0 : 1;
        });
        QCOMPARE(outcome, 0);
        QCOMPARE(Names(), QStringList{QStringLiteral("a.txt.TSP")});
        QCOMPARE(Get(Path(QStringLiteral("a.txt.TSP"))), QByteArray("older backup"));
    }

    // An open record outlives its run and is told to the next; a closed one
    // leaves no journal; a run still going keeps its records to itself.
    void journalTellsTheNextRunOfACutOffWrite()
    {
        const QString folder = Path(QStringLiteral("state"));
        const QString odd = Path(QStringLiteral("tab\there%.txt"));
        {
            TWriteJournal killed(folder);
            QVERIFY(killed.Begin({odd, odd + QStringLiteral(".TSP"), 42}, true));
            QVERIFY(killed.Begin({Path(QStringLiteral("done.txt")), Path(QStringLiteral("done.txt.TSP")), 1}, false));
            killed.End(Path(QStringLiteral("done.txt")));
            // Going on meanwhile: its open record is not another run's to take.
            TWriteJournal running(folder);
            QVERIFY(!running.Interrupted(odd));
        } // its journal stays: one record was never closed
        TWriteJournal next(folder);
        const auto record = next.Interrupted(odd);
        QVERIFY(record);
        QCOMPARE(record->backup, odd + QStringLiteral(".TSP"));
        QCOMPARE(record->originalSize, 42);
        QVERIFY(!next.Interrupted(Path(QStringLiteral("done.txt"))));
        {
            // Not settled by this run either: still there for the one after.
            TWriteJournal another(folder);
            QVERIFY(!another.Interrupted(odd)); // the next run holds it now
        }
        next.End(odd);
        QVERIFY(!next.Interrupted(odd));
    }

    void settledJournalIsRemoved()
    {
        const QString folder = Path(QStringLiteral("state"));
        {
            TWriteJournal first(folder);
            QVERIFY(first.Begin({Path(QStringLiteral("a")), Path(QStringLiteral("a.TSP")), 1}, false));
        }
        {
            TWriteJournal second(folder);
            QVERIFY(second.Interrupted(Path(QStringLiteral("a"))));
            second.End(Path(QStringLiteral("a")));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
