#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <signal.h>
#include <sys/resource.h>

using namespace tess::test;

namespace {

struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // childSetup runs in the child before tess32 starts.
    Result Run(const QStringList& args, const QByteArray& input = QByteArray(),
               const std::function<void()>& childSetup = {})
    {
        QProcess process;
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("state")));
        env.insert(QStringLiteral("TESS32_OPENER"), Path(QStringLiteral("opener.sh")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(TESS32_PATH), args);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QJsonObject Show(const QString& file, const QStringList& extra = {})
    {
        const Result result = Run(QStringList{QStringLiteral("show"), QStringLiteral("--json")} + extra + QStringList{file});
        return QJsonDocument::fromJson(result.out).object();
    }

    void Save(const QString& name, const QByteArray& table)
    {
        const Result result = Run({QStringLiteral("save"), Path(name)}, table);
        QCOMPARE(result.code, 0);
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void saveAndShowKeepEveryField()
    {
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
        QCOMPARE(rows[1][QStringLiteral("source")].toString(), QStringLiteral("a\tb\\"));
        QCOMPARE(rows[1][QStringLiteral("target")].toString(), QStringLiteral("x\r\ny"));
        QVERIFY(rows[2][QStringLiteral("split")].toBool());
        QVERIFY(!rows[2][QStringLiteral("bound")].toBool());
        QCOMPARE(rows[2][QStringLiteral("source_end")].toString(), QStringLiteral("</b>"));
        QVERIFY(rows[3][QStringLiteral("bound")].toBool());
        QCOMPARE(rows[3][QStringLiteral("target_end")].toString(), QStringLiteral("]"));
        const QJsonObject flagged = rows[4].toObject();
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
        QCOMPARE(result.out, b + ": 1 found, 1 replaced\n" + a + ": 2 found, 2 replaced\n"
                                                                 "Total of 3 occurrence(s) found, 3 string(s) replaced.\n");
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt"))), QByteArray("the dog sat on the rug"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt.TSP"))), QByteArray("the cat sat on the mat"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/c.log"))), QByteArray("cat"));
    }

    // Over the file-size limit the write fails (the process is not killed),
    // the file holds its original again, and the exit code tells.
    void failedWriteExitsWithOneAndKeepsTheOriginal()
    {
        const QByteArray original(3000, 'a');
        WriteFile(Path(QStringLiteral("work/big.txt")), original);
        WriteFile(Path(QStringLiteral("work/small.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tbbbb\n");
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--yes"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("work"))},
                                  QByteArray(), [] {
                                      struct rlimit limit {4096, 4096};
                                      ::setrlimit(RLIMIT_FSIZE, &limit);
                                  });
        QCOMPARE(result.code, 1);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/big.txt"))), original);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/small.txt"))), QByteArray("bbbb"));
    }

    // A script never gets an editor window, whatever the desktop's stored
    // log options say: the opener is not started, the log's path is told.
    void applyStartsNoEditorForTheLog()
    {
        const QString marker = Path(QStringLiteral("opened"));
        WriteFile(Path(QStringLiteral("opener.sh")), "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(marker) + "'\n");
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("opener.sh")), QFile::ReadOwner | QFile::ExeOwner));
        const QString logFile = Path(QStringLiteral("run.log"));
        WriteFile(Path(QStringLiteral("config/Orbelin Inc./Tessarin-32.conf")),
                  "[log]\ncreate=1\nedit=1\nlog%20file=" + QFile::encodeName(logFile) + "\n");
        WriteFile(Path(QStringLiteral("work/a.txt")), "cat");
        Save(QStringLiteral("t.rpl"), "cat\tdog\n");

        const Result result = Run({QStringLiteral("apply"), Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        QCOMPARE(result.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/a.txt"))), QByteArray("dog"));
        QVERIFY(QFileInfo::exists(logFile));
        QVERIFY(result.err.contains("log written to " + QFile::encodeName(logFile)));
        QVERIFY(!QFileInfo::exists(marker));
    }

    void previewLeavesTheDiskAlone()
    {
        WriteFile(Path(QStringLiteral("work/a.txt")), "cat");
        Save(QStringLiteral("t.rpl"), "cat\tdog\n");
        const QStringList before = QDir(Path(QStringLiteral("work"))).entryList(QDir::Files);
        const QDateTime time = QFileInfo(Path(QStringLiteral("work/a.txt"))).lastModified();
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--preview"), Path(QStringLiteral("t.rpl")),
                                   Path(QStringLiteral("work/a.txt"))});
        QCOMPARE(result.code, 0);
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
        QTest::newRow("yes, no in file, yes") << QByteArray("y\nN\ny\n") << QByteArray("X a a") << QByteArray("X") << 0;
        QTest::newRow("yes to all files") << QByteArray("n\na\n") << QByteArray("a X X") << QByteArray("X") << 0;
        QTest::newRow("quit") << QByteArray("y\nq\n") << QByteArray("X a a") << QByteArray("a") << 3;
        QTest::newRow("end of input quits") << QByteArray("") << QByteArray("a a a") << QByteArray("a") << 3;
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
        const Result result = Run({QStringLiteral("apply"), QStringLiteral("--prompt"), QStringLiteral("--sorted"),
                                   Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))},
                                  answers);
        QCOMPARE(result.code, code);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/1.txt"))), first);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/2.txt"))), second);
    }

    // Ctrl+C or a request to terminate while a question waits: the answer
    // given still counts, then the run stops short of the next file and says
    // it was interrupted, instead of dying with half its work unreported.
    void interruptStopsTheRun_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("terminate") << int(SIGTERM);
    }

    void interruptStopsTheRun()
    {
        QFETCH(int, signal);
        WriteFile(Path(QStringLiteral("work/1.txt")), "a a");
        WriteFile(Path(QStringLiteral("work/2.txt")), "a");
        Save(QStringLiteral("t.rpl"), "a\tX\n");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TESS32_PATH),
                      {QStringLiteral("apply"), QStringLiteral("--prompt"), QStringLiteral("--sorted"),
                       Path(QStringLiteral("t.rpl")), Path(QStringLiteral("work"))});
        QByteArray output;
        while (!output.contains("Replace?") && process.waitForReadyRead(60000))
            output += process.readAll();
        QVERIFY2(output.contains("Replace?"), output.constData());
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        process.write("y\ny\ny\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(ReadFile(Path(QStringLiteral("work/1.txt"))), QByteArray("X a"));
        QCOMPARE(ReadFile(Path(QStringLiteral("work/2.txt"))), QByteArray("a"));
    }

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

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("apply"), QStringLiteral("--frob"), QStringLiteral("x")} << 2;
        QTest::newRow("missing value") << QStringList{QStringLiteral("apply"), QStringLiteral("t.rpl"), QStringLiteral("--mask")} << 2;
        QTest::newRow("bad OUT") << QStringList{QStringLiteral("convert"), QStringLiteral("a"), QStringLiteral("b.txt")} << 2;
        QTest::newRow("missing container") << QStringList{QStringLiteral("apply"), QStringLiteral("nothere.rpl"), QStringLiteral(".")} << 1;
        QTest::newRow("show missing file") << QStringList{QStringLiteral("show"), QStringLiteral("nothere.rpl")} << 1;
        QTest::newRow("nothing tagged") << QStringList{QStringLiteral("apply"), QStringLiteral("t.rpl")} << 1;
        QTest::newRow("help") << QStringList{QStringLiteral("apply"), QStringLiteral("--help")} << 0;
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0;
    }

    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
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
        QTest::newRow("container read as a tree") << QStringLiteral("new.rpl") << QStringLiteral("--tree");
    }

    // A format of a newer release: the reader's refusal is the report's
    // message with --json, and goes to stderr without.
    void readerErrorsReachTheReport()
    {
        QFETCH(QString, name);
        QFETCH(QString, asTree);
        const QString file = Path(name);
        WriteFile(file, "Tess32v0999" + QByteArray(20, 'x'));
        const QStringList options = asTree.isEmpty() ? QStringList{} : QStringList{asTree};
        const QString message = QStringLiteral("Error parsing ") + file;
        const QString comment = QStringLiteral(
            "Your version of Tessarin is too old for this container. You may find the latest release of Tessarin "
            "on the world wide web at https://www.orbelin.example/tessarin32/");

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
        QVERIFY2(plain.err.contains("Tessarin-32: Error!: " + message.toLocal8Bit() + "\n  " + comment.toLocal8Bit()
                                    + "\n"),
                 plain.err.constData());
    }

    void legacyTextContainerConvertsToTheCurrentFormat()
    {
        // The oldest form: text lines "source|target".
        WriteFile(Path(QStringLiteral("old.rpl")), "colour|color\r\nfavour|favor\r\n");
        const QJsonObject old = Show(Path(QStringLiteral("old.rpl")));
        QCOMPARE(old[QStringLiteral("format")].toInt(), -1);
        QVERIFY(old[QStringLiteral("ok")].toBool());
        QCOMPARE(Run({QStringLiteral("convert"), Path(QStringLiteral("old.rpl")), Path(QStringLiteral("new.rpl"))}).code, 0);
        const QJsonObject converted = Show(Path(QStringLiteral("new.rpl")));
        QCOMPARE(converted[QStringLiteral("format")].toInt(), 155);
        QCOMPARE(converted[QStringLiteral("rows")], old[QStringLiteral("rows")]);
    }

    void treesAndFullStates()
    {
        WriteFile(Path(QStringLiteral("work/a.txt")), "a");
        WriteFile(Path(QStringLiteral("work/d/b.txt")), "a");
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("sel.dir")), Path(QStringLiteral("work"))}).code, 0);
        const QJsonObject tree = Show(Path(QStringLiteral("sel.dir")));
        QCOMPARE(tree[QStringLiteral("kind")].toString(), QStringLiteral("tree"));
        QCOMPARE(tree[QStringLiteral("format")].toInt(), 172);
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

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
