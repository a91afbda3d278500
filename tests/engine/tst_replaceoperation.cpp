/*
 * Runs whole replace operations over real files in a temporary folder and checks what they leave
 * on disk, in the log, in the tree and table counters and in the questions put to the user. A test
 * builds a Job, fills table rows, tags files, queues scripted answers on the host and calls Run,
 * which hands the shared table, tree, host, log and flags to a fresh operation. Answers have to be
 * queued before Run, because the operation asks while it works. Afterwards the test reads the
 * files, the host's recorded messages and the failures and totals that Run copied. Everything but
 * the operation outlives a run, so a second Run in one Job starts from what the first one left.
 */
#include "ScriptedHost.h"
#include "TreeBuilder.h"

#include "engine/ReplTable.h"
#include "engine/ReplaceOperation.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "selection/TreeListing.h"
#include "system/RunFlags.h"
#include "system/WriteJournal.h"
#include "system/SysError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

// One replacements job over real files in a temporary folder, with the log
// written to a file there.
struct Job {
    // Declared first and so destroyed last: the folder is removed only after the log and the other
    // members that may still use its files are gone.
    QTemporaryDir dir;
    TReplTable table;
    TTagTree tree;
    ScriptedHost host;
    RunFlags flags;
    // Built from host and flags, so both must stay declared above it; members are initialised in
    // order of declaration.
    TLog log{host, flags};
    TOperationOptions options;
    qint64 failed = 0; // files the last run could not back up or write

    // Sets the options most tests start from: backups for modified files only, beside the original
    // and overwriting older ones, with every log entry the tests look for switched on. A test
    // changes single options before it calls Run.
    Job()
    {
        // The journal of in-place writes stays in the job's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        // Given without its dot: the backup of a.txt is looked for as a.txt.TSP.
        options.file.backup.extension = QStringLiteral("TSP");
        // The bracketed text stands for the original's own folder. A real path here mirrors the
        // originals below that folder instead, as the permissions test does.
        options.file.backup.location = QStringLiteral("[same location as original]");
        options.file.backup.overwrite = true;
        options.file.createBackups = true;
        options.file.warnIfBinary = true;
        options.log.create = true;
        options.log.append = false;
        options.log.modified = true;
        options.log.untouched = true;
        options.log.fileSize = true;
        options.log.everything = true;
        options.log.logFile = dir.filePath(QStringLiteral("job.log"));
        table.ClearTable();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A file with content, tagged.
    TTreeNode* Tag(const QString& name, const QByteArray& content)
    {
        WriteFile(Path(name), content);
        return TagPath(tree, Path(name));
    }
    // Fills a row, counted from 1, and returns it by reference so that a caller can set further
    // properties in the same statement, as with Row(1, "a", "b").Prompt.
    TCellProps& Row(int row, const QByteArray& source, const QByteArray& target)
    {
        table.SetSource(row, source);
        table.SetTarget(row, target);
        return table.Row(row);
    }
    // Runs one operation, for real or as a preview, and copies out what the tests need from its
    // state, since the operation is gone when this returns. Failures and total are replaced by
    // each call, while tree counts, table, host messages and flags carry over to the next one.
    void Run(bool preview = false)
    {
        TReplaceOperation operation(options, table, tree, host, log, flags);
        operation.RunCommand(preview);
        failed = qint64(operation.State().failures.size());
        // Closed before any test opens the log file, so that the file is complete when it is read,
        // and so that a later Run can open it again.
        log.Close();
        failures = operation.State().failures;
        totalReplaced = operation.State().totalReplaced;
    }
    std::vector<TFileFailure> failures; // of the last run
    qint64 totalReplaced = 0;
    // The log's lines without the stamped ones (dates differ from run to run).
    QByteArrayList LogLines() const
    {
        QByteArrayList lines;
        for (const QByteArray& line : ReadFile(options.log.logFile).split('\n')) {
            // Entries about a file's result are indented by five blanks and those naming a file or
            // folder by two. The second check alone would take both kinds.
            if (line.startsWith("     ") || line.startsWith("  "))
                lines.append(line.chopped(line.endsWith('\r') ? 1 : 0));
        }
        return lines;
    }
};

} // namespace

// QtTest calls the private slots as tests, and a slot named with _data first fills the rows for
// the slot of the same name. Since tests build their own Job, none depends on the files, counters
// or answers of another.
class TestReplaceOperation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goReplacesBacksUpAndLogs()
    {
        Job job;
        job.Row(1, "cat", "dog");
        TTreeNode* changed = job.Tag(QStringLiteral("a.txt"), "cat and cat\r\n");
        // Holds no "cat", so it shows the other half of the rule: with backups for modified files
        // only it gets none, and its tree image stays that of a plain file.
        TTreeNode* untouched = job.Tag(QStringLiteral("b.txt"), "nothing here");
        job.Run();

        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt"))), QByteArray("dog and dog\r\n"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt.TSP"))), QByteArray("cat and cat\r\n"));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("b.txt.TSP"))));
        QCOMPARE(changed->ImageIndex(), int(glModifiedFile));
        QCOMPARE(changed->FoundCount(), 2);
        QCOMPARE(untouched->ImageIndex(), int(glFile));
        QCOMPARE(job.table.Row(1).Replaced, 2);
        QCOMPARE(job.host.totalsText, QStringLiteral("Total of 2 occurrence(s) found, \r\n2 string(s) replaced."));
        QVERIFY(job.host.totalsVisible);
        // Back at zero, so whatever marked the host as busy during the run was also ended.
        QCOMPARE(job.host.busyDepth, 0);
        QVERIFY(!job.flags.replacing);

        const QByteArray a = QFile::encodeName(job.Path(QStringLiteral("a.txt")));
        const QByteArray b = QFile::encodeName(job.Path(QStringLiteral("b.txt")));
        // The sizes count the line end: "cat and cat" is 11 bytes and CR LF makes 13, and "dog" is
        // as long as "cat". Full paths appear because folders are not logged on their own here.
        const QByteArrayList expected{
            "  replacing in " + a,
            "     file size: 13 (bytes) -> 13 (bytes)",
            "     Total of 2 occurrence(s) found.",
            "     Total of 2 replacement(s) made.",
            "  replacing in " + b,
            "     no replacements made.",
        };
        QCOMPARE(job.LogLines(), expected);
    }

    // With folders logged, a folder gets one "parsing" line and its files follow by bare name.
    // Without that option the "replacing in" lines carry the full path, as the test above expects.
    void parsedDirectoriesLogBareNames()
    {
        Job job;
        job.options.log.directories = true;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("d/1.txt"), "a");
        job.Tag(QStringLiteral("d/2.txt"), "x");
        job.Run();
        const QByteArray d = QFile::encodeName(job.Path(QStringLiteral("d/")));
        const QByteArrayList expected{
            "  parsing " + d,
            "  replacing in 1.txt",
            "     file size: 1 (bytes) -> 1 (bytes)",
            "     Total of 1 occurrence(s) found.",
            "     Total of 1 replacement(s) made.",
            "  replacing in 2.txt",
            "     no replacements made.",
        };
        QCOMPARE(job.LogLines(), expected);
    }

    // Which program shows the log is the front end's choice: the operation
    // only asks its host, once, when the log is made and to be edited.
    void logEditingGoesToTheHost_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("asked");
        QTest::newRow("made and edited") << true << true << true;
        QTest::newRow("made only") << true << false << false;
        // Editing is asked for but no log is made, so there is nothing to show and the host must
        // not be asked.
        QTest::newRow("edit without a log") << false << true << false;
    }

    void logEditingGoesToTheHost()
    {
        QFETCH(bool, create);
        QFETCH(bool, edit);
        QFETCH(bool, asked);
        Job job;
        job.options.log.create = create;
        job.options.log.edit = edit;
        job.Tag(QStringLiteral("a.txt"), "cat");
        job.Row(1, "cat", "dog");
        job.Run();
        // Comparing the whole list catches a second request or a wrong file name as well as a
        // missing request.
        QCOMPARE(job.host.editedLogs, asked ? QStringList{job.options.log.logFile} : QStringList{});
        // The files are processed alike in all three cases, with or without a log.
        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt"))), QByteArray("dog"));
    }

    void backupOptions_data()
    {
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("changedKept");
        QTest::addColumn<bool>("untouchedKept");
        QTest::newRow("modified files only") << false << true << true << false;
        // The "always" switch wins over the other one: with create off, even the file without a
        // match gets its backup.
        QTest::newRow("always") << true << false << true << true;
        QTest::newRow("never") << false << false << false << false;
    }

    // c.txt holds the one match and u.txt holds none, so the two backup checks tell "modified
    // files only" from "always". The replacement itself must happen even when no backup is kept.
    void backupOptions()
    {
        QFETCH(bool, always);
        QFETCH(bool, create);
        QFETCH(bool, changedKept);
        QFETCH(bool, untouchedKept);
        Job job;
        job.options.file.alwaysCreateBackups = always;
        job.options.file.createBackups = create;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("c.txt"), "a");
        job.Tag(QStringLiteral("u.txt"), "x");
        job.Run();
        QCOMPARE(QFileInfo::exists(job.Path(QStringLiteral("c.txt.TSP"))), changedKept);
        QCOMPARE(QFileInfo::exists(job.Path(QStringLiteral("u.txt.TSP"))), untouchedKept);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("c.txt"))), QByteArray("b"));
    }

    // A preview reads its files ahead (and, for a large table, scans them
    // there) and changes nothing, not even a mode; what it reports must not
    // tell.
    void previewLogsLikeARealRunAndKeepsTheFileTimes_data()
    {
        QTest::addColumn<int>("rows");
        // One row, where "a" is the only source, so the zz3 in sub/s.txt is plain text.
        QTest::newRow("one row") << 1;
        QTest::newRow("a large table") << 40;
    }

    // Does the same job twice, as a preview and for real, and compares the two logs and the number
    // of messages. The small files cover a match, no match, binary, empty, a subfolder and a
    // read-only file.
    void previewLogsLikeARealRunAndKeepsTheFileTimes()
    {
        QFETCH(int, rows);
        // Indexed by the loop variable: 1 holds the preview's results and 0 those of the real run.
        QByteArrayList logs[2];
        qsizetype messages[2] = {};
        // Each pass builds its own Job with new files, so the real run does not depend on the
        // preview having left its files alone.
        for (int preview = 1; preview >= 0; --preview) {
            Job job;
            job.options.log.directories = true;
            // Fills rows 1 to rows - 1 with zz1, zz2 and so on, and the last row with "a". For 40
            // rows that is zz1 to zz39, so "a a zz3" gives three matches instead of the two it
            // gives with one row.
            for (int row = 1; row < rows; ++row)
                job.Row(row, "zz" + QByteArray::number(row), "y");
            job.Row(rows, "a", "b");
            job.Tag(QStringLiteral("m.txt"), "a");
            job.Tag(QStringLiteral("u.txt"), "x");
            // The length is passed because a plain C string would end before the zero byte, and
            // the file would then be ordinary text.
            job.Tag(QStringLiteral("bin.dat"), QByteArray("aaa\0", 4));
            job.Tag(QStringLiteral("empty.txt"), QByteArray());
            QDir().mkpath(job.Path(QStringLiteral("sub")));
            job.Tag(QStringLiteral("sub/s.txt"), "a a zz3");
            job.Tag(QStringLiteral("ro.txt"), "a");
            ::chmod(QFile::encodeName(job.Path(QStringLiteral("ro.txt"))).constData(), 0444);
            const QDateTime before = QFileInfo(job.Path(QStringLiteral("m.txt"))).lastModified();
            // The metadata time moves on any change of mode, even one that is undone at once, so
            // it reveals a chmod that comparing the modes before and after would miss.
            const QDateTime roChanged = QFileInfo(job.Path(QStringLiteral("ro.txt"))).metadataChangeTime();
            QTest::qWait(20); // a rewrite (or a change of mode) now would show in the time stamps
            job.Run(preview);
            if (preview) {
                QCOMPARE(QFileInfo(job.Path(QStringLiteral("m.txt"))).lastModified(), before);
                // Nothing is written: a read-only file is not made writable for a while either.
                QCOMPARE(QFileInfo(job.Path(QStringLiteral("ro.txt"))).metadataChangeTime(), roChanged);
                QCOMPARE(QDir(job.Path(QString())).entryList(QDir::Files).filter(QStringLiteral(".TSP")), QStringList());
            }
            for (QByteArray line : job.LogLines()) // the folders differ from job to job
                logs[preview].append(line.replace(QFile::encodeName(job.dir.path()), "<dir>"));
            // The two passes must raise the same number of messages; a preview that kept quiet
            // about the binary file would differ here.
            messages[preview] = job.host.messages.size();
        }
        QCOMPARE(logs[1], logs[0]);
        QCOMPARE(messages[1], messages[0]);
        // These two checks keep the comparison above from passing on two logs that are equal only
        // because both are empty.
        QVERIFY(logs[0].contains("     file is binary."));
        QVERIFY(logs[0].contains("     Total of 1 occurrence(s) found."));
    }

    // Both names begin with a dot, so both files are hidden and need an answer. The first run asks
    // once, as All covers .h2 as well; the second has forgotten that and asks for each, which
    // brings the messages to 1 + 2 = 3. Previews serve here because the files keep their matches
    // for the second run.
    void attributePromptAllHoldsForOneOperation()
    {
        Job job;
        job.options.file.attributeCare = true;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral(".h1"), "a");
        job.Tag(QStringLiteral(".h2"), "a");
        job.host.msgAnswers.enqueue(mrAll);
        job.Run(true);
        QCOMPARE(job.host.messages.size(), 1);
        job.host.msgAnswers.enqueue(mrNo);
        job.host.msgAnswers.enqueue(mrNo);
        job.Run(true);
        QCOMPARE(job.host.messages.size(), 3);
    }

    // The disk refuses to grow the file: it holds its original bytes again,
    // and they stay in the backup too.
    void inPlaceWriteFailureKeepsTheOriginalInTheBackup()
    {
        Job job;
        job.Row(1, "a", "bbbbbbbbbb");
        const QByteArray original(1000, 'a');
        job.Tag(QStringLiteral("big.txt"), original);
        job.Tag(QStringLiteral("next.txt"), "a");
        // Answers the one write error; with Ignore the run gives up this file and goes on to
        // next.txt.
        job.host.msgAnswers.enqueue(mrIgnore);

        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // fails with EFBIG instead, which is the error the operation has to handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the process may raise
        // the soft limit again after the run.
        limit.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        job.Run();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        // The checks start only after limit and handler are restored: a failing QCOMPARE returns
        // from the test at once, and the lowered limit would then also hit the tests after it.
        QCOMPARE(job.host.messages.size(), 1);
        QVERIFY(job.host.messages[0].msg.startsWith(QStringLiteral("An error has occured writing to ")));
        QCOMPARE(job.host.messages[0].status, QStringLiteral("[27] EFBIG"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("big.txt.TSP"))), original);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("big.txt"))), original);
        QCOMPARE(job.failed, 1);
        // Searched in the raw log, because the check spans two lines and includes the CR LF
        // between them.
        QVERIFY(ReadFile(job.options.log.logFile).contains(" 27:EFBIG\r\n     no replacements made."));
        // The operation went on with the next file.
        QCOMPARE(ReadFile(job.Path(QStringLiteral("next.txt"))), QByteArray("bbbbbbbbbb"));
    }

    // A file whose backup cannot be made is left before anything is asked or
    // counted.
    void failedBackupSkipsTheFileBeforeAnyQuestion_data()
    {
        QTest::addColumn<int>("asking"); // 0 no, 1 every row, 2 the row itself
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("taken"); // numbered backups already there
        QTest::addColumn<QString>("firstMessage");
        QTest::newRow("a folder in the extension") << 1 << QStringLiteral("x/y") << 0
                                                   << QStringLiteral("Error performing backup of ");
        // The 101 names are a.txt.TSP itself and a.txt.TSP0 to a.txt.TSP99. With overwriting off
        // no name remains for a new backup.
        QTest::newRow("every numbered name taken") << 1 << QStringLiteral("TSP") << 101
                                                   << QStringLiteral("Please clean up your backup files!");
        QTest::newRow("a row that asks") << 2 << QStringLiteral("x/y") << 0
                                         << QStringLiteral("Error performing backup of ");
        QTest::newRow("not asking") << 0 << QStringLiteral("x/y") << 0
                                    << QStringLiteral("Error performing backup of ");
    }

    // The four rows vary how the backup fails and whether the user would have been asked about
    // replacements. The outcome is the same in all of them: no question, no count, an untouched
    // file and one failure.
    void failedBackupSkipsTheFileBeforeAnyQuestion()
    {
        QFETCH(int, asking);
        QFETCH(QString, extension);
        QFETCH(int, taken);
        QFETCH(QString, firstMessage);
        Job job;
        job.options.match.prompt = asking == 1;
        // If a replacement were asked about after all, it would be accepted, so a wrong order
        // would show in the file and the counters as well as in the list of confirmations.
        job.host.defaultConfirmAnswer = crYes;
        job.options.file.backup.extension = extension;
        // Overwriting is on where no backup exists yet. In the other case it must be off, or the
        // first taken name would simply be used again.
        job.options.file.backup.overwrite = taken == 0;
        job.Row(1, "a", "b").Prompt = asking == 2;
        TTreeNode* node = job.Tag(QStringLiteral("a.txt"), "a a a");
        // The first pass writes the name without a number and pass i writes number i - 1: i = 1
        // gives TSP0 and i = 100 gives TSP99.
        for (int i = 0; i < taken; ++i)
            WriteFile(job.Path(QStringLiteral("a.txt.TSP") + (i ? QString::number(i - 1) : QString())), "old");
        // Two answers are queued because the case with all names taken shows two messages, first
        // the request to clean up and then the backup error. That is also why the checks below
        // look at the first and the last message separately.
        job.host.msgAnswers.enqueue(mrOk);
        job.host.msgAnswers.enqueue(mrIgnore);
        job.Run();
        QVERIFY(job.host.confirmations.isEmpty());
        QVERIFY(!job.host.messages.isEmpty());
        QVERIFY(job.host.messages[0].msg.startsWith(firstMessage));
        QVERIFY(job.host.messages.last().msg.startsWith(QStringLiteral("Error performing backup of ")));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt"))), QByteArray("a a a"));
        // The text holds three matches, yet node and row stay at zero: the file is given up before
        // its matches are counted.
        QCOMPARE(node->FoundCount(), 0);
        QCOMPARE(node->ReplacedCount(), 0);
        QCOMPARE(node->ImageIndex(), int(glFile));
        QCOMPARE(job.table.Row(1).Found, 0);
        QCOMPARE(job.table.Row(1).Replaced, 0);
        QCOMPARE(job.failed, 1);
        QCOMPARE(job.host.totalsText, QStringLiteral("Total of 0 occurrence(s) found, \r\n0 string(s) replaced."));
        // Nothing half-made is left beside the file.
        QCOMPARE(QDir(job.dir.path()).entryList({QStringLiteral(".tess-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Nobody reads a copy that the original kept from them.
    void backupsAndOutputsKeepThePermissions_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("backup beside") << QStringLiteral("beside");
        QTest::newRow("mirrored backup") << QStringLiteral("mirrored");
        QTest::newRow("redirected output") << QStringLiteral("redirected");
    }

    // The file is made readable and writable for its owner alone, and then the copy, wherever it
    // goes, must show the same permissions and group.
    void backupsAndOutputsKeepThePermissions()
    {
        QFETCH(QString, where);
        Job job;
        job.Row(1, "a", "b");
        TTreeNode* node = job.Tag(QStringLiteral("secret.txt"), "a");
        const QString file = job.Path(QStringLiteral("secret.txt"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QString copy = file + QStringLiteral(".TSP");
        if (where == QLatin1String("mirrored")) {
            job.options.file.backup.location = job.Path(QStringLiteral("bak"));
            // A mirrored backup repeats the original's full path below the backup folder. As that
            // path begins with a slash, joining them gives a double one, which cleanPath removes.
            copy = QDir::cleanPath(job.Path(QStringLiteral("bak/")) + file) + QStringLiteral(".TSP");
        } else if (where == QLatin1String("redirected")) {
            copy = job.Path(QStringLiteral("out.txt"));
            node->Data()->Redirect = copy;
        }
        job.Run();
        // A redirected output is the result, so it holds "b"; a backup is the original and holds
        // "a".
        QCOMPARE(ReadFile(copy), QByteArray(where == QLatin1String("redirected") ? "b" : "a"));
        QCOMPARE(QFileInfo(copy).permissions(), QFileInfo(file).permissions());
        QCOMPARE(QFileInfo(copy).groupId(), QFileInfo(file).groupId());
    }

    // "foo " and "foo" are two files: each is written under its own name.
    // Only a redirection the user typed loses its blanks.
    void fileIsWrittenUnderItsOwnName()
    {
        Job job;
        job.Row(1, "a", "b");
        WriteFile(job.Path(QStringLiteral("foo")), "a");
        job.Tag(QStringLiteral("foo "), "a");
        TTreeNode* typed = job.Tag(QStringLiteral("typed.txt"), "a");
        // A blank in front and a tab behind; both must be gone from the name that is written.
        typed->Data()->Redirect = QStringLiteral(" ") + job.Path(QStringLiteral("out.txt")) + QStringLiteral("\t");
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("foo "))), QByteArray("b"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("foo"))), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("foo.TSP"))));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("out.txt"))), QByteArray("b"));
        QCOMPARE(job.failed, 0);
    }

    // Redirected onto another tagged file, a result would cost that file's
    // original: the redirection is refused.
    void redirectOntoATaggedFileIsRefused()
    {
        Job job;
        job.Row(1, "a", "b");
        TTreeNode* from = job.Tag(QStringLiteral("from.txt"), "a from");
        job.Tag(QStringLiteral("onto.txt"), "a onto");
        from->Data()->Redirect = job.Path(QStringLiteral("onto.txt"));
        job.host.msgAnswers.enqueue(mrIgnore);
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("onto.txt"))), QByteArray("b onto"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("onto.txt.TSP"))), QByteArray("a onto"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("from.txt"))), QByteArray("a from"));
        QCOMPARE(job.host.messages.size(), 1);
        QVERIFY(job.host.messages[0].msg.contains(QStringLiteral("it is a tagged file")));
        QCOMPARE(from->ReplacedCount(), 0);
        QCOMPARE(job.failed, 1);
    }

    // Two long names share one short backup name: the second backup gets
    // the next one, and both originals survive. A link planted at a backup
    // name is replaced, and what it points to is left alone.
    void backupNeverDestroysAnotherOriginal()
    {
        Job job;
        job.Row(1, "a", "b");
        // 250 letters and "1.txt" make 255 characters, the longest file name the usual file
        // systems take. Adding ".TSP" would need 259, so the backup has to use a shortened name.
        const QString stem = QString(250, QLatin1Char('r'));
        job.Tag(stem + QStringLiteral("1.txt"), "a first");
        job.Tag(stem + QStringLiteral("2.txt"), "a second");
        WriteFile(job.Path(QStringLiteral("victim")), "unrelated");
        job.Tag(QStringLiteral("l.txt"), "a linked");
        // The later backup name of l.txt is already a link to victim. Written through the link,
        // the backup would overwrite victim's text.
        QCOMPARE(::symlink(QFile::encodeName(job.Path(QStringLiteral("victim"))).constData(),
                           QFile::encodeName(job.Path(QStringLiteral("l.txt.TSP"))).constData()),
                 0);
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("rrrrr~00.TSP"))), QByteArray("a first"));
        // Overwriting is on in this job, and still the second file moves on to ~01: the permission
        // to overwrite does not extend to a backup made earlier in the same run.
        QCOMPARE(ReadFile(job.Path(QStringLiteral("rrrrr~01.TSP"))), QByteArray("a second"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("victim"))), QByteArray("unrelated"));
        QVERIFY(!QFileInfo(job.Path(QStringLiteral("l.txt.TSP"))).isSymLink());
        QCOMPARE(ReadFile(job.Path(QStringLiteral("l.txt.TSP"))), QByteArray("a linked"));
        QCOMPARE(job.failed, 0);
    }

    // A backup the disk cuts off leaves the older one as it was and no
    // half-made files.
    void backupCutOffByTheDiskLeavesTheOlderOne()
    {
        Job job;
        job.Row(1, "a", "b");
        const QByteArray original(8000, 'a');
        job.Tag(QStringLiteral("big.txt"), original);
        WriteFile(job.Path(QStringLiteral("big.txt.TSP")), "older backup");
        // The run happens in a child process because the limit is set there for good, the hard one
        // included. The parent keeps its own limits and inspects the folder afterwards.
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Set as the default so that however many messages come up, none stops the run.
            job.host.defaultMsgAnswer = mrIgnore;
            job.Run();
            ::_exit(int(job.failed));
        }
        // The child leaves with _exit, which runs no destructors, so the shared temporary folder
        // is still there for the parent. Its exit status carries the number of failed files,
        // expected to be 1.
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("big.txt"))), original);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("big.txt.TSP"))), QByteArray("older backup"));
        // Lists hidden names too, since the working copies begin with a dot. Only the file and its
        // older backup may be found.
        QCOMPARE(QDir(job.dir.path()).entryList({QStringLiteral("big*"), QStringLiteral(".tess-*")},
                                                QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("big.txt"), QStringLiteral("big.txt.TSP")}));
    }

    // A run killed while it wrote a file left it cut off: the next run says
    // so, keeps that backup and works from it, never from the cut-off text.
    void writeCutOffByAKilledRunIsRedoneFromItsBackup()
    {
        Job job;
        job.Row(1, "cat", "cats");
        const QString file = job.Path(QStringLiteral("pets.txt"));
        const QString backup = file + QStringLiteral(".TSP");
        job.Tag(QStringLiteral("pets.txt"), "catscatsca");
        WriteFile(backup, "cat cat cat");
        {
            // Only Begin is called, so the write stays recorded as unfinished. The path lies below
            // the state folder set by Job, where the operation looks for its journal, and the
            // block ends this object's life before the run starts.
            TWriteJournal killed(job.Path(QStringLiteral("state/Tessarin-32")));
            // The number is the length of the original in bytes: "cat cat cat" has 11.
            QVERIFY(killed.Begin({file, backup, 11}, false));
        }
        job.Run();
        QCOMPARE(ReadFile(file), QByteArray("cats cats cats"));
        // The backup is kept although overwriting is on. A new backup taken from the cut-off file
        // would have destroyed the only complete original.
        QCOMPARE(ReadFile(backup), QByteArray("cat cat cat"));
        QCOMPARE(job.host.messages.size(), 1);
        QVERIFY(job.host.messages[0].comment.contains(backup));
        QVERIFY(ReadFile(job.options.log.logFile).contains("original kept in " + QFile::encodeName(backup)));
        // Settled: the next run works on the file as it is.
        job.Run();
        QCOMPARE(ReadFile(file), QByteArray("catss catss catss"));
        QCOMPARE(ReadFile(backup), QByteArray("cats cats cats"));
        QCOMPARE(job.host.messages.size(), 1);
    }

    // While a question is open, another program appends to the file: its
    // lines are kept, and the file counts as failed.
    void fileChangedMeanwhileIsNotWritten()
    {
        Job job;
        job.options.match.prompt = true;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("log.txt"), "a\n");
        const QString file = job.Path(QStringLiteral("log.txt"));
        // QVERIFY returns only from this function object when it fails, not from the test. A
        // failed open still shows in the comparison of the file below.
        job.host.whileConfirming = [&] {
            QFile appender(file);
            QVERIFY(appender.open(QIODevice::Append));
            appender.write("appended\n");
        };
        // The replacement is accepted, so it is the changed file that stops the write and not the
        // answer.
        job.host.defaultConfirmAnswer = crYes;
        job.host.msgAnswers.enqueue(mrIgnore);
        job.Run();
        QCOMPARE(ReadFile(file), QByteArray("a\nappended\n"));
        QCOMPARE(job.host.messages.size(), 1);
        QVERIFY(job.host.messages[0].msg.contains(QStringLiteral("was changed by another program")));
        QCOMPARE(job.failed, 1);
        QVERIFY(ReadFile(job.options.log.logFile).contains("changed by another program meanwhile"));
    }

    // A read-only file is writable only for the open that writes it: not
    // while it is read, nor while the user is asked about it.
    void readOnlyFileStaysReadOnlyWhileAsked()
    {
        Job job;
        job.options.match.prompt = true;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("ro.txt"), "a");
        const QString file = job.Path(QStringLiteral("ro.txt"));
        const QByteArray name = QFile::encodeName(file);
        QCOMPARE(::chmod(name.constData(), 0440), 0);
        // Gives the permission bits alone, without the file type, or -1 if the file cannot be
        // looked at.
        auto mode = [&name] {
            struct stat info {};
            return ::stat(name.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
        };
        // Starts with a value no mode can have, so the test also fails if the question is never
        // asked.
        int whileAsked = -1;
        job.host.whileConfirming = [&] { whileAsked = mode(); };
        job.host.defaultConfirmAnswer = crYes;
        job.Run();
        QCOMPARE(ReadFile(file), QByteArray("b"));
        QCOMPARE(whileAsked, 0440);
        // The file was written, as its text shows, and must have its read-only mode back
        // afterwards.
        QCOMPARE(mode(), 0440);
    }

    // Looks for fragments of the raw log with their line ends, because they run over several
    // lines. "abc" holds no "x", so the end entry reports no occurrences, and the backup line
    // reflects the options set by Job.
    void jobHeaderAndEndEntry()
    {
        Job job;
        job.options.log.header = true;
        job.options.log.timings = false;
        job.Row(1, "x", "y");
        job.Tag(QStringLiteral("a.txt"), "abc");
        job.Run();
        const QByteArray log = ReadFile(job.options.log.logFile);
        QVERIFY(log.contains("replacements operation started.\r\n"));
        QVERIFY(log.contains("     replacements: 1, interline: 0\r\n     assume regular exp  : No\r\n"));
        QVERIFY(log.contains("     create backups      : for modified files only\r\n"));
        QVERIFY(log.contains("replacements operation terminated\r\n     No occurrences found.\r\n"));
    }

    // The counters and the tree image show what a real run would do: three replacements and a
    // modified file, while the text stays and no backup appears.
    void previewCountsButWritesNothing()
    {
        Job job;
        job.Row(1, "a", "b");
        TTreeNode* node = job.Tag(QStringLiteral("p.txt"), "aaa");
        job.Run(true);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("p.txt"))), QByteArray("aaa"));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("p.txt.TSP"))));
        QCOMPARE(node->ReplacedCount(), 3);
        QCOMPARE(node->ImageIndex(), int(glModifiedFile));
        QVERIFY(job.LogLines().contains("     Total of 3 replacement(s) made."));
    }

    void validation_data()
    {
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<QByteArrayList>("sources");
        QTest::addColumn<QByteArrayList>("targets");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty tree") << false << QByteArrayList{"a"} << QByteArrayList{"t"} << QStringLiteral("Nothing to do, there are no tagged files.");
        // One empty source between two good rows refuses the whole job. The good rows would have
        // changed "a b", so the unchanged file proves that none of them was applied.
        QTest::newRow("empty source among good rows") << true << QByteArrayList{"a", "", "b"} << QByteArrayList{"t", "t", "t"} << QStringLiteral("Nothing to do!");
        QTest::newRow("only the empty row") << true << QByteArrayList{""} << QByteArrayList{""} << QStringLiteral("Nothing to do!");
        // Disabled rows are no error: no message is expected, which the empty text stands for, and
        // the file still stays as it is.
        QTest::newRow("only disabled rows") << true << QByteArrayList{"a"} << QByteArrayList{"t"} << QString();
    }

    void validation()
    {
        QFETCH(bool, tagged);
        QFETCH(QByteArrayList, sources);
        QFETCH(QByteArrayList, targets);
        QFETCH(QString, message);
        Job job;
        for (int i = 0; i < sources.size(); ++i)
            job.Row(i + 1, sources[i], targets[i]);
        // The data row is recognised by its name, so renaming it in validation_data without
        // changing it here would leave the row enabled.
        if (QByteArray(QTest::currentDataTag()) == "only disabled rows")
            job.table.Row(1).Disabled = true;
        if (tagged)
            job.Tag(QStringLiteral("f.txt"), "a b");
        job.Run();
        // Without a tagged file f.txt is never made, and reading it then yields empty content.
        QCOMPARE(ReadFile(job.Path(QStringLiteral("f.txt"))), tagged ? QByteArray("a b") : QByteArray());
        QCOMPARE(job.host.messages.isEmpty(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(job.host.messages.first().msg, message);
        // The table ends with exactly one empty row, whatever happened.
        QVERIFY(job.table.IsRowEmpty(job.table.LastRow()));
        QVERIFY(!job.table.IsRowEmpty(job.table.LastRow() - 1) || job.table.LastRow() == 1);
    }

    // Expression rows over real files: the literals each row needs let the
    // files without them pass unread by the rows, with the same results.
    void expressionRowsOverFiles_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("go") << false;
        QTest::newRow("preview") << true;
    }
    // Row 1 matches "colour" and "color". Row 2 turns "k=1" into "1=k" but not "kk=22", whose line
    // ends in CR LF: the CR stands between the digits and the end of the line. That makes 2 + 1 =
    // 3 replacements, and the preview must count the same without writing them.
    void expressionRowsOverFiles()
    {
        QFETCH(bool, preview);
        Job job;
        job.options.match.regex = true;
        job.options.log.header = true;
        job.options.log.timings = false;
        job.Row(1, R"(colou?r\b)", "hue");
        job.Row(2, R"(^(\w+)=(\d+)$)", "$2=$1");
        job.Tag(QStringLiteral("a.txt"), "colour color\r\nk=1\nkk=22\r\n");
        job.Tag(QStringLiteral("b.txt"), "nothing to see");
        job.Run(preview);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt"))),
                 preview ? QByteArray("colour color\r\nk=1\nkk=22\r\n") : QByteArray("hue hue\r\n1=k\nkk=22\r\n"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("b.txt"))), QByteArray("nothing to see"));
        QCOMPARE(job.totalReplaced, qint64(3));
        QCOMPARE(job.table.Row(1).Replaced, qint64(2));
        QCOMPARE(job.table.Row(2).Replaced, qint64(1));
        QVERIFY(ReadFile(job.options.log.logFile).contains("     assume regular exp  : Yes\r\n"));
    }

    // An expression that cannot be used refuses the job before any file is
    // touched, naming the row, the library's message and the offset.
    void invalidExpressionRefusesTheJob()
    {
        Job job;
        job.options.match.regex = true;
        job.Row(1, "a", "b");
        job.Row(2, "(x", "y");
        job.Tag(QStringLiteral("f.txt"), "a (x");
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("f.txt"))), QByteArray("a (x"));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("f.txt.TSP"))));
        QCOMPARE(job.host.messages.size(), 1);
        QCOMPARE(job.host.messages[0].msg, QStringLiteral("Row 2 cannot be used as a regular expression."));
        QVERIFY2(job.host.messages[0].comment.contains(
                     QStringLiteral("row 2: missing closing parenthesis at offset 2")),
                 qPrintable(job.host.messages[0].comment));
        QVERIFY(job.LogLines().contains(
            "     error, regular expression of row 2: missing closing parenthesis at offset 2."));
        QCOMPARE(job.table.Row(1).Found, qint64(0));
        // Literal rows take the same text as it stands.
        job.options.match.regex = false;
        // Emptied before the second run in the same Job. As literals, "a" becomes "b" and "(x"
        // becomes "y", which turns "a (x" into "b y".
        job.host.messages.clear();
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("f.txt"))), QByteArray("b y"));
    }

    // With the option a written file keeps its access and modification
    // times; its backup keeps them either way.
    void fileTimes_data()
    {
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<bool>("redirected");
        QTest::newRow("kept in place") << true << false;
        QTest::newRow("kept when redirected") << true << true;
        QTest::newRow("not kept") << false << false;
    }
    void fileTimes()
    {
        QFETCH(bool, preserve);
        QFETCH(bool, redirected);
        Job job;
        job.options.file.preserveTimes = preserve;
        job.Row(1, "old", "new");
        TTreeNode* node = job.Tag(QStringLiteral("t.txt"), "old text");
        const QByteArray path = QFile::encodeName(job.Path(QStringLiteral("t.txt")));
        // Times in the past, to the nanosecond, the access time apart.
        const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        QString written = job.Path(QStringLiteral("t.txt"));
        // The out folder does not exist yet, so this case also needs the run to make it.
        if (redirected) {
            written = job.Path(QStringLiteral("out/t.txt"));
            job.tree.SetRedirect(node, written);
        }
        job.Run();
        // Gives both times as text, or an empty string for a missing file, which cannot equal the
        // expected one. Nanoseconds are printed without leading zeros; both values used here have
        // nine digits, so the texts still match.
        auto timesOf = [](const QString& file) {
            struct stat info {};
            if (::stat(QFile::encodeName(file).constData(), &info) != 0)
                return QString();
            return QStringLiteral("%1.%2 %3.%4")
                .arg(info.st_atim.tv_sec).arg(info.st_atim.tv_nsec).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
        };
        const QString original = QStringLiteral("1000000000.123456789 1200000000.987654321");
        // Looked at before anything reads the files: a read moves the access time.
        QCOMPARE(timesOf(written) == original, preserve);
        if (!redirected)
            QCOMPARE(timesOf(job.Path(QStringLiteral("t.txt.TSP"))), original);
        QCOMPARE(ReadFile(written), QByteArray("new text"));
    }

    // The binary file contains three matches and must still keep its content and get no backup.
    // The empty file passes without a message, so the only message is the one about bin.dat.
    void binaryFilesAreRefused()
    {
        Job job;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("bin.dat"), QByteArray("aaa\0", 4));
        job.Tag(QStringLiteral("empty.txt"), QByteArray());
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("bin.dat"))), QByteArray("aaa\0", 4));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("bin.dat.TSP"))));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("empty.txt.TSP"))));
        QCOMPARE(job.host.messages.size(), 1);
        QCOMPARE(job.host.messages[0].kind, quint8(mkWarning));
        QVERIFY(job.LogLines().contains("     file is binary."));
    }

    // The binary warning can stop the run (Abort) or keep quiet about the
    // rest of this run's binary files (All); OK stays the default.
    void binaryWarningAnswers_data()
    {
        // For each case: the answers in order, how many warnings they should lead to, and whether
        // the text file tagged after the three binary ones is still reached.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<bool>("textDone");
        QTest::newRow("OK to each") << QList<int>{mrOk, mrOk, mrOk} << 3 << true;
        QTest::newRow("All at the first") << QList<int>{mrAll} << 1 << true;
        QTest::newRow("OK, then All") << QList<int>{mrOk, mrAll} << 2 << true;
        QTest::newRow("Abort at the first") << QList<int>{mrAbort} << 1 << false;
        QTest::newRow("OK, then Abort") << QList<int>{mrOk, mrAbort} << 2 << false;
    }
    // The text file comes last on purpose. If it is changed, the run went past the binary files;
    // if not, the abort ended the run before it. The binary files keep their bytes whatever is
    // answered.
    void binaryWarningAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, warnings);
        QFETCH(bool, textDone);
        Job job;
        job.Row(1, "a", "b");
        for (const char* name : {"1.bin", "2.bin", "3.bin"})
            job.Tag(QString::fromLatin1(name), QByteArray("a\0", 2));
        job.Tag(QStringLiteral("4.txt"), "a");
        for (int answer : answers)
            job.host.msgAnswers.enqueue(answer);
        job.Run();
        QCOMPARE(job.host.messages.size(), warnings);
        for (const ScriptedHost::Message& m : job.host.messages) {
            QVERIFY(m.msg.endsWith(QStringLiteral(" is binary!\r\nNo action will be taken.")));
            QCOMPARE(m.kind, quint8(mkWarning));
            QCOMPARE(m.buttons, quint16(mbOK | mbAbort | mbAll));
        }
        QCOMPARE(ReadFile(job.Path(QStringLiteral("4.txt"))), textDone ? QByteArray("b") : QByteArray("a"));
        // The log names the abort exactly in the cases where the text file was not reached.
        QCOMPARE(job.LogLines().contains("     aborted (binary warning)."), !textDone);
        for (const char* name : {"1.bin", "2.bin", "3.bin"})
            QCOMPARE(ReadFile(job.Path(QString::fromLatin1(name))), QByteArray("a\0", 2));

        // All holds for one run only: the next one warns again.
        job.host.messages.clear();
        // One All again covers the three files, so one message is expected. After the abort cases
        // this also shows that an earlier stop does not carry over into a new run.
        job.host.msgAnswers.enqueue(mrAll);
        job.Run();
        QCOMPARE(job.host.messages.size(), 1);
    }

    // The file is removed after it was tagged, so the tree still names it when the run gets there.
    // The message uses the bare name, while the failure below carries the full path and the system
    // error.
    void missingFileAsksAndIgnoreGoesOn()
    {
        Job job;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("gone.txt"), "a");
        job.Tag(QStringLiteral("here.txt"), "a");
        QFile::remove(job.Path(QStringLiteral("gone.txt")));
        job.host.msgAnswers.enqueue(mrIgnore);
        job.Run();
        QCOMPARE(job.host.messages.size(), 1);
        QCOMPARE(job.host.messages[0].msg, QStringLiteral("File gone.txt has not been found."));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("here.txt"))), QByteArray("b"));
        QVERIFY(job.LogLines().contains("     file not found."));
        // Ignored, it is still a file the run could not work on.
        QCOMPARE(job.failures.size(), size_t(1));
        QCOMPARE(job.failures[0].path, job.Path(QStringLiteral("gone.txt")));
        QCOMPARE(job.failures[0].reason, QStringLiteral("file not found [2] ENOENT"));
    }

    // A folder that took the place of a tagged file is passed over without a
    // word: there is nothing in it to replace, and nothing went missing. Not
    // even its read-only mode is asked about.
    void folderInPlaceOfAFileIsPassedOver()
    {
        Job job;
        job.options.file.attributeCare = true;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("now.dir"), "a");
        job.Tag(QStringLiteral("here.txt"), "a");
        QVERIFY(QFile::remove(job.Path(QStringLiteral("now.dir"))));
        QVERIFY(QDir().mkdir(job.Path(QStringLiteral("now.dir"))));
        QCOMPARE(::chmod(QFile::encodeName(job.Path(QStringLiteral("now.dir"))).constData(), 0555), 0);
        job.Run();
        QCOMPARE(job.host.messages.size(), 0);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("here.txt"))), QByteArray("b"));
        for (const QByteArray& line : job.LogLines())
            QVERIFY2(!line.contains("now.dir"), line.constData());
    }

    void abortStopsAfterTheCurrentFile()
    {
        Job job;
        job.Row(1, "a", "b");
        job.table.Row(1).Prompt = true;
        // The stop comes in a folder that has another one after it (folders
        // go newest first).
        job.Tag(QStringLiteral("later/2.txt"), "a");
        job.Tag(QStringLiteral("sooner/1.txt"), "a a");
        // The first "a" is accepted and the second answered with no to all, so "a a" ends as "b
        // a": what was accepted before the stop is still written.
        job.host.confirmAnswers << crYes << crNoToAllFiles;
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("sooner/1.txt"))), QByteArray("b a"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("later/2.txt"))), QByteArray("a"));
        // The flag stays set after the run, which lets a caller tell a stopped run from a finished
        // one.
        QVERIFY(job.flags.interruptRequested);
        // The tree stays at the file the run ended with.
        QVERIFY(job.tree.Selected());
        QCOMPARE(job.tree.GetCompletePath(job.tree.Selected()), job.Path(QStringLiteral("sooner/1.txt")));
        QCOMPARE(job.host.busyDepth, 0);
    }

    void protectedFiles_data()
    {
        // The columns first and second are the expected contents of the read-only 1.txt and the
        // hidden .2.txt, and asked is the number of questions.
        QTest::addColumn<bool>("attributeCare");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("asked");
        QTest::newRow("care off") << false << QList<int>{} << QByteArray("b") << QByteArray("b") << 0;
        QTest::newRow("yes then no") << true << QList<int>{mrYes, mrNo} << QByteArray("b") << QByteArray("a") << 2;
        QTest::newRow("all silences the rest") << true << QList<int>{mrAll} << QByteArray("b") << QByteArray("b") << 1;
        QTest::newRow("cancel stops") << true << QList<int>{mrCancel} << QByteArray("a") << QByteArray("a") << 1;
    }

    // No skips one file and goes on, All accepts this one and the rest, and Cancel ends the run
    // with both files unchanged. With care off both are written without a question.
    void protectedFiles()
    {
        QFETCH(bool, attributeCare);
        QFETCH(QList<int>, answers);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, asked);
        Job job;
        job.options.file.attributeCare = attributeCare;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("1.txt"), "a");
        job.Tag(QStringLiteral(".2.txt"), "a"); // hidden
        ::chmod(QFile::encodeName(job.Path(QStringLiteral("1.txt"))).constData(), 0444);
        for (int answer : answers)
            job.host.msgAnswers.enqueue(answer);
        job.Run();
        QCOMPARE(job.host.messages.size(), asked);
        // Tree order: ".2.txt" was tagged after "1.txt".
        QCOMPARE(ReadFile(job.Path(QStringLiteral("1.txt"))), first);
        QCOMPARE(ReadFile(job.Path(QStringLiteral(".2.txt"))), second);
        QFileInfo info(job.Path(QStringLiteral("1.txt")));
        // Holds in all four cases, also where the file was made writable to take its new text.
        QVERIFY(!info.permission(QFileDevice::WriteOwner)); // read-only again
    }

    void redirectedTargetIntoAnExistingDirectory()
    {
        Job job;
        job.Row(1, "a", "b");
        TTreeNode* node = job.Tag(QStringLiteral("src/r.txt"), "a");
        QDir().mkpath(job.Path(QStringLiteral("out")));
        // The target is a folder, so the file keeps its own name in it: the result goes to
        // out/r.txt.
        node->Data()->Redirect = job.Path(QStringLiteral("out"));
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("out/r.txt"))), QByteArray("b"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("src/r.txt"))), QByteArray("a"));
        // A missing folder of the target is made.
        node->Data()->Redirect = job.Path(QStringLiteral("new/deeper/r2.txt"));
        // Can run again with the same row because a redirected result leaves the source alone;
        // src/r.txt still holds "a".
        job.Run();
        QCOMPARE(ReadFile(job.Path(QStringLiteral("new/deeper/r2.txt"))), QByteArray("b"));
    }

    // Here "blocker" is an ordinary file, so no path can lead through it and the system answers
    // ENOTDIR. The match was found, but no result was written, so node and log must report no
    // replacements.
    void writeFailureKeepsTheBackupAndLogsTheError()
    {
        Job job;
        job.Row(1, "a", "b");
        TTreeNode* node = job.Tag(QStringLiteral("w.txt"), "a");
        // The target is a file standing where a folder should be.
        WriteFile(job.Path(QStringLiteral("blocker")), "x");
        node->Data()->Redirect = job.Path(QStringLiteral("blocker/w.txt"));
        job.host.msgAnswers.enqueue(mrIgnore);
        job.Run();
        QCOMPARE(job.host.messages.size(), 1);
        QVERIFY(job.host.messages[0].msg.startsWith(QStringLiteral("Unable to create ")));
        QCOMPARE(job.host.messages[0].status, QStringLiteral("[20] ENOTDIR"));
        QCOMPARE(node->ReplacedCount(), 0);
        QCOMPARE(node->ImageIndex(), int(glFile));
        QVERIFY(job.LogLines().contains("     no replacements made."));
        QVERIFY(ReadFile(job.options.log.logFile).contains("as defined by redirection\r\n     no replacements made."));
    }

    // After a run over one file both gauges must have reached 100 and be hidden again, and the
    // first status text must have named the file.
    void statusAndGauges()
    {
        Job job;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("g.txt"), "a");
        job.Run();
        QCOMPARE(job.host.gauges[0], 100);
        QCOMPARE(job.host.gauges[1], 100);
        QVERIFY(!job.host.gaugesVisible);
        QVERIFY(job.host.statusTexts[0].contains(job.Path(QStringLiteral("g.txt"))));
    }

    // The user's cancel (the desktop's button, Ctrl+C, a signal) in the
    // middle of a file leaves that file exactly as it was, counting nothing
    // and keeping its node's figures; the files before it keep their
    // results and the rest are not reached. "No to all" keeps what was
    // accepted in the file.
    void cancelLeavesTheFileAtHandAsItWas_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("cancel") << true << QByteArray("a a a");
        QTest::newRow("no to all") << false << QByteArray("b a a");
    }

    // Both cases stop at the second match of 2.txt with one match there already accepted. They
    // differ in what becomes of it: cancel drops it, so the file keeps "a a a", and no to all
    // writes it, giving "b a a".
    void cancelLeavesTheFileAtHandAsItWas()
    {
        QFETCH(bool, cancel);
        QFETCH(QByteArray, second);
        Job job;
        job.Row(1, "a", "b");
        job.table.Row(1).Prompt = true;
        job.Tag(QStringLiteral("1.txt"), "a");
        TTreeNode* node = job.Tag(QStringLiteral("2.txt"), "a a a");
        job.Tag(QStringLiteral("3.txt"), "a");
        // Figures that this run cannot produce itself, so a count reset to zero is told apart from
        // one that was left alone.
        job.tree.SetCounts(node, 7, 7); // from an earlier run
        job.host.confirmAnswers << crYes << crYes << (cancel ? crYes : crNoToAllFiles);
        job.host.whileConfirming = [&job, cancel] {
            // With two confirmations on record the run is inside 2.txt, as 1.txt has only one
            // match. The interrupt flag alone stops the run but keeps accepted changes, as no to
            // all shows; the cancel flag makes the file at hand be dropped. The answer given with
            // it is yes, and must not count.
            if (cancel && job.host.confirmations.size() == 2) {
                job.flags.cancelRequested = true;
                job.flags.interruptRequested = true;
            }
        };
        job.Run();
        QCOMPARE(job.host.confirmations.size(), 3);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("1.txt"))), QByteArray("b"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("2.txt"))), second);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("3.txt"))), QByteArray("a"));
        QCOMPARE(QFileInfo::exists(job.Path(QStringLiteral("2.txt.TSP"))), !cancel);
        QVERIFY(job.flags.interruptRequested);
        // 1.txt gives one replacement in both cases. The accepted one in 2.txt is added only when
        // that file is written, which makes two.
        QCOMPARE(job.table.Row(1).Replaced, cancel ? 1 : 2);
        QCOMPARE(job.totalReplaced, cancel ? 1 : 2);
        // After a cancel the node still shows the 7 from before; otherwise it shows the one
        // replacement of this run.
        QCOMPARE(node->ReplacedCount(), cancel ? 7 : 1);
        QCOMPARE(job.LogLines().contains("     cancelled."), cancel);
        QCOMPARE(job.host.busyDepth, 0);
        // Nor are the copies made ahead for the files after it.
        QCOMPARE(QDir(job.dir.path()).entryList({QStringLiteral(".tess-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Over many files (their backups' copies mostly made while they are read
    // ahead), each changed file gets a backup of its own original with its
    // times, numbered past an older one where backups are not overwritten;
    // a file that does not change gets none, and nothing is left beside them.
    void backupsOfManyFiles_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("overwriting") << true;
        QTest::newRow("older backups kept") << false;
    }

    // Spreads 300 files over three folders. Every tenth has no match and every seventh already has
    // a backup, so the cases also meet: file 70 has an older backup but does not change. The
    // number at the start of each text would reveal a backup that got another file's content.
    void backupsOfManyFiles()
    {
        QFETCH(bool, overwrite);
        Job job;
        job.options.file.backup.overwrite = overwrite;
        job.options.log.create = false;
        job.Row(1, "cat", "dog");
        const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
        QStringList names;
        for (int n = 0; n < 300; ++n) {
            const QString name = QStringLiteral("d%1/f%2.txt").arg(n % 3).arg(n);
            names << name;
            job.Tag(name, n % 10 == 0 ? QByteArray::number(n) + " no pets" : QByteArray::number(n) + " cat cat");
            // Set after Tag has written the file, since writing would move the modification time
            // again.
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(job.Path(name)).constData(), times, 0), 0);
            if (n % 7 == 0)
                WriteFile(job.Path(name + QStringLiteral(".TSP")), "older backup");
        }
        job.Run();
        for (int n = 0; n < 300; ++n) {
            const QString path = job.Path(names[n]);
            const QString older = path + QStringLiteral(".TSP");
            if (n % 10 == 0) {
                QCOMPARE(ReadFile(path), QByteArray::number(n) + " no pets");
                // No match, so no numbered backup may appear, even where an older backup exists
                // and overwriting is off.
                QVERIFY(!QFileInfo::exists(path + QStringLiteral(".TSP0")));
                continue;
            }
            QCOMPARE(ReadFile(path), QByteArray::number(n) + " dog dog");
            // For file 7 with overwriting off the backup is .TSP0 and the older .TSP keeps its
            // text. With overwriting on, or without an older backup, it is .TSP.
            const QString backup = n % 7 == 0 && !overwrite ? path + QStringLiteral(".TSP0") : older;
            QCOMPARE(ReadFile(backup), QByteArray::number(n) + " cat cat");
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(backup).constData(), &info), 0);
            QCOMPARE(qint64(info.st_mtim.tv_sec), qint64(1200000000));
            QCOMPARE(qint64(info.st_mtim.tv_nsec), qint64(987654321));
            if (n % 7 == 0 && !overwrite)
                QCOMPARE(ReadFile(older), QByteArray("older backup"));
        }
        // 30 of the 300 files have no match; the other 270 have two each, which makes 540.
        QCOMPARE(job.totalReplaced, 270 * 2);
        for (int folder = 0; folder < 3; ++folder) {
            const QDir dir(job.Path(QStringLiteral("d%1").arg(folder)));
            QCOMPARE(dir.entryList({QStringLiteral(".tess-*")}, QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // No to the log's invalid-name question, or Abort when it cannot be
    // created: the operation stops before any file is touched.
    void stopWhileOpeningTheLogTouchesNothing_data()
    {
        QTest::addColumn<QString>("logName");
        QTest::addColumn<int>("answer");
        QTest::newRow("invalid name, No") << QStringLiteral("*.log") << int(mrNo);
        QTest::newRow("cannot be created, Abort") << QStringLiteral("missing/job.log") << int(mrAbort);
    }

    // The first log name is refused as invalid and the second lies in a folder that does not
    // exist. One answer ends the run in both cases, so exactly one message is expected and the
    // stop shows in the interrupt flag.
    void stopWhileOpeningTheLogTouchesNothing()
    {
        QFETCH(QString, logName);
        QFETCH(int, answer);
        Job job;
        job.options.log.logFile = job.Path(logName);
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("f.txt"), "a");
        job.host.msgAnswers.enqueue(answer);
        job.Run();
        QCOMPARE(job.host.messages.size(), 1);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("f.txt"))), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(job.Path(QStringLiteral("f.txt.TSP"))));
        QVERIFY(job.flags.interruptRequested);
    }

    // A file reached by several names (a hard link, a link named on its own)
    // is processed once: applied twice, "cat -> cats" would end as "catss".
    void eachFileIsProcessedOnce_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("go") << false;
        QTest::newRow("preview") << true;
    }

    // Three tagged names lead to one file: a.txt, a hard link to it and a symbolic link. With
    // other.txt that makes two replacements in all, and a preview must count the same.
    void eachFileIsProcessedOnce()
    {
        QFETCH(bool, preview);
        Job job;
        job.Row(1, "cat", "cats");
        TTreeNode* first = job.Tag(QStringLiteral("a.txt"), "cat");
        const QByteArray original = QFile::encodeName(job.Path(QStringLiteral("a.txt")));
        QCOMPARE(::link(original.constData(), QFile::encodeName(job.Path(QStringLiteral("hard.txt"))).constData()), 0);
        QVERIFY(QFile::link(job.Path(QStringLiteral("a.txt")), job.Path(QStringLiteral("named.txt"))));
        TTreeNode* hard = TagPath(job.tree, job.Path(QStringLiteral("hard.txt")));
        TTreeNode* named = TagPath(job.tree, job.Path(QStringLiteral("named.txt")));
        job.Tag(QStringLiteral("other.txt"), "cat");
        job.Run(preview);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("a.txt"))), preview ? QByteArray("cat") : QByteArray("cats"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("other.txt"))), preview ? QByteArray("cat") : QByteArray("cats"));
        QCOMPARE(job.table.Row(1).Replaced, 2);
        QCOMPARE(job.totalReplaced, 2);
        // Only the sum is checked, so the test does not depend on which of the three names gets
        // the result.
        QCOMPARE(first->ReplacedCount() + hard->ReplacedCount() + named->ReplacedCount(), 1);
        QVERIFY(job.failures.empty());
    }

    // A file another program holds locked is skipped, and said so: in the
    // log and among the operation's failures. The run goes on.
    void lockedFileIsSkippedAndReported()
    {
        Job job;
        job.Row(1, "a", "b");
        job.Tag(QStringLiteral("locked.txt"), "a");
        job.Tag(QStringLiteral("next.txt"), "a");
        const int fd = ::open(QFile::encodeName(job.Path(QStringLiteral("locked.txt"))).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // Such a lock belongs to this open file and not to the process, so it also stands against
        // the operation opening the file again from the same process. It must be held until Run
        // has returned; closing the descriptor releases it.
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        job.Run();
        ::close(fd);
        QCOMPARE(ReadFile(job.Path(QStringLiteral("locked.txt"))), QByteArray("a"));
        QCOMPARE(ReadFile(job.Path(QStringLiteral("next.txt"))), QByteArray("b"));
        QCOMPARE(job.failures.size(), size_t(1));
        QCOMPARE(job.failures[0].path, job.Path(QStringLiteral("locked.txt")));
        // The failure and the log word the same error differently, the log as number, colon and
        // name. Both are built from EWOULDBLOCK, so the test holds whatever number the platform
        // gives it.
        QCOMPARE(job.failures[0].reason, QStringLiteral("unable to read it ") + SysErrorText(EWOULDBLOCK));
        QVERIFY(job.LogLines().contains("     unable to read it " + QByteArray::number(EWOULDBLOCK) + ":"
                                        + SysErrorName(EWOULDBLOCK).toLatin1()));
    }
};

// Runs the tests with a core application and no display. The moc output has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReplaceOperation)
#include "tst_replaceoperation.moc"
