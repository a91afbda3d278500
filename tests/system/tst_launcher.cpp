#include "system/Launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;

namespace {

// Environment of the test binary started again as a program that launches
// and then quits.
const char* const HelperProgram = "TST_LAUNCHER_HELPER_PROGRAM";
const char* const HelperParameters = "TST_LAUNCHER_HELPER_PARAMETERS";
const char* const HelperWaitFor = "TST_LAUNCHER_HELPER_WAIT_FOR";

QString WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the write end of a fifo if its reader is there, writes a line and
// closes it: the script blocked on it goes on. Not for QTRY_VERIFY, which
// evaluates its expression once more after it holds.
bool Release(const QString& fifo)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "\n", 1) == 1;
    ::close(fd);
    return written;
}

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void parametersArriveAsOneArgument_data();
    void parametersArriveAsOneArgument();
    void exitCodeIsReturned_data();
    void exitCodeIsReturned();
    void failureToStartGivesTheErrorText_data();
    void failureToStartGivesTheErrorText();
    void launchesRunAtOnceSideBySide();
    void failedLaunchIsSilent();
    void quitDoesNotWaitForTheLaunchedProgram();

private:
    // A script that blocks until its fifo is released; it first writes its
    // process id to "<name>.pid", name being its one argument.
    QString BlockingScript();

    QTemporaryDir m_dir;
    QString m_bin;
};

void TestLauncher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A blank in the folder name: the program path is taken whole as well.
    m_bin = m_dir.filePath(QStringLiteral("bin dir"));
    QVERIFY(QDir().mkpath(m_bin));
    // Programs left behind by a launcher that quit come to this process, so
    // that the tests can wait for them and leave none running.
    QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestLauncher::cleanupTestCase()
{
    // Every launched program has ended and been collected.
    int status = 0;
    QCOMPARE(waitpid(-1, &status, WNOHANG), pid_t(-1));
    QCOMPARE(errno, ECHILD);
}

QString TestLauncher::BlockingScript()
{
    const QByteArray dir = QFile::encodeName(m_dir.path());
    return WriteScript(m_bin + QStringLiteral("/block.sh"),
                       "dir='" + dir + "'\n"
                                       "echo $$ > \"$dir/$1.pid.tmp\" && mv \"$dir/$1.pid.tmp\" \"$dir/$1.pid\"\n"
                                       "read line < \"$dir/$1.fifo\"\n");
}

void TestLauncher::parametersArriveAsOneArgument_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QByteArray>("received");

    QTest::newRow("log file name with blanks")
        << QStringLiteral("/home/u/Tess 32 log.txt") << QByteArray("1\n[/home/u/Tess 32 log.txt]\n");
    QTest::newRow("quotes are not interpreted")
        << QStringLiteral("\"a b\" c") << QByteArray("1\n[\"a b\" c]\n");
    QTest::newRow("outer blanks kept") << QStringLiteral("  a  ") << QByteArray("1\n[  a  ]\n");
    QTest::newRow("shell characters stay text")
        << QStringLiteral("$HOME; *") << QByteArray("1\n[$HOME; *]\n");
    QTest::newRow("non-ASCII name") << QStringLiteral("Gr\u00fc\u00dfe.txt")
                                    << QByteArray("1\n[Gr\xc3\xbc\xc3\x9f"
                                                  "e.txt]\n");
    QTest::newRow("no parameters, no argument") << QString() << QByteArray("0\n");
}

void TestLauncher::parametersArriveAsOneArgument()
{
    QFETCH(QString, parameters);
    QFETCH(QByteArray, received);

    const QString out = m_dir.filePath(QStringLiteral("args.txt"));
    QFile::remove(out);
    const QString script = WriteScript(
        m_bin + QStringLiteral("/record.sh"),
        "{ echo $#; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
            + QFile::encodeName(out) + "'");
    QVERIFY(!script.isEmpty());

    QString error;
    QCOMPARE(TExecute::Run(script, parameters, 0, &error), 0);
    QVERIFY(error.isEmpty());
    QCOMPARE(ReadAll(out), received);
}

void TestLauncher::exitCodeIsReturned_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("success") << QByteArray("exit 0") << 0;
    QTest::newRow("failure code") << QByteArray("exit 7") << 7;
    QTest::newRow("highest code") << QByteArray("exit 255") << 255;
    QTest::newRow("ended by a signal") << QByteArray("kill -KILL $$") << 128 + SIGKILL;
}

void TestLauncher::exitCodeIsReturned()
{
    QFETCH(QByteArray, body);
    QFETCH(int, exitCode);

    const QString script = WriteScript(m_bin + QStringLiteral("/code.sh"), body);
    QCOMPARE(TExecute::Run(script, QStringLiteral("x"), 0), exitCode);
}

void TestLauncher::failureToStartGivesTheErrorText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("code");

    QTest::newRow("missing program")
        << m_dir.filePath(QStringLiteral("no such program")) << int(ENOENT);
    QTest::newRow("no program name") << QString() << int(ENOENT);
    QTest::newRow("a folder") << m_bin << int(EACCES);

    const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a program\n");
    QTest::newRow("not executable") << plain << int(EACCES);
}

void TestLauncher::failureToStartGivesTheErrorText()
{
    QFETCH(QString, program);
    QFETCH(int, code);

    QString error;
    QCOMPARE(TExecute::Run(program, QStringLiteral("file name.txt"), 0, &error), -1);
    QCOMPARE(error, QStringLiteral("Failed to execute program.  Error Code %1").arg(code));
}

void TestLauncher::launchesRunAtOnceSideBySide()
{
    const QString script = BlockingScript();
    const QString firstFifo = m_dir.filePath(QStringLiteral("first one.fifo"));
    const QString secondFifo = m_dir.filePath(QStringLiteral("second one.fifo"));
    for (const QString& fifo : {firstFifo, secondFifo})
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const auto release = qScopeGuard([&] {
        Release(firstFifo);
        Release(secondFifo);
    });

    // Both calls return while their programs wait: the caller never waits,
    // and one launch does not wait for another.
    QPointer<TExecute> first = TExecute::Start(script, 0, QStringLiteral("first one"));
    QPointer<TExecute> second = TExecute::Start(script, 0, QStringLiteral("second one"));
    QVERIFY(first && second);
    QCOMPARE(first->objectName(), QStringLiteral("TExecute"));
    QTRY_VERIFY(QFile::exists(m_dir.filePath(QStringLiteral("first one.pid"))));
    QTRY_VERIFY(QFile::exists(m_dir.filePath(QStringLiteral("second one.pid"))));
    QVERIFY(first && first->isRunning());
    QVERIFY(second && second->isRunning());

    // Each thread ends with its program and releases itself.
    QVERIFY(QTest::qWaitFor([&] { return Release(secondFifo); }));
    QTRY_VERIFY(second.isNull());
    QVERIFY(first && first->isRunning());
    QVERIFY(QTest::qWaitFor([&] { return Release(firstFifo); }));
    QTRY_VERIFY(first.isNull());
}

void TestLauncher::failedLaunchIsSilent()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QPointer<TExecute> launcher =
        TExecute::Start(m_dir.filePath(QStringLiteral("missing editor")), 0,
                        QStringLiteral("/tmp/some log.txt"));
    QTRY_VERIFY(launcher.isNull());
    // The event loop goes on as before.
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
}

void TestLauncher::quitDoesNotWaitForTheLaunchedProgram()
{
    const QString script = BlockingScript();
    const QString name = QStringLiteral("editor");
    const QString fifo = m_dir.filePath(name + QStringLiteral(".fifo"));
    const QString pidFile = m_dir.filePath(name + QStringLiteral(".pid"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);

    // This test program, started again, launches the script and quits while
    // the script still runs.
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(HelperProgram), script);
    environment.insert(QString::fromLatin1(HelperParameters), name);
    environment.insert(QString::fromLatin1(HelperWaitFor), pidFile);
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(QCoreApplication::applicationFilePath(), {});
    // On failure: end the helper, then the script, which is then ours to collect.
    const auto cleanup = qScopeGuard([&] {
        helper.kill();
        helper.waitForFinished();
        bool known = false;
        const pid_t pid = pid_t(ReadAll(pidFile).trimmed().toInt(&known));
        if (known && waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    });

    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);

    // The launched program outlived the program that launched it.
    bool ok = false;
    const pid_t pid = pid_t(ReadAll(pidFile).trimmed().toInt(&ok));
    QVERIFY(ok);
    int status = 0;
    QCOMPARE(waitpid(pid, &status, WNOHANG), pid_t(0));

    QVERIFY(QTest::qWaitFor([&fifo] { return Release(fifo); }));
    QVERIFY(QTest::qWaitFor([pid, &status] { return waitpid(pid, &status, WNOHANG) == pid; }));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// The helper: launch, wait until the launched program is up, quit.
static int HelperMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TExecute::Start(qEnvironmentVariable(HelperProgram), 0, qEnvironmentVariable(HelperParameters));
    const QString started = qEnvironmentVariable(HelperWaitFor);
    if (!QTest::qWaitFor([&started] { return QFile::exists(started); }, 30000))
        return 2;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(HelperProgram))
        return HelperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestLauncher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"
