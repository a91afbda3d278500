/*
 * Runs the command-line program as a child process and checks it from outside: its exit code, what
 * it prints and the files it leaves. A test writes input files below one temporary folder, usually
 * builds a container from a tab-separated table through the tool's own save command, then starts
 * apply, show or convert on it. That folder is shared state and also holds the tool's settings and
 * state folders. It is emptied before each test and each data row, so no test may count on what
 * another one left. A slot ending in _data supplies the rows that the slot of the same name
 * fetches by column name.
 */
#include "CliRun.h"

#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess::test;

namespace {

using Result = CliResult;

} // namespace

// Qt Test calls the private slots in the order they are declared; the functions above them are
// plain helpers it leaves alone. The temporary folder is created once and keeps its path for the
// whole run, while its contents change from test to test.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives the full path of a name below the temporary folder. The name may contain slashes, as
    // in work/sub/b.txt; nothing is created or checked here.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // childSetup runs in the child before tess32 starts.
    Result Run(const QStringList& args, const QByteArray& input = QByteArray(),
               const std::function<void()>& childSetup = {})
    {
        CliRun run;
        run.args = args;
        // Relative names in args are looked up from here, which is why rows such as those of
        // exitCodes can say just t.rpl.
        run.folder = m_dir.path();
        run.input = input;
        // Settings and state are pointed into the temporary folder, so the tool does not pick up
        // those of the person running the tests, and init wipes them with the rest. The opener is
        // named on each run, but only applyStartsNoEditorForTheLog puts a script at that path.
        run.environment = {QStringLiteral("XDG_CONFIG_HOME=") + Path(QStringLiteral("config")),
                           QStringLiteral("XDG_STATE_HOME=") + Path(QStringLiteral("state")),
                           QStringLiteral("TESS32_OPENER=") + Path(QStringLiteral("opener.sh"))};
        run.childSetup = childSetup;
        return RunProgram(run);
    }

    // Runs the tool as a user without privileges, for whom permissions
    // count: as the user "nobody" when the tests run as root (setpriv, from
    // util-linux), else as ourselves. Empty with the reason when it cannot.
    QString UnprivilegedRunner(QStringList* prefix)
    {
        // Permission bits do not hold root back, so only a root run has to change user. For anyone
        // else prefix stays empty, and RunAs takes an empty prefix as the sign to start the tool
        // directly.
        if (::geteuid() != 0)
            return QString();
        // The prefix ends with the tool's own path, so that appending the tool's arguments gives
        // one complete setpriv command line. --clear-groups drops root's supplementary groups,
        // which could otherwise still grant access to a file.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            return QStringLiteral("running as root without setpriv (util-linux): permissions cannot be tested");
        *prefix = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), QStringLiteral(TESS32_PATH)};
        return QString();
    }

    // Parses what show --json prints. The exit code is not looked at: output that is no JSON
    // object gives an empty object, and the caller's comparisons of its fields then fail. Options
    // in extra go before the file name.
    QJsonObject Show(const QString& file, const QStringList& extra = {})
    {
        const Result result = Run(QStringList{QStringLiteral("show"), QStringLiteral("--json")} + extra + QStringList{file});
        return QJsonDocument::fromJson(result.out).object();
    }

    // With a prefix such as setpriv, four options, tool path, the first entry becomes the program
    // and the remaining ones come before args. Without a prefix this is a plain Run.
    Result RunAs(const QStringList& prefix, const QStringList& args)
    {
        if (prefix.isEmpty())
            return Run(args);
        CliRun run;
        run.program = prefix.first();
        run.args = prefix.mid(1) + args;
        run.folder = m_dir.path();
        // The other user's own state folder (the write journal goes there).
        run.environment = {QStringLiteral("XDG_CONFIG_HOME=") + Path(QStringLiteral("config")),
                           QStringLiteral("XDG_STATE_HOME=") + Path(QStringLiteral("state"))};
        return RunProgram(run);
    }

    // Builds a container by piping a table into save, one row per line: source, target, source
    // end, target end and flags, with trailing columns left out when not needed. A failed
    // comparison returns from this helper only, so the calling test continues with its failure
    // already recorded.
    void Save(const QString& name, const QByteArray& table)
    {
        const Result result = Run({QStringLiteral("save"), Path(name)}, table);
        QCOMPARE(result.code, 0);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a file
    // written for one row is gone for the next.
    void init()
    {
        // Removing recursively takes the folder itself away too, so it has to be made again under
        // the same path before anything can be written to it.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void saveAndShowKeepEveryField()
    {
        // Each row exercises another part of the table syntax. Row 1 has the escapes for tab,
        // backslash, carriage return and line feed; row 2 adds a source end and row 3 a target end
        // as well; row 4 leaves both ends empty to reach the flags column; row 5 holds bytes that
        // are not valid UTF-8 and a control byte.
        Save(QStringLiteral("t.rpl"),
             "plain\tP\n"
             "a\\tb\\\\\tx\\r\\ny\n"
             "<b>\tX\t</b>\n"
             "<i>\t[\t</i>\t]\n"
             "w\tW\t\t\tcwpdi\n"
             "\xe9\xff\t\x01\n");
        const QJsonObject report = Show(Path(QStringLiteral("t.rpl")));
        QCOMPARE(report[QStringLiteral("kind")].toString(), QStringLiteral("container"));
        QCOMPARE(report[QStringLiteral("format")].toInt(), 155);
        QVERIFY(report[QStringLiteral("ok")].toBool());
        QCOMPARE(report[QStringLiteral("status")].toString(),
                 QStringLiteral("Successfully loaded container (version id : 1.82)."));
        QVERIFY(!report.contains(QStringLiteral("tree")));
        const QJsonArray rows = report[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 6);
        // The table spells this source as a, backslash, t, b and two backslashes; after unescaping
        // it is four characters: a, a real tab, b and one backslash.
        QCOMPARE(rows[1][QStringLiteral("source")].toString(), QStringLiteral("a\tb\\"));
        QCOMPARE(rows[1][QStringLiteral("target")].toString(), QStringLiteral("x\r\ny"));
        // A source end alone makes the row split, and a target end in addition makes it bound. Row
        // 2 has only </b>, so it is split but not bound; row 3 has </i> and ], so it is bound.
        QVERIFY(rows[2][QStringLiteral("split")].toBool());
        QVERIFY(!rows[2][QStringLiteral("bound")].toBool());
        QCOMPARE(rows[2][QStringLiteral("source_end")].toString(), QStringLiteral("</b>"));
        QVERIFY(rows[3][QStringLiteral("bound")].toBool());
        QCOMPARE(rows[3][QStringLiteral("target_end")].toString(), QStringLiteral("]"));
        const QJsonObject flagged = rows[4].toObject();
        // The two end columns are present but empty in this row, and empty ends must not count as
        // a split. The five letters cwpdi set the five flags checked below, and the flag's name is
        // passed along so that a failure says which one was lost.
        QVERIFY(!flagged[QStringLiteral("split")].toBool());
        for (const char* flag : {"case_sensitive", "whole_words", "prompt", "disabled", "include_source"})
            QVERIFY2(flagged[QLatin1String(flag)].toBool(), flag);
        // Bytes come out as their Latin-1 view.
        QCOMPARE(rows[5][QStringLiteral("source")].toString(), QString::fromLatin1("\xe9\xff"));
        QCOMPARE(rows[5][QStringLiteral("target")].toString(), QString::fromLatin1("\x01"));
    }

    void applyReplacesAndReports()
    {
        WriteFile(Path(QStringLiteral("work/a.txt")), "the cat sat on the mat");
        WriteFile(Path(QStringLiteral("work/sub/b.txt")), "cat");
        WriteFile(Path(QStringLiteral("work/c.log")), "cat");
        Save(QStringLiteral("t.rpl"), "cat\tdog\nmat\trug\n");
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--mask"), QStringLiteral("*.txt"),
                                   Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        QCOMPARE(result.code, 0);
        const QByteArray a = QFile::encodeName(Path(QStringLiteral("work/a.txt")));
        const QByteArray b = QFile::encodeName(Path(QStringLiteral("work/sub/b.txt")));
        // The order of the lines is part of what is checked: the file in the subfolder is reported
        // before the file next to that subfolder. The total line is joined to the line of a.txt by
        // adjacent string literals.
        QCOMPARE(result.out, b + ": 1 found, 1 replaced\n" + a + ": 2 found, 2 replaced\n"
                                                                 "Total of 3 occurrence(s) found, 3 string(s) replaced.\n");
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt"))), QByteArray("the dog sat on the rug"));
        // The backup takes the file's full name plus .TSP and holds the bytes from before the
        // replacement.
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt.TSP"))), QByteArray("the cat sat on the mat"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/c.log"))), QByteArray("cat"));
    }

    // Over the file-size limit the write fails (the process is not killed),
    // the file holds its original again, and the exit code tells.
    void failedWriteExitsWithOneAndKeepsTheOriginal()
    {
        // The sizes are chosen around the limit of 4096 bytes set below. The original of 3000
        // bytes fits, so it can be backed up and put back, but replacing each a by bbbb would give
        // 12000 bytes, which cannot be written. The small file grows to 4 bytes and goes through.
        const QByteArray original(3000, 'a');
        WriteFile(Path(QStringLiteral("work/big.txt")), original);
        WriteFile(Path(QStringLiteral("work/small.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tbbbb\n");
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--yes"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("work"))},
                                  QByteArray(), [] {
                                      // Soft and hard limit are both set, and in the child only,
                                      // so the test process itself can still write files of any
                                      // size.
                                      struct rlimit limit {4096, 4096};
                                      ::setrlimit(RLIMIT_FSIZE, &limit);
                                  });
        QCOMPARE(result.code, 1);
        // One failed file does not end the run: the exit code is 1, yet the other file has been
        // replaced.
        QCOMPARE(ReadFile(Path(QStringLiteral("work/big.txt"))), original);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/small.txt"))), QByteArray("bbbb"));
    }

    // A script never gets an editor window, whatever the desktop's stored
    // log options say: the opener is not started, the log's path is told.
    void applyStartsNoEditorForTheLog()
    {
        // The script stands in for the desktop's opener and writes its argument to this file. If
        // the marker exists afterwards, the opener was started.
        const QString marker = Path(QStringLiteral("opened"));
        WriteFile(Path(QStringLiteral("opener.sh")), "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(marker) + "'\n");
        // The script has to be executable. Otherwise an attempt to start it would fail without
        // leaving a marker, and the last check would pass for the wrong reason.
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("opener.sh")), QFile::ReadOwner | QFile::ExeOwner));
        const QString logFile = Path(QStringLiteral("run.log"));
        // These stored options ask for a log and for an editor to show it. The path follows from
        // XDG_CONFIG_HOME as set in Run, and %20 is the settings file's escape for the space in
        // the key's name.
        WriteFile(Path(QStringLiteral("config/Orbelin Inc./Tessarin-32.conf")),
                  "[log]\ncreate=1\nedit=1\nlog%20file=" + QFile::encodeName(logFile) + "\n");
        WriteFile(Path(QStringLiteral("work/a.txt")), "cat");
        Save(QStringLiteral("t.rpl"), "cat\tdog\n");

        const Result result = Run({QStringLiteral("apply"), Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        QCOMPARE(result.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt"))), QByteArray("dog"));
        // The stored create option is still obeyed, so the log is written although no --log was
        // given; just the editor is left out, and stderr names the log's path instead.
        QVERIFY(QFileInfo::exists(logFile));
        QVERIFY(result.err.contains("log written to " + QFile::encodeName(logFile)));
        QVERIFY(!QFileInfo::exists(marker));
    }

    void previewLeavesTheDiskAlone()
    {
        WriteFile(Path(QStringLiteral("work/a.txt")), "cat");
        Save(QStringLiteral("t.rpl"), "cat\tdog\n");
        // The listing and the modification time are taken before the run. Comparing the listing
        // shows that no backup or temporary file was left beside a.txt, and the time shows that
        // the file was not rewritten with the same text.
        const QStringList before = QDir(Path(QStringLiteral("work"))).entryList(QDir::Files);
        const QDateTime time = QFileInfo(Path(QStringLiteral("work/a.txt"))).lastModified();
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--preview"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("work/a.txt"))});
        QCOMPARE(result.code, 0);
        // The preview reports the same counts as a real run would, so "1 string(s) replaced" is
        // expected here although the file still says cat.
        QVERIFY(result.out.endsWith("Total of 1 occurrence(s) found, 1 string(s) replaced.\n"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt"))), QByteArray("cat"));
        QCOMPARE(QDir(Path(QStringLiteral("work"))).entryList(QDir::Files), before);
        QCOMPARE(QFileInfo(Path(QStringLiteral("work/a.txt"))).lastModified(), time);
    }

    void promptsAreAnsweredOnStdin_data()
    {
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("code");
        // The files hold "a a a" and "a". The y replaces the first hit, N declines the remaining
        // ones in that file without asking again, and the last y is for the second file, which
        // gives "X a a" and "X".
        QTest::newRow("yes, no in file, yes") << QByteArray("y\nN\ny\n") << QByteArray("X a a") << QByteArray("X") << 0;
        // Here n skips one hit, then the answer a accepts the rest of this file and the next one
        // with no further question: "a X X" and "X".
        QTest::newRow("yes to all files") << QByteArray("n\na\n") << QByteArray("a X X") << QByteArray("X") << 0;
        // Quitting keeps the answers already given: the first hit was accepted, so 1.txt is
        // written as "X a a". The second file is never reached and the exit code is 3. An
        // interrupt treats the file at hand differently, see interruptStopsTheRun.
        QTest::newRow("quit") << QByteArray("y\nq\n") << QByteArray("X a a") << QByteArray("a") << 3;
        QTest::newRow("end of input quits") << QByteArray("") << QByteArray("a a a") << QByteArray("a") << 3;
        // The lines "?" and "yes" are not accepted as answers, so each leads to the question being
        // put again. Then y takes the first hit, Y the other two in the file, and the last y the
        // second file.
        QTest::newRow("unknown answers are asked again") << QByteArray("?\nyes\ny\nY\ny\n") << QByteArray("X X X") << QByteArray("X") << 0;
    }

    void promptsAreAnsweredOnStdin()
    {
        QFETCH(QByteArray, answers);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, code);
        WriteFile(Path(QStringLiteral("work/1.txt")), "a a a");
        WriteFile(Path(QStringLiteral("work/2.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tX\n");
        // The answers are used up in the order of the questions, so --sorted is needed to have
        // 1.txt asked about before 2.txt.
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--prompt"), QStringLiteral("--sorted"),
                                   Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))},
                                  answers);
        QCOMPARE(result.code, code);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/1.txt"))), first);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/2.txt"))), second);
    }

    // Ctrl+C, a request to terminate or a hang-up while a question waits:
    // the question ends at once (no more input is needed), the file at hand
    // stays as it was, answers given in it included, and the run stops
    // short of the next file and says it was interrupted.
    void interruptStopsTheRun_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("terminate") << int(SIGTERM);
        QTest::newRow("hang-up") << int(SIGHUP);
    }

    void interruptStopsTheRun()
    {
        QFETCH(int, signal);
        WriteFile(Path(QStringLiteral("work/1.txt")), "a a");
        WriteFile(Path(QStringLiteral("work/2.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tX\n");
        // Run hands over its input in one piece and returns the finished result. Here the test has
        // to answer one question, wait for the next and send a signal in between, so it drives the
        // process itself.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        // Questions and other output arrive in one stream, so waitForQuestion has a single place
        // to look for them.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TESS32_PATH),
                      {QStringLiteral("apply"), QStringLiteral("--prompt"), QStringLiteral("--sorted"),
                       Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        QByteArray output;
        // Counts the questions in everything read so far, not just in the newest piece, because a
        // question may arrive split over several reads. It gives up when nothing new comes within
        // 60 seconds or the process has ended, and then returns false unless enough questions were
        // seen.
        auto waitForQuestion = [&](int count) {
            while (output.count("Replace?") < count && process.waitForReadyRead(60000))
                output += process.readAll();
            return output.count("Replace?") >= count;
        };
        QVERIFY2(waitForQuestion(1), output.constData());
        // The file has two hits. The first is accepted, and the signal is sent only once the
        // second question is out, so that there is an accepted answer in the file to be dropped.
        process.write("y\n");
        QVERIFY2(waitForQuestion(2), output.constData());
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        // stdin stays open: the question must not wait for it.
        QVERIFY(process.waitForFinished(60000));
        // A process killed by the signal would count as a crash exit. A normal exit with code 3,
        // the same code as for quitting, shows that the program caught the signal and ended by
        // itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        // Although the first hit was answered with y, the file is unchanged, and the missing
        // backup below shows that writing it had not begun.
        QCOMPARE(ReadFile(Path(QStringLiteral("work/1.txt"))), QByteArray("a a"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/2.txt"))), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("work/1.txt.TSP"))));
    }

    // Exit 0 unless the work could not be done: binary files, No answers and
    // files without occurrences are no failures; a file that could not be
    // backed up is one, even with the questions answered by --yes; a table
    // whose rows are all disabled says so.
    void applyExitCodes_data()
    {
        // The content column is built with an explicit length in the "binary" row, because a
        // QByteArray made from a plain literal would stop at the zero byte and lose the very thing
        // that makes the file binary.
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("error");
        const QStringList none;
        QTest::newRow("replaced") << QByteArray("a\tb\n") << QByteArray("a") << none << QByteArray() << 0 << QByteArray();
        // The message's own line break starts an indented line.
        QTest::newRow("binary") << QByteArray("a\tb\n") << QByteArray("a\0", 2) << none << QByteArray() << 0
                                << QByteArray("/work/f.txt is binary!\n  No action will be taken.\n");
        QTest::newRow("no occurrence") << QByteArray("z\tb\n") << QByteArray("a") << none << QByteArray() << 0 << QByteArray();
        QTest::newRow("answered No") << QByteArray("a\tb\n") << QByteArray("a") << QStringList{QStringLiteral("--prompt")}
                                     << QByteArray("n\n") << 0 << QByteArray();
        // The d in the flags column disables the only row. That is treated as a failure and not as
        // a run with no hits, unlike the "no occurrence" row, which exits with 0.
        QTest::newRow("every row disabled") << QByteArray("a\tb\t\t\td\n") << QByteArray("a") << none << QByteArray() << 1
                                            << QByteArray("tess32: nothing to do: every row of the table is disabled or empty\n");
        // The p flag would bring up questions, which --yes answers. With overwriting of backups
        // forbidden and the names all taken, the file cannot be backed up, and the yes does not
        // turn that into permission to change it.
        QTest::newRow("no backup possible") << QByteArray("a\tb\t\t\tp\n") << QByteArray("a")
                                            << QStringList{QStringLiteral("--no-overwrite-backups"), QStringLiteral("--yes")}
                                            << QByteArray() << 1 << QByteArray("/work/f.txt: error performing backup");
    }

    void applyExitCodes()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, answers);
        QFETCH(int, code);
        QFETCH(QByteArray, error);
        WriteFile(Path(QStringLiteral("work/f.txt")), content);
        // The plain .TSP name and the numbered ones from .TSP0 to .TSP99 are filled, 101 files in
        // all, so the search for an unused backup name has to fail.
        if (flags.contains(QStringLiteral("--no-overwrite-backups"))) {
            // Every numbered backup name is taken.
            WriteFile(Path(QStringLiteral("work/f.txt.TSP")), "old");
            for (int n = 0; n < 100; ++n)
                WriteFile(Path(QStringLiteral("work/f.txt.TSP%1").arg(n)), "old");
        }
        Save(QStringLiteral("t.rpl"), table);
        const Result result = Run(QStringList{QStringLiteral("apply")} + flags
                                      + QStringList{Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work/f.txt"))},
                                  answers);
        QVERIFY2(result.err.contains(error), result.err.constData());
        QCOMPARE(result.code, code);
        // A run that failed must have left the file's content as it was, whether nothing was
        // attempted or the backup failed.
        if (code != 0)
            QCOMPARE(ReadFile(Path(QStringLiteral("work/f.txt"))), content);
    }

    // A file's bytes shown in a question cannot drive the terminal: escape
    // sequences, bells and carriage returns come out escaped.
    void questionsShowControlBytesEscaped()
    {
        // The text mixes a title-setting escape sequence, a bell, a carriage return and the two
        // UTF-8 bytes of the control character U+009B around a single hit. The literal is split
        // before 2J because 2 is a hexadecimal digit and would be read as part of the \x9b escape.
        WriteFile(Path(QStringLiteral("w.txt")), "x\x1b]0;owned\x07 a\rhidden \xc2\x9b" "2J");
        Save(QStringLiteral("t.rpl"), "a\tA\n");
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--prompt"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("w.txt"))},
                                  "y\n");
        QCOMPARE(result.code, 0);
        // Escaping is for display only: the file keeps its control bytes, and just the a has
        // become A.
        QCOMPARE(ReadFile(Path(QStringLiteral("w.txt"))), QByteArray("x\x1b]0;owned\x07 A\rhidden \xc2\x9b" "2J"));
        // Line feeds are not in this list, since the questions themselves are made of lines.
        for (const char control : {'\x1b', '\x07', '\r'})
            QVERIFY2(!result.err.contains(control), result.err.constData());
        QVERIFY(!result.err.contains("\xc2\x9b"));
        // The text before the hit ends right in front of the a, and the text after it starts with
        // the carriage return. That one is shown as \r, the other control bytes as \x and two
        // lower-case digits.
        QVERIFY2(result.err.contains("before:      x\\x1b]0;owned\\x07 \n"), result.err.constData());
        QVERIFY2(result.err.contains("after:       \\rhidden \\xc2\\x9b2J\n"), result.err.constData());
    }

    // Every file and folder that could not be worked on is listed with its
    // reason, goes to the log and makes the exit code 1; the rest is done.
    // A folder without search permission gives its real error, not "not
    // found".
    void skipsAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode"); // of name
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QByteArray>("reason"); // as the log gives it
        // Mode 0200 allows writing but not reading. The error is expected in two spellings: "[13]
        // EACCES" on stderr and "13:EACCES" in the log.
        QTest::newRow("unreadable file") << QStringLiteral("work/secret.txt") << 0200
                                         << QStringLiteral("work/secret.txt: unable to read it [13] EACCES")
                                         << QByteArray("unable to read it 13:EACCES");
        // Mode 0300 lets the folder be entered but not listed, so the folder itself is reported
        // and not the file inside it.
        QTest::newRow("unreadable folder") << QStringLiteral("work/closed") << 0300
                                           << QStringLiteral("work/closed: unable to read the folder [13] EACCES")
                                           << QByteArray("unable to read the folder 13:EACCES");
        // Mode 0600 is the reverse: the name in.txt can be listed, but looking the file up is
        // refused, so the report names the file.
        QTest::newRow("folder without search permission")
            << QStringLiteral("work/nosearch") << 0600
            << QStringLiteral("work/nosearch/in.txt: unable to get its attributes [13] EACCES")
            << QByteArray("unable to get its attributes 13:EACCES");
    }

    void skipsAreReported()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, skipped);
        QFETCH(QByteArray, reason);
        QStringList prefix;
        // The reason declared here hides the fetched column of the same name, but only within this
        // if statement. An empty string means the test can go on, with prefix set or left empty.
        if (const QString reason = UnprivilegedRunner(&prefix); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        // The files are the same for each row; only the one named by the row loses permissions.
        // They must be written before the chmod below, since an ordinary user could not create
        // in.txt in a folder without search permission.
        WriteFile(Path(QStringLiteral("work/ok.txt")), "a");
        WriteFile(Path(QStringLiteral("work/secret.txt")), "a");
        WriteFile(Path(QStringLiteral("work/closed/in.txt")), "a");
        WriteFile(Path(QStringLiteral("work/nosearch/in.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tb\n");
        const QString log = Path(QStringLiteral("work/run.log"));
        // Under root the files just written belong to root, so they are handed to user 65534, the
        // one setpriv switches to. The temporary folder and work are included because the tool has
        // to create its log and backups in them.
        if (!prefix.isEmpty()) {
            // The other user's own files, in folders it may enter.
            for (const QString& path : {m_dir.path(), Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work")),
                                        Path(QStringLiteral("work/ok.txt")), Path(QStringLiteral("work/secret.txt")),
                                        Path(QStringLiteral("work/closed")), Path(QStringLiteral("work/closed/in.txt")),
                                        Path(QStringLiteral("work/nosearch")),
                                        Path(QStringLiteral("work/nosearch/in.txt"))})
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        // The bits are taken away just before the run and given back right after it, ahead of the
        // checks. A failing check returns at once, and a folder left closed could then not be
        // emptied by an ordinary user.
        QCOMPARE(::chmod(QFile::encodeName(Path(name)).constData(), mode_t(mode)), 0);
        const Result result = RunAs(prefix, {QStringLiteral("apply"), QStringLiteral("--log"), log,
                                             Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        ::chmod(QFile::encodeName(Path(name)).constData(), 0755);
        QVERIFY2(result.err.contains("tess32: skipped " + QFile::encodeName(Path(skipped)) + "\n"), result.err.constData());
        QVERIFY2(!result.err.contains("has not been found"), result.err.constData());
        QCOMPARE(result.code, 1);
        // The file that could be worked on was replaced although another one in the same run was
        // skipped.
        QCOMPARE(ReadFile(Path(QStringLiteral("work/ok.txt"))), QByteArray("b"));
        QVERIFY2(ReadFile(log).contains(reason), ReadFile(log).constData());
    }

    // A pipe named as the container or as a file never blocks the run.
    void pipesNeverBlock_data()
    {
        QTest::addColumn<bool>("asContainer");
        QTest::newRow("container") << true;
        QTest::newRow("file") << false;
    }

    void pipesNeverBlock()
    {
        QFETCH(bool, asContainer);
        const QString pipe = Path(QStringLiteral("pipe"));
        // Nothing opens the pipe for writing, so an ordinary blocking open for reading would wait
        // for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        Save(QStringLiteral("t.rpl"), "a\tb\n");
        WriteFile(Path(QStringLiteral("f.txt")), "a");
        // The pipe takes the place of one argument and the other one is an ordinary file, so a
        // failure can only come from the role being tested.
        const QString container = asContainer ? pipe : Path(QStringLiteral("t.rpl"));
        const QString file = asContainer ? Path(QStringLiteral("f.txt")) : pipe;
        const Result result = Run({QStringLiteral("apply"), container, file});
        QCOMPARE(result.code, 1);
        QCOMPARE(ReadFile(Path(QStringLiteral("f.txt"))), QByteArray("a"));
        if (!asContainer)
            QVERIFY2(result.err.contains("pipe: unable to read it [22] EINVAL"), result.err.constData());
    }

    // The p flag asks for questions and --yes suppresses them. No input is supplied, so a question
    // would meet the end of input and quit with 3, as promptsAreAnsweredOnStdin shows, instead of
    // finishing with 0.
    void yesAsksNothing()
    {
        WriteFile(Path(QStringLiteral("w.txt")), "a a");
        Save(QStringLiteral("t.rpl"), "a\tX\t\t\tp\n");
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--yes"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("w.txt"))});
        QCOMPARE(result.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("w.txt"))), QByteArray("X X"));
        QVERIFY(!result.err.contains("Replace?"));
    }

    // Code 2 is for a command line that makes no sense, 1 for a request that was understood but
    // could not be carried out, and 0 for success, help and version included.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("apply"), QStringLiteral("--frob"), QStringLiteral("x")} << 2;
        QTest::newRow("missing value") << QStringList{QStringLiteral("apply"), QStringLiteral("t.rpl"), QStringLiteral("--mask")} << 2;
        // The output name is refused for its ending. The input "a" does not exist either, but the
        // result is 2 and not 1, so the command line is judged first.
        QTest::newRow("bad OUT") << QStringList{QStringLiteral("convert"), QStringLiteral("a"), QStringLiteral("b.txt")} << 2;
        QTest::newRow("missing container") << QStringList{QStringLiteral("apply"), QStringLiteral("nothere.rpl"), QStringLiteral(".")} << 1;
        QTest::newRow("show missing file") << QStringList{QStringLiteral("show"), QStringLiteral("nothere.rpl")} << 1;
        // The container exists but carries no tree, and no path is given, so apply has nothing to
        // work on.
        QTest::newRow("nothing tagged") << QStringList{QStringLiteral("apply"), QStringLiteral("t.rpl")} << 1;
        QTest::newRow("help") << QStringList{QStringLiteral("apply"), QStringLiteral("--help")} << 0;
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0;
    }

    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // Some rows name t.rpl, so it has to exist for them to fail for their own reason and not
        // for a missing container.
        Save(QStringLiteral("t.rpl"), "a\tb\n");
        const Result result = Run(args);
        QCOMPARE(result.code, code);
        if (code == 2)
            QVERIFY(result.err.contains("usage: tess32"));
    }

    void readerErrorsReachTheReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asTree");
        QTest::newRow("container") << QStringLiteral("new.rpl") << QString();
        QTest::newRow("selection tree file") << QStringLiteral("new.dir") << QString();
        // The --tree option makes show treat the file as a tree in spite of its .rpl ending.
        QTest::newRow("container read as a tree") << QStringLiteral("new.rpl") << QStringLiteral("--tree");
    }

    // A format of a newer release: the reader's refusal is the report's
    // message with --json, and goes to stderr without.
    void readerErrorsReachTheReport()
    {
        QFETCH(QString, name);
        QFETCH(QString, asTree);
        const QString file = Path(name);
        // The number 0999 lies above the formats the tool writes in these tests, such as 155 and
        // 175, so the header alone must be enough to refuse the file. The filler after it is never
        // a valid body.
        WriteFile(file, "Tess32v0999" + QByteArray(20, 'x'));
        const QStringList options = asTree.isEmpty() ? QStringList{} : QStringList{asTree};
        const QString message = QStringLiteral("Error parsing ") + file;
        const QString comment = QStringLiteral(
            "Your version of Tessarin is too old for this container. You may find the latest release of Tessarin "
            "on the world wide web at https://www.orbelin.example/tessarin32/");

        // The same file is shown twice, first as JSON and then as plain text, and both runs must
        // exit with 1 and carry the same message and comment.
        const Result json = Run(QStringList{QStringLiteral("show"), QStringLiteral("--json")} + options + QStringList{file});
        QCOMPARE(json.code, 1);
        const QJsonObject report = QJsonDocument::fromJson(json.out).object();
        QVERIFY(!report[QStringLiteral("ok")].toBool());
        const QJsonArray messages = report[QStringLiteral("messages")].toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][QStringLiteral("kind")].toInt(), 1);
        QCOMPARE(messages[0][QStringLiteral("message")].toString(), message);
        QCOMPARE(messages[0][QStringLiteral("comment")].toString(), comment);

        const Result plain = Run(QStringList{QStringLiteral("show")} + options + QStringList{file});
        QCOMPARE(plain.code, 1);
        // On stderr the message follows a fixed prefix, and the comment stands on a line of its
        // own, indented by two spaces.
        QVERIFY2(plain.err.contains("Tessarin-32: Error!: " + message.toLocal8Bit() + "\n  " + comment.toLocal8Bit()
                                    + "\n"),
                 plain.err.constData());
    }

    void legacyTextContainerConvertsToTheCurrentFormat()
    {
        // The oldest form: text lines "source|target".
        WriteFile(Path(QStringLiteral("old.rpl")), "colour|color\r\nfavour|favor\r\n");
        const QJsonObject old = Show(Path(QStringLiteral("old.rpl")));
        // A container without a version header is reported as format -1. It still counts as loaded
        // without error.
        QCOMPARE(old[QStringLiteral("format")].toInt(), -1);
        QVERIFY(old[QStringLiteral("ok")].toBool());
        QCOMPARE(Run({QStringLiteral("convert"), Path(QStringLiteral("old.rpl")), Path(QStringLiteral("new.rpl"))}).code, 0);
        const QJsonObject converted = Show(Path(QStringLiteral("new.rpl")));
        QCOMPARE(converted[QStringLiteral("format")].toInt(), 155);
        // The two row arrays are compared whole, so a difference in any field of either row, flags
        // included, would show up.
        QCOMPARE(converted[QStringLiteral("rows")], old[QStringLiteral("rows")]);
    }

    void treesAndFullStates()
    {
        WriteFile(Path(QStringLiteral("work/a.txt")), "a");
        WriteFile(Path(QStringLiteral("work/d/b.txt")), "a");
        // The ending of the output name decides what save makes: .dir gives a tree from the paths
        // that follow and needs no table on stdin.
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("sel.dir")), Path(QStringLiteral("work"))}).code, 0);
        const QJsonObject tree = Show(Path(QStringLiteral("sel.dir")));
        QCOMPARE(tree[QStringLiteral("kind")].toString(), QStringLiteral("tree"));
        QCOMPARE(tree[QStringLiteral("format")].toInt(), 172);
        // The tree is reported as a flat list starting at the root. Folders come before the files
        // beside them, so a.txt is last, after d and the b.txt inside it.
        const QJsonArray nodes = tree[QStringLiteral("tree")].toArray();
        QCOMPARE(nodes.first()[QStringLiteral("name")].toString(), QStringLiteral("/"));
        QCOMPARE(nodes.first()[QStringLiteral("kind")].toString(), QStringLiteral("drive"));
        QCOMPARE(nodes.last()[QStringLiteral("name")].toString(), QStringLiteral("a.txt"));
        QCOMPARE(nodes.last()[QStringLiteral("kind")].toString(), QStringLiteral("file"));

        // A full state carries both; apply uses its tree when no PATH is given.
        const Result saved = Run({QStringLiteral("save"), Path(QStringLiteral("all.xpl")), QStringLiteral("--tree"),
                                  Path(QStringLiteral("sel.dir"))},
                                 "a\tz\n");
        QCOMPARE(saved.code, 0);
        const QJsonObject full = Show(Path(QStringLiteral("all.xpl")));
        QCOMPARE(full[QStringLiteral("format")].toInt(), 175);
        QCOMPARE(full[QStringLiteral("tree")], tree[QStringLiteral("tree")]);
        QCOMPARE(full[QStringLiteral("rows")].toArray().size(), 1);
        QCOMPARE(Run({QStringLiteral("apply"), Path(QStringLiteral("all.xpl"))}).code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/d/b.txt"))), QByteArray("z"));
    }
};

// Supplies a main function with a core application and no GUI, so the tests run without a display.
// The moc output has to be included after the class because the class is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
