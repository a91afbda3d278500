#include "CliRun.h"

#include "TreeBuilder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

using namespace tess::test;

// runs and undo as a user meets them, with the journals in a folder of the
// test's own.
class TestCliUndo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Environment() const
    {
        return {QStringLiteral("XDG_CONFIG_HOME=") + Path(QStringLiteral("config")),
                QStringLiteral("XDG_STATE_HOME=") + Path(QStringLiteral("state"))};
    }
    CliResult Run(const QStringList& args)
    {
        CliRun run;
        run.args = args;
        run.folder = m_dir.path();
        run.environment = Environment();
        return RunProgram(run);
    }

private Q_SLOTS:
    // A run killed while it waits for an answer: what it wrote until then
    // is in its journal, and undo takes it back.
    void killedRunIsUndone()
    {
        QStringList files;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            QVERIFY(WriteFile(Path(QStringLiteral("killed/") + QLatin1String(name)), "colour " + QByteArray(name)));
            files << Path(QStringLiteral("killed/") + QLatin1String(name));
        }
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : Environment())
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        run.setProcessEnvironment(env);
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(QStringLiteral(TESS32_PATH), QStringList{QStringLiteral("apply"), QStringLiteral("--no-log"),
                                                           QStringLiteral("--prompt"), QStringLiteral("-r"),
                                                           QStringLiteral("colour"), QStringLiteral("color")}
                                                   + files);
        run.write("y\ny\n");
        // The third file's question stays open: the run is killed there.
        QTRY_COMPARE_WITH_TIMEOUT(ReadFile(files[1]), QByteArray("color b.txt"), 60000);
        ::kill(pid_t(run.processId()), SIGKILL);
        QVERIFY(run.waitForFinished(60000));

        const CliResult runs = Run({QStringLiteral("runs")});
        QCOMPARE(runs.code, 0);
        QVERIFY2(runs.out.contains("2 file(s) written"), runs.out.constData());
        const CliResult undo = Run({QStringLiteral("undo")});
        QCOMPARE(undo.code, 0);
        QVERIFY2(undo.out.contains("2 file(s) restored"), undo.out.constData());
        for (const QString& file : files)
            QCOMPARE(ReadFile(file), "colour " + QFileInfo(file).fileName().toLatin1());
    }

    // Without backups the run says that it cannot be undone, runs lists it
    // so, and undo leaves the files as they are and fails.
    void runWithoutBackups()
    {
        const QString file = Path(QStringLiteral("nobackup/a.txt"));
        QVERIFY(WriteFile(file, "colour"));
        QCOMPARE(Run({QStringLiteral("apply"), QStringLiteral("--no-log"), QStringLiteral("--backups"),
                      QStringLiteral("never"), QStringLiteral("-r"), QStringLiteral("colour"), QStringLiteral("color"),
                      file})
                     .code,
                 0);
        const CliResult runs = Run({QStringLiteral("runs")});
        QVERIFY2(runs.out.startsWith(" 1  ") && runs.out.contains("no backups: cannot be undone"), runs.out.constData());
        const CliResult undo = Run({QStringLiteral("undo"), QStringLiteral("1")});
        QCOMPARE(undo.code, 1);
        QVERIFY2(undo.out.contains("No backups were kept: this run cannot be undone."), undo.out.constData());
        QVERIFY2(undo.out.contains("a.txt: no backup kept"), undo.out.constData());
        QCOMPARE(ReadFile(file), QByteArray("color"));

        const CliResult unknown = Run({QStringLiteral("undo"), QStringLiteral("20990101-nothing")});
        QCOMPARE(unknown.code, 1);
        QVERIFY(unknown.err.contains("there is no run 20990101-nothing"));
    }
};

QTEST_GUILESS_MAIN(TestCliUndo)
#include "tst_cliundo.moc"
