#include "ScriptedHost.h"
#include "TreeBuilder.h"

#include "engine/ReplTable.h"
#include "engine/ReplaceOperation.h"
#include "engine/RunJournal.h"
#include "engine/RunUndo.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/DirectoryEntries.h"
#include "system/FileIo.h"
#include "system/FileNames.h"
#include "system/RunFlags.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

bool Put(const QString& path, const QByteArray& bytes);
QByteArray Get(const QString& path);

// What undo must give back of a file: bytes, inode, mode and times.
struct FileState {
    QByteArray bytes;
    quint64 inode = 0;
    int mode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

// Go over real files in a temporary folder, the journals kept there too.
struct Job {
    QTemporaryDir dir;
    TReplTable table;
    TTagTree tree;
    ScriptedHost host;
    RunFlags flags;
    TLog log{host, flags};
    TOperationOptions options;

    Job()
    {
        qputenv("XDG_STATE_HOME", EncodeFileName(dir.filePath(QStringLiteral("state"))));
        options.file.backup.extension = QStringLiteral("TSP");
        options.file.backup.location = QStringLiteral("[same location as original]");
        options.file.backup.overwrite = true;
        options.file.createBackups = true;
        options.log.create = true;
        options.log.header = true;
        options.log.logFile = dir.filePath(QStringLiteral("job.log"));
        options.tableName = QStringLiteral("colours.rpl");
        table.ClearTable();
        table.SetSource(1, "colour");
        table.SetTarget(1, "color");
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString Files() const { return Path(QStringLiteral("files")); }
    QString Folder() const { return TRunJournal::DefaultFolder(); }
    TTreeNode* Tag(const QString& name, const QByteArray& content)
    {
        Put(Files() + QLatin1Char('/') + name, content);
        return TagPath(tree, Files() + QLatin1Char('/') + name);
    }
    void Go()
    {
        TReplaceOperation operation(options, table, tree, host, log, flags);
        operation.RunCommand(false);
        log.Close();
    }
    QString LastRun() const { return runjournals::Ids(Folder()).at(0); }
    TUndoReport Undo(const QString& id = QString())
    {
        TUndoReport report;
        QString error;
        const bool done = UndoRun(Folder(), id.isEmpty() ? LastRun() : id, &report, &error);
        if (!done)
            qWarning() << error;
        return report;
    }
    // Every file of the folder (backups included) with its state.
    std::map<QByteArray, FileState> Snapshot() const
    {
        std::map<QByteArray, FileState> files;
        std::vector<TDirEntry> entries;
        ReadDirectory(Files(), entries, nullptr);
        for (const TDirEntry& entry : entries) {
            const QString& name = entry.name;
            const QString path = Files() + QLatin1Char('/') + name;
            struct stat info {};
            ::stat(EncodeFileName(path).constData(), &info);
            files[EncodeFileName(name)] = {Get(path), quint64(info.st_ino), int(info.st_mode & 07777),
                                           qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
        }
        return files;
    }
};

// Names are bytes: these keep them, where Qt's file classes would not.
bool Put(const QString& path, const QByteArray& bytes)
{
    return MakePath(path.section(QLatin1Char('/'), 0, -2)) && WriteWholeFile(path, bytes);
}

QByteArray Get(const QString& path)
{
    QByteArray bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

void SetTimes(const QString& path, qint64 seconds)
{
    FileStamp stamp;
    stamp.modifiedNs = seconds * 1000000000 + 123456789;
    stamp.accessedNs = stamp.modifiedNs;
    QVERIFY(SetFileTimes(path, stamp));
}

} // namespace

class TestRunJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 1,000 files, 100 of them changed, under odd names and modes: undo
    // gives back every byte, inode, mode and time, and removes nothing else.
    void goThenUndoRestoresEverything()
    {
        Job job;
        const QStringList odd{DecodeFileName("caf\xe9"), DecodeFileName("\xff\xfe"), QStringLiteral("tab\there"),
                              QStringLiteral("line\nbreak"), QStringLiteral("100%25.txt")};
        for (int i = 0; i < 1000; ++i) {
            const QString name = i < odd.size() ? odd[i] : QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            const QByteArray text = "line " + QByteArray::number(i) + (i % 10 == 0 ? " colour\r\n" : " color\n");
            job.Tag(name, text);
            const QString path = job.Files() + QLatin1Char('/') + name;
            QVERIFY(SetFileMode(path, i % 3 == 0 ? 0444 : i % 3 == 1 ? 0640 : 0600));
            SetTimes(path, 1500000000 + i);
        }
        const auto before = job.Snapshot();
        job.Go();
        const auto after = job.Snapshot();
        QCOMPARE(int(after.size()), 1100); // a backup beside each changed file
        QCOMPARE(Get(job.Files() + QLatin1Char('/') + odd[0]), QByteArray("line 0 color\r\n"));

        const TUndoReport report = job.Undo();
        QCOMPARE(report.run.header.table, QStringLiteral("colours.rpl"));
        QCOMPARE(report.Count(UndoStatus::Restored), 100);
        QCOMPARE(int(report.items.size()), 100);
        auto undone = job.Snapshot();
        for (auto it = undone.begin(); it != undone.end();)
            it = it->first.endsWith(".TSP") ? undone.erase(it) : std::next(it);
        QVERIFY(undone == before);
        // Qt cannot name these to remove the folder.
        for (const QString& name : odd) {
            RemoveFile(job.Files() + QLatin1Char('/') + name);
            RemoveFile(job.Files() + QLatin1Char('/') + name + QStringLiteral(".TSP"));
        }
    }

    // Whatever happened to a file or its backup since the run, a file that
    // undo cannot put back as it was is left as it is and reported.
    void undoLeavesAlone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::newRow("file edited") << "edit file" << int(UndoStatus::Changed);
        QTest::newRow("file removed") << "remove file" << int(UndoStatus::Missing);
        QTest::newRow("backup edited") << "edit backup" << int(UndoStatus::BackupChanged);
        QTest::newRow("backup removed") << "remove backup" << int(UndoStatus::BackupChanged);
        QTest::newRow("backups off") << "no backups" << int(UndoStatus::NoBackup);
    }
    void undoLeavesAlone()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        Job job;
        job.options.file.createBackups = change != QLatin1String("no backups");
        job.Tag(QStringLiteral("a.txt"), "colour\n");
        job.Tag(QStringLiteral("b.txt"), "colours\n");
        job.Go();
        const QString file = job.Files() + QStringLiteral("/a.txt");
        if (change == QLatin1String("edit file"))
            Put(file, "my own colour\n");
        else if (change == QLatin1String("remove file"))
            RemoveFile(file);
        else if (change == QLatin1String("edit backup"))
            Put(file + QStringLiteral(".TSP"), "other\n");
        else if (change == QLatin1String("remove backup"))
            RemoveFile(file + QStringLiteral(".TSP"));
        const auto before = job.Snapshot();

        const TUndoReport report = job.Undo();
        QCOMPARE(int(report.items.size()), 2);
        QCOMPARE(int(report.items[1].status), status); // a.txt, written first, undone last
        QCOMPARE(report.items[1].path, file);
        const QStringList lines = report.Lines();
        QVERIFY2(lines.filter(QStringLiteral("a.txt: ")).size() == 1, qPrintable(lines.join('\n')));
        auto after = job.Snapshot();
        QCOMPARE(after.count("a.txt"), before.count("a.txt"));
        if (before.count("a.txt"))
            QVERIFY(after["a.txt"] == before.at("a.txt"));
        const bool backups = change != QLatin1String("no backups");
        QCOMPARE(Get(job.Files() + QStringLiteral("/b.txt")), backups ? QByteArray("colours\n") : "colors\n");
        // Without backups, that is said before anyone tries.
        QCOMPARE(lines.contains(NoBackupsText()), !backups);
        QCOMPARE(job.host.totalsText.contains(NoBackupsText()), !backups);
        QCOMPARE(Get(job.options.log.logFile).contains("undo                : impossible"), !backups);
    }

    // The journal keeps what was undone: a second undo changes nothing, also
    // not a file the first left alone.
    void secondUndoChangesNothing()
    {
        Job job;
        job.Tag(QStringLiteral("a.txt"), "colour\n");
        job.Tag(QStringLiteral("b.txt"), "colour\n");
        job.Go();
        Put(job.Files() + QStringLiteral("/b.txt"), "edited\n");
        QCOMPARE(job.Undo().Count(UndoStatus::Restored), 1);
        // Edited back to what the run wrote: still not the run's to undo again.
        Put(job.Files() + QStringLiteral("/a.txt"), "color\n");
        const auto edited = job.Snapshot();
        const TUndoReport second = job.Undo();
        QCOMPARE(second.Count(UndoStatus::AlreadyUndone), 1);
        QCOMPARE(second.Count(UndoStatus::Changed), 1);
        QVERIFY(job.Snapshot() == edited);
        TRunRecord run;
        QString error;
        QVERIFY(runjournals::Read(job.Folder(), job.LastRun(), &run, &error));
        QCOMPARE(run.undoCount, 2);
    }

    // A run killed in the middle of its journal's last line: what the whole
    // lines name is undone, the torn one is passed over.
    void tornJournalStillUndoes()
    {
        Job job;
        for (int i = 0; i < 5; ++i)
            job.Tag(QStringLiteral("%1.txt").arg(i), "colour " + QByteArray::number(i));
        job.Go();
        const QString journal = runjournals::PathOf(job.Folder(), job.LastRun());
        const QByteArray text = Get(journal);
        QVERIFY(::truncate(EncodeFileName(journal).constData(), text.lastIndexOf('\n', text.size() - 2) + 30) == 0);

        const TUndoReport report = job.Undo();
        QCOMPARE(report.Count(UndoStatus::Restored), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Get(job.Files() + QStringLiteral("/%1.txt").arg(i)), "colour " + QByteArray::number(i));
        QCOMPARE(Get(job.Files() + QStringLiteral("/4.txt")), QByteArray("color 4"));
    }

    // Redirected: an output the run created goes, a target it overwrote
    // comes back from the backup made of it.
    void redirectedRunUndone()
    {
        Job job;
        const QString out = job.Path(QStringLiteral("out"));
        Put(out + QStringLiteral("/old.txt"), "what was there");
        SetTimes(out + QStringLiteral("/old.txt"), 1400000000);
        job.tree.SetRedirect(job.Tag(QStringLiteral("new.txt"), "colour new"), out + QStringLiteral("/new.txt"));
        job.tree.SetRedirect(job.Tag(QStringLiteral("old.txt"), "colour old"), out + QStringLiteral("/old.txt"));
        struct stat before {};
        ::stat(EncodeFileName(out + QStringLiteral("/old.txt")).constData(), &before);
        job.Go();
        QCOMPARE(Get(out + QStringLiteral("/new.txt")), QByteArray("color new"));
        QCOMPARE(Get(out + QStringLiteral("/old.txt")), QByteArray("color old"));

        const TUndoReport report = job.Undo();
        QCOMPARE(report.Count(UndoStatus::Removed), 1);
        QCOMPARE(report.Count(UndoStatus::Restored), 1);
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{QStringLiteral("old.txt"), QStringLiteral("old.txt.TSP")}));
        QCOMPARE(Get(out + QStringLiteral("/old.txt")), QByteArray("what was there"));
        struct stat after {};
        ::stat(EncodeFileName(out + QStringLiteral("/old.txt")).constData(), &after);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // The tagged files themselves were never written.
        QCOMPARE(Get(job.Files() + QStringLiteral("/new.txt")), QByteArray("colour new"));
    }

    // Only the newest journals stay; backups are never removed with them.
    void keepsTheLastRuns()
    {
        Job job;
        job.Tag(QStringLiteral("a.txt"), "colour");
        job.table.SetTarget(1, "colour"); // each run writes the file again
        for (int i = 0; i < TRunJournal::kKept + 2; ++i)
            job.Go();
        QCOMPARE(int(runjournals::Ids(job.Folder()).size()), TRunJournal::kKept);
        QVERIFY(QFile::exists(job.Files() + QStringLiteral("/a.txt.TSP")));
        // Preview writes nothing, and records no run.
        TReplaceOperation(job.options, job.table, job.tree, job.host, job.log, job.flags).RunCommand(true);
        QCOMPARE(int(runjournals::Ids(job.Folder()).size()), TRunJournal::kKept);
    }
};

QTEST_GUILESS_MAIN(TestRunJournal)
#include "tst_runjournal.moc"
