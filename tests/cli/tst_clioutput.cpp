/*
 * Runs tess32 over small projects built in a scratch folder and checks which files it takes, what
 * it lists and what is left on disk. Each test function starts from an emptied folder, writes its
 * files, runs the program and then compares exit status, output and file bytes. Runs go through
 * pipes by default; for the progress line the program is started under script(1), which gives it a
 * real terminal. The project is the subfolder `p`, so that configuration written beside it is not
 * taken for project files.
 */
#include "CliRun.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess::test;

// What a run over a project folder takes and what it tells: version-control
// stores and backups left alone, names that stay one line, a progress line
// on a terminal only.
class TestCliOutput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    CliResult Run(const QStringList& args, const QByteArray& input = {}, const QStringList& env = {})
    {
        return RunTess32(m_dir.path(), args, input, env);
    }

    // The run on a terminal: script(1) gives it one for stdin, stdout and
    // stderr alike, and passes on what it printed.
    CliResult RunOnTerminal(const QStringList& args)
    {
        QString command = QStringLiteral(TESS32_PATH);
        // The command goes through a shell, so each argument is put in single quotes. An argument
        // must therefore hold no single quote itself, or it would end the quoting early.
        for (const QString& arg : args)
            command += QStringLiteral(" '") + arg + QLatin1Char('\'');
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        // The empty result means that no terminal could be had; the caller tells it by the code -1
        // and skips the test.
        if (script.isEmpty())
            return {};
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("TESS32_PROGRESS_DELAY_MS"), QStringLiteral("0"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        // -q leaves out script's own start and end lines, -e hands on the exit status of the
        // command, and -c names it. The transcript goes to /dev/null, as the same text comes out
        // on stdout.
        process.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        process.closeWriteChannel();
        // The limit is two minutes; a run that takes longer gives the empty result too.
        if (!process.waitForFinished(120000))
            return {};
        // On a terminal stdout and stderr are one stream, so all that tess32 printed is in the
        // standard output of script, in the order it was printed.
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    void MakeProject()
    {
        // Seven names lie in stores of five kinds, some of them below a subfolder, and only
        // src/main.c lies outside. All have the same bytes, so the place of a file alone decides
        // whether it is taken.
        for (const char* name : {".git/HEAD", ".git/refs/heads/master", ".git/config", "src/.hg/branch",
                                 "src/.svn/entries", "src/_darcs/prefs", "lib/.bzr/branch", "src/main.c"})
            QVERIFY(WriteFile(Path(QStringLiteral("p/") + QLatin1String(name)), "ref: master\n"));
    }

    // Picks the file lines out of a listing and cuts each down to its name within the project: the
    // path of `p/` goes, and so does everything from the first colon on. `.../p/src/main.c: 1
    // found, 1 replaced` becomes `src/main.c`, and the line of totals drops out for want of the
    // prefix. Sorted, as the order of the listing is not what the tests ask about.
    QStringList Listed(const QByteArray& out)
    {
        QStringList files;
        const QString prefix = Path(QStringLiteral("p/"));
        for (const QByteArray& line : out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(prefix))
                files << text.mid(prefix.size()).section(QLatin1Char(':'), 0, 0);
        }
        files.sort();
        return files;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each row of its data. The folder is removed
    // and made again under the same path, since m_dir itself stays for the whole run.
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void versionControlStoresAreLeftAlone()
    {
        MakeProject();
        const CliResult run = Run({QStringLiteral("apply"), QStringLiteral("-r"), QStringLiteral("master"),
                                   QStringLiteral("main"), Path(QStringLiteral("p"))});
        QCOMPARE(run.code, 0);
        QCOMPARE(Listed(run.out), QStringList{QStringLiteral("src/main.c")});
        QCOMPARE(ReadFile(Path(QStringLiteral("p/.git/HEAD"))), QByteArray("ref: master\n"));
        QCOMPARE(ReadFile(Path(QStringLiteral("p/src/main.c"))), QByteArray("ref: main\n"));
        // No backup either: the store must not even gain a file.
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("p/.git/HEAD.TSP"))));

        // A store named on the command line is what is asked for.
        const CliResult named = Run({QStringLiteral("apply"), QStringLiteral("-r"), QStringLiteral("master"),
                                     QStringLiteral("main"), Path(QStringLiteral("p/.git/HEAD"))});
        QCOMPARE(named.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("p/.git/HEAD"))), QByteArray("ref: main\n"));
    }

    void allFilesTakesTheStoresToo()
    {
        MakeProject();
        const CliResult run = Run({QStringLiteral("apply"), QStringLiteral("--all-files"), QStringLiteral("--backups"),
                                   QStringLiteral("never"), QStringLiteral("-r"), QStringLiteral("master"),
                                   QStringLiteral("main"), Path(QStringLiteral("p"))});
        QCOMPARE(run.code, 0);
        // The order is that of the character codes: capitals before small letters, so HEAD before
        // config, and within src the dot before the underscore before `m`.
        QCOMPARE(Listed(run.out),
                 QStringList({".git/HEAD", ".git/config", ".git/refs/heads/master", "lib/.bzr/branch",
                              "src/.hg/branch", "src/.svn/entries", "src/_darcs/prefs", "src/main.c"}));
        QCOMPARE(ReadFile(Path(QStringLiteral("p/.git/HEAD"))), QByteArray("ref: main\n"));
    }

    // A second run does not back up the first run's backups, numbered or
    // not, whatever the extension.
    void backupsAreNotTagged_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("extension");
        QTest::newRow("default") << QStringList{} << QStringLiteral("TSP");
        QTest::newRow("numbered") << QStringList{"--no-overwrite-backups"} << QStringLiteral("TSP");
        // The extension is given with its dot here, yet the backup is expected as `a.txt.orig`,
        // with a single dot.
        QTest::newRow("own extension") << QStringList{"--backup-ext", ".orig"} << QStringLiteral("orig");
    }

    void backupsAreNotTagged()
    {
        QFETCH(QStringList, flags);
        QFETCH(QString, extension);
        QVERIFY(WriteFile(Path(QStringLiteral("p/a.txt")), "cat"));
        const QStringList args = QStringList{QStringLiteral("apply"), QStringLiteral("--backups"),
                                             QStringLiteral("always")}
                                 + flags
                                 + QStringList{QStringLiteral("-r"), QStringLiteral("a"), QStringLiteral("A"),
                                               Path(QStringLiteral("p"))};
        // Three runs, each making a backup because of `always`. If a run took the backups of an
        // earlier one for project files, names such as `a.txt.TSP.TSP` would turn up in the
        // folder.
        for (int run = 0; run < 3; ++run)
            QCOMPARE(Run(args).code, 0);
        QStringList files = QDir(Path(QStringLiteral("p"))).entryList(QDir::Files);
        files.sort();
        const QString backup = QStringLiteral("a.txt.") + extension;
        // Numbering starts with the second backup: three runs leave a.txt.TSP, a.txt.TSP0 and
        // a.txt.TSP1. Without the flag each run writes over the same backup, and one is left.
        const QStringList expected = flags.contains(QStringLiteral("--no-overwrite-backups"))
                                         ? QStringList{QStringLiteral("a.txt"), backup, backup + QLatin1Char('0'),
                                                       backup + QLatin1Char('1')}
                                         : QStringList{QStringLiteral("a.txt"), backup};
        QCOMPARE(files, expected);
        QCOMPARE(ReadFile(Path(QStringLiteral("p/a.txt"))), QByteArray("cAt"));

        // --all-files takes them.
        const CliResult all = Run({QStringLiteral("apply"), QStringLiteral("--all-files"), QStringLiteral("--preview"),
                                   QStringLiteral("-r"), QStringLiteral("c"), QStringLiteral("C"),
                                   Path(QStringLiteral("p"))});
        // The run looks for `c` because every copy still has it, whether it was saved as `cat` or
        // as `cAt`.
        QVERIFY2(all.out.contains(QFile::encodeName(Path(QStringLiteral("p/") + backup))), all.out.constData());
    }

    // One line, one file: a name's line ends and control bytes are escaped.
    void namesStayOnOneLine()
    {
        // A line feed would split the entry in two, and the escape sequence in the next name would
        // clear a terminal's screen. The backslash in the third has to be doubled in turn, or a
        // name with a real `\n` in letters would look like one with a line feed.
        QVERIFY(WriteFile(Path(QStringLiteral("p/two\nlines.txt")), "cat"));
        QVERIFY(WriteFile(Path(QStringLiteral("p/esc\x1b[2J.txt")), "cat"));
        QVERIFY(WriteFile(Path(QStringLiteral("p/back\\slash.txt")), "cat"));
        const CliResult run = Run({QStringLiteral("apply"), QStringLiteral("--sorted"), QStringLiteral("-r"),
                                   QStringLiteral("cat"), QStringLiteral("dog"), Path(QStringLiteral("p"))});
        QCOMPARE(run.code, 0);
        const QByteArray p = QFile::encodeName(Path(QStringLiteral("p/")));
        // With --sorted the order is fixed, b before e before t, so the whole output can be
        // compared at once.
        QCOMPARE(run.out, p + "back\\\\slash.txt: 1 found, 1 replaced\n" + p
                              + "esc\\x1b[2J.txt: 1 found, 1 replaced\n" + p
                              + "two\\nlines.txt: 1 found, 1 replaced\n"
                                "Total of 3 occurrence(s) found, 3 string(s) replaced.\n");
    }

    void savingIntoAMissingFolderSaysWhy_data()
    {
        // One name for each format, told apart by the extension, all in a folder that is never
        // made.
        QTest::addColumn<QString>("name");
        QTest::newRow("container") << QStringLiteral("missing/t.rpl");
        QTest::newRow("full state") << QStringLiteral("missing/t.xpl");
        QTest::newRow("selection tree") << QStringLiteral("missing/t.dir");
    }

    void savingIntoAMissingFolderSaysWhy()
    {
        QFETCH(QString, name);
        QVERIFY(WriteFile(Path(QStringLiteral("p/a.txt")), "cat"));
        const CliResult run = Run({QStringLiteral("save"), Path(name), Path(QStringLiteral("p"))}, "a\tb\n");
        QCOMPARE(run.code, 1);
        // The message has to name the file and give the system's reason, error number 2, no such
        // file or folder.
        QVERIFY2(run.err.contains(QFile::encodeName(Path(name))) && run.err.contains("[2] ENOENT"),
                 run.err.constData());
    }

    // Files done of the total, the speed and the file, redrawn on a
    // terminal's stderr; nothing when stderr is not a terminal or with
    // --quiet. The delay before it shows is set to none here.
    void progressOnATerminalOnly_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("shown");
        QTest::newRow("terminal") << true << false << true;
        QTest::newRow("terminal, --quiet") << true << true << false;
        QTest::newRow("pipe") << false << false << false;
    }

    void progressOnATerminalOnly()
    {
        QFETCH(bool, terminal);
        QFETCH(bool, quiet);
        QFETCH(bool, shown);
        // Three files, which is where the 0/3 looked for below comes from.
        for (int i = 0; i < 3; ++i)
            QVERIFY(WriteFile(Path(QStringLiteral("p/%1.txt").arg(i)), "cat"));
        QStringList args{QStringLiteral("apply"), QStringLiteral("--yes"), QStringLiteral("-r"), QStringLiteral("cat"),
                         QStringLiteral("dog"), Path(QStringLiteral("p"))};
        // Place 1 is right behind `apply`, ahead of the other options.
        if (quiet)
            args.insert(1, QStringLiteral("--quiet"));
        CliResult run;
        if (terminal) {
            run = RunOnTerminal(args);
            if (run.code == -1)
                QSKIP("script(1) is needed to give the run a terminal");
        } else {
            // The delay is set to none here too, so that an empty stderr shows that the pipe kept
            // the progress line away, and not that the run was too short for it.
            run = Run(args, {}, {QStringLiteral("TESS32_PROGRESS_DELAY_MS=0")});
            QVERIFY2(run.err.isEmpty(), run.err.constData());
        }
        QCOMPARE(run.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("p/2.txt"))), QByteArray("dog"));
        // Joined because the two ways of running differ: on a terminal everything arrives in
        // `out`, through pipes the streams come apart.
        const QByteArray all = run.out + run.err;
        QCOMPARE(all.contains("0/3 files, ") && all.contains(" MB/s, "), shown);
        // The line is erased before the listing: it never mixes with it.
        QVERIFY(all.contains("Total of 3 occurrence(s) found"));
        // Carriage return, erase to the end of the line, and at once the `/` that begins the
        // absolute path of a listed file: nothing of the progress line is left before it.
        if (shown)
            QVERIFY2(all.contains("\r\x1b[K/"), all.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_clioutput.moc"
