/*
 * Checks a log writer by the exact bytes it leaves on disk and by the questions it asks when a
 * file cannot be used. Before each test init() makes a new temporary folder current and creates a
 * new scripted host and new run flags, which the logs from newLog() are given. Tests that need a
 * certain answer queue it in the host before the failing call, then look at the recorded messages
 * and at interruptRequested. main() fixes the locale first, since the stamps depend on it.
 */
#include "log/Log.h"

#include "system/RunFlags.h"

#include "ScriptedHost.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <memory>

#include <sys/resource.h>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

// A fixed instant; in the C locale it stamps as below.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
const QByteArray kStamp = "5 Mar 2024 14:07:09 UTC :: ";

// Built from the program's own functions, so the expected entries stay right whatever the build
// date is.
QByteArray VersionNote()
{
    return (VersionText() + QLatin1Char(' ') + BuildNote()).toUtf8();
}

// Options for a log that is switched on. With everything off, opening still creates or empties the
// file as append demands, but writes no entry about it.
TLogOptions LogOptions(const QString& file, bool append, bool timings = false, bool everything = true)
{
    TLogOptions options;
    options.create = true;
    options.append = append;
    options.timings = timings;
    options.everything = everything;
    options.logFile = file;
    return options;
}

} // namespace

// Logs hold on to the host and flags of the current test, so a log must not live on into the next
// init(), which replaces both. The tests keep their logs in local variables, which end before
// that.
class TestLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<RunFlags> m_flags;
    QString m_oldCurrent;

    // The clock returns the same instant on each call, so stamped entries can be compared byte for
    // byte with kStamp.
    std::unique_ptr<TLog> newLog()
    {
        auto log = std::make_unique<TLog>(*m_host, *m_flags);
        log->SetClock([] { return kWhen; });
        return log;
    }

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Reads through a handle of its own, without text translation, so CR LF stays visible. The
    // "<missing>" result keeps an absent file apart from an empty one, a difference that the quiet
    // rows of threeWaysOfOpening rely on.
    static QByteArray contents(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Replaces what the file held; the bytes are on disk once the local QFile closes on return.
    static bool put(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private Q_SLOTS:
    void initTestCase() { m_oldCurrent = QDir::currentPath(); }
    // The last temporary folder is removed only when the test object goes, so the process leaves
    // it first.
    void cleanupTestCase() { QDir::setCurrent(m_oldCurrent); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Relative log names resolve against the current directory.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        m_host = std::make_unique<ScriptedHost>();
        m_flags = std::make_unique<RunFlags>();
    }

    void buildNoteNamesTheDate()
    {
        QCOMPARE(VersionText(), QStringLiteral("Tessarin-32 NT/98 2.2"));
        const QRegularExpression note(QStringLiteral("^\\(build date (\\d{4}-\\d{2}-\\d{2})\\)$"));
        const auto match = note.match(BuildNote());
        QVERIFY2(match.hasMatch(), qPrintable(BuildNote()));
        // The pattern alone would let a date such as 2024-13-40 through; parsing it rules that
        // out.
        QVERIFY(QDate::fromString(match.captured(1), Qt::ISODate).isValid());
    }

    // Every kind of entry, read from the file while the log is still open.
    void entriesAsBytes_data()
    {
        QTest::addColumn<bool>("timings");
        QTest::addColumn<QByteArray>("stamp");
        QTest::newRow("timings on") << true << kStamp;
        QTest::newRow("timings off") << false << QByteArray();
    }
    void entriesAsBytes()
    {
        QFETCH(bool, timings);
        QFETCH(QByteArray, stamp);
        auto log = newLog();
        log->Open(LogOptions(QStringLiteral("t.log"), true, timings));
        QVERIFY(log->IsOpen());
        log->WriteLine("  parsing /data");
        // The line break inside the text does not start a second entry: one stamp stands in front
        // and one CR LF is added at the end.
        log->WriteStamped("replacements operation terminated\r\n     Total of 3 replacements");
        // With a name, the text is trimmed at both ends and put behind "dragdrop::"; without one,
        // as in the next call, its blanks stay. The last argument switches the entry on or off.
        log->WriteEvent("  dropped /a b \t", "dragdrop", true);
        log->WriteEvent("  no name keeps its blanks ", true);
        log->WriteEvent("gated off", "interface", false);
        log->WriteEvent("gated off", false);
        // Bytes above 127 must reach the file as they are, with no conversion to UTF-8.
        log->WriteLine("\xe9t\xe9");
        log->WriteLine("");

        const QByteArray expected = stamp + "log file created.\r\n"
                                            "  parsing /data\r\n"
                                    + stamp + "replacements operation terminated\r\n     Total of 3 replacements\r\n"
                                    + stamp + "dragdrop::dropped /a b\r\n"
                                    + stamp + "  no name keeps its blanks \r\n"
                                              "\xe9t\xe9\r\n"
                                              "\r\n";
        // The log has not been closed, so this also proves that entries do not wait in a buffer.
        QCOMPARE(contents(path(QStringLiteral("t.log"))), expected);
        QVERIFY(m_host->messages.isEmpty());
    }

    void stampUsesTheCurrentTimeByDefault()
    {
        TLog log(*m_host, *m_flags);
        // The date is taken before and after opening because midnight may pass in between; either
        // one is accepted below.
        const QDate before = QDate::currentDate();
        log.Open(LogOptions(QStringLiteral("t.log"), true, true));
        const QDate after = QDate::currentDate();
        const QByteArray line = contents(path(QStringLiteral("t.log")));
        const QLocale locale = QLocale::system();
        QVERIFY2(line.startsWith(locale.toString(before, QLocale::ShortFormat).toUtf8() + ' ')
                     || line.startsWith(locale.toString(after, QLocale::ShortFormat).toUtf8() + ' '),
                 line.constData());
        QVERIFY(line.endsWith(" :: log file created.\r\n"));
    }

    void threeWaysOfOpening_data()
    {
        // Null and empty differ here: only a null value leaves the file uncreated before the log
        // is opened.
        QTest::addColumn<QByteArray>("existing"); // null: no file
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray old = "earlier run\r\n";
        QTest::newRow("new, append") << QByteArray() << true << true << QByteArray("log file created.\r\n");
        QTest::newRow("new, no append") << QByteArray() << false << true << QByteArray("log file created.\r\n");
        QTest::newRow("existing, append")
            << old << true << true << old + "log file reopened by " + VersionNote() + "\r\n";
        QTest::newRow("existing, no append")
            << old << false << true << "log file created by " + VersionNote() + "\r\n";
        QTest::newRow("existing, append, quiet") << old << true << false << old;
        // Quiet or not, opening without append empties the old file.
        QTest::newRow("existing, no append, quiet") << old << false << false << QByteArray("");
        QTest::newRow("new, quiet") << QByteArray() << true << false << QByteArray("");
    }
    void threeWaysOfOpening()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, append);
        QFETCH(bool, everything);
        QFETCH(QByteArray, expected);
        if (!existing.isNull())
            QVERIFY(put(path(QStringLiteral("t.log")), existing));
        auto log = newLog();
        log->Open(LogOptions(QStringLiteral("t.log"), append, false, everything));
        QVERIFY(log->IsOpen());
        QCOMPARE(contents(path(QStringLiteral("t.log"))), expected);
    }

    // Reopening within one run: append keeps the file, no append starts it
    // again, create off closes it with a last entry.
    void reopeningWithinARun()
    {
        const QString name = QStringLiteral("t.log");
        auto log = newLog();
        log->Open(LogOptions(name, true));
        log->WriteLine("one");
        // The same name is already open in this log, so nothing is written about it and "two"
        // directly follows "one".
        log->Open(LogOptions(name, true));
        log->WriteLine("two");
        QCOMPARE(contents(path(name)), QByteArray("log file created.\r\none\r\ntwo\r\n"));

        // Without append the file is emptied, "one" and "two" included, and the entry names the
        // version because the file existed before.
        log->Open(LogOptions(name, false));
        log->WriteLine("three");
        QCOMPARE(contents(path(name)), "log file created by " + VersionNote() + "\r\nthree\r\n");

        // append is off here as well, yet the file keeps its contents: with create off, Open only
        // adds the closing entry. Timings are on, so that entry carries a stamp.
        TLogOptions off = LogOptions(name, false, true);
        off.create = false;
        log->Open(off);
        QVERIFY(!log->IsOpen());
        log->WriteLine("four");
        log->WriteEvent("five", true);
        QCOMPARE(contents(path(name)),
                 "log file created by " + VersionNote() + "\r\nthree\r\n" + kStamp + "log closed.\r\n");

        // The next run continues the same file.
        log.reset();
        // A run is the life of one TLog object. The new object does not know the file, so
        // appending now writes the "reopened" entry that the second Open above did not.
        auto next = newLog();
        next->Open(LogOptions(name, true));
        QVERIFY(contents(path(name)).endsWith("log closed.\r\nlog file reopened by " + VersionNote() + "\r\n"));
        QVERIFY(m_host->messages.isEmpty());
    }

    void anotherNameStartsAnotherFile()
    {
        auto log = newLog();
        log->Open(LogOptions(QStringLiteral("a.log"), true));
        log->Open(LogOptions(QStringLiteral("b.log"), true));
        log->WriteLine("x");
        QCOMPARE(log->fileName(), QStringLiteral("b.log"));
        // Changing to another file leaves no "log closed." entry in the first; that entry belongs
        // to switching the log off.
        QCOMPARE(contents(path(QStringLiteral("a.log"))), QByteArray("log file created.\r\n"));
        QCOMPARE(contents(path(QStringLiteral("b.log"))), QByteArray("log file created.\r\nx\r\n"));
    }

    void createOffWritesNothing()
    {
        auto log = newLog();
        TLogOptions options = LogOptions(QStringLiteral("t.log"), true);
        options.create = false;
        log->Open(options);
        log->WriteLine("x");
        log->WriteStamped("y");
        log->WriteEvent("z", true);
        QVERIFY(!log->IsOpen());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(m_host->messages.isEmpty());
    }

    void invalidNameAsks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("interrupted");
        // No stops the whole operation by setting interruptRequested; Yes goes on without a log.
        // The log stays closed either way.
        QTest::newRow("star, no") << QStringLiteral("*.log") << int(mrNo) << true;
        QTest::newRow("star, yes") << QStringLiteral("*.log") << int(mrYes) << false;
        QTest::newRow("question mark") << QStringLiteral("a?.log") << int(mrNo) << true;
        QTest::newRow("directory") << QStringLiteral("logs") << int(mrNo) << true;
        QTest::newRow("directory, yes") << QStringLiteral("logs") << int(mrYes) << false;
        QTest::newRow("empty") << QString() << int(mrNo) << true;
    }
    void invalidNameAsks()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, interrupted);
        // Makes "logs" an existing directory for the two directory rows, and the only thing the
        // folder should hold afterwards.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("logs")));
        m_host->msgAnswers.enqueue(answer);
        auto log = newLog();
        log->Open(LogOptions(name, true));
        QVERIFY(!log->IsOpen());
        QCOMPARE(m_host->messages.size(), 1);
        const ScriptedHost::Message& m = m_host->messages.first();
        QCOMPARE(m.msg, QStringLiteral("You have chosen to create a Log file, but you have entered an invalid "
                                       "Log filename. Do you wish to continue?"));
        QVERIFY(m.comment.startsWith(QStringLiteral("The Create Log option is enabled, but an invalid or no "
                                                    "filename for the Log file has been specified.")));
        QVERIFY(m.comment.endsWith(QStringLiteral("cancel the operation and correct this problem.")));
        QCOMPARE(m.kind, quint8(mkError));
        QCOMPARE(m.buttons, quint16(mbYes | mbNo));
        QCOMPARE(m_flags->interruptRequested.load(), interrupted);
        // Nothing was touched.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("logs")});
        QVERIFY(QDir(path(QStringLiteral("logs"))).isEmpty());
    }

    void openFailureAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("abort") << int(mrAbort) << true;
        QTest::newRow("ignore") << int(mrIgnore) << false;
    }
    void openFailureAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, interrupted);
        m_host->msgAnswers.enqueue(answer);
        auto log = newLog();
        // The name itself is acceptable, so the question about invalid names is not asked; opening
        // then fails because the folders do not exist, which gives ENOENT.
        log->Open(LogOptions(QStringLiteral("no/such/folder/t.log"), true));
        QVERIFY(!log->IsOpen());
        QCOMPARE(m_host->messages.size(), 1);
        const ScriptedHost::Message& m = m_host->messages.first();
        QCOMPARE(m.msg, QStringLiteral("Tessarin was unable to open / create a Log file : no/such/folder/t.log"));
        QVERIFY(m.comment.startsWith(QStringLiteral("Tessarin-32 has raised an exception while creating the Log "
                                                    "file. Please check that the name is valid.")));
        QVERIFY(m.comment.contains(QStringLiteral("currently running.You should correct")));
        QCOMPARE(m.kind, quint8(mkError));
        QCOMPARE(m.buttons, quint16(mbAbort | mbIgnore));
        QCOMPARE(m.status, QStringLiteral("[2] ENOENT"));
        QCOMPARE(m_flags->interruptRequested.load(), interrupted);
        // A log that failed to open drops later entries without asking again.
        log->WriteLine("x");
        QCOMPARE(m_host->messages.size(), 1);
    }

    // A second copy of the program must not write into a log in use.
    void logInUseElsewhereCannotBeOpened()
    {
        auto first = newLog();
        first->Open(LogOptions(QStringLiteral("t.log"), false));
        QVERIFY(first->IsOpen());
        QVERIFY(put(path(QStringLiteral("other.log")), "x"));
        auto second = newLog();
        // Without append this Open would empty the file, so the log must find out that the file is
        // in use before it truncates anything. Both logs live in one process, so the exclusion has
        // to work between two openings and not just between processes.
        second->Open(LogOptions(QStringLiteral("t.log"), false));
        QVERIFY(!second->IsOpen());
        QCOMPARE(m_host->messages.size(), 1);
        QCOMPARE(m_host->messages.first().status, QStringLiteral("[%1] EAGAIN").arg(EAGAIN));
        // The file in use was not emptied by the attempt.
        QCOMPARE(contents(path(QStringLiteral("t.log"))), QByteArray("log file created.\r\n"));
        first->Close();
        // Closing the first log releases the file, and the failed attempt does not keep the second
        // log from trying again.
        second->Open(LogOptions(QStringLiteral("t.log"), true));
        QVERIFY(second->IsOpen());
    }

    void writeFailureAsksOnceThenStays_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("abort") << int(mrAbort) << true;
        QTest::newRow("ignore") << int(mrIgnore) << false;
    }
    void writeFailureAsksOnceThenStays()
    {
        QFETCH(int, answer);
        QFETCH(bool, interrupted);
        // This Linux device can be opened, but each write to it fails with ENOSPC, as on a full
        // disk.
        const QString full = QStringLiteral("/dev/full");
        if (!QFileInfo(full).exists())
            QSKIP("no /dev/full here");
        m_host->msgAnswers.enqueue(answer);
        auto log = newLog();
        // The entry of the opening is the first write that fails.
        log->Open(LogOptions(full, true));
        // The failed write closes the log even if the answer is Ignore, so the two entries below
        // are dropped without another question.
        QVERIFY(!log->IsOpen());
        log->WriteLine("more");
        log->WriteEvent("and more", true);
        QCOMPARE(m_host->messages.size(), 1);
        const ScriptedHost::Message& m = m_host->messages.first();
        QCOMPARE(m.msg, QStringLiteral("Tessarin was unable to write to a Log file : /dev/full"));
        QCOMPARE(m.comment, QStringLiteral("Tessarin-32 has raised an exception while writing to the Log file. "
                                           "You may ignore this error and continue without a log file or abort "
                                           "the replacements operation."));
        QCOMPARE(m.kind, quint8(mkError));
        QCOMPARE(m.buttons, quint16(mbAbort | mbIgnore));
        QCOMPARE(m.status, QStringLiteral("[%1] ENOSPC").arg(ENOSPC));
        QCOMPARE(m_flags->interruptRequested.load(), interrupted);

        // The next Open tries again (and asks again).
        log->Open(LogOptions(full, false));
        QCOMPARE(m_host->messages.size(), 2);
    }

    // A file-size limit stops the log part-way through an operation: one
    // question, nothing more written, and the next Open continues the file.
    void writeFailureAtAFileSizeLimit()
    {
        const QString name = path(QStringLiteral("t.log"));
        auto log = newLog();
        log->Open(LogOptions(name, true));
        const QByteArray entry(30, 'e');

        // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails
        // with EFBIG instead, which the log can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit limit = oldLimit;
        // Only the soft limit is lowered, so the old value can be restored without special rights.
        // The opening entry and the first line make 19 + 32 = 51 bytes; a second line would make
        // 83.
        limit.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        log->WriteLine(entry); // 19 + 32 bytes: fits
        // The limit holds for the whole process, so results are only collected here and checked
        // after it is lifted; a failed check in between would return with the limit still set.
        const bool openAfterFirst = log->IsOpen();
        log->WriteLine(entry); // passes the limit
        const bool openAfterSecond = log->IsOpen();
        log->WriteLine(entry);
        const qint64 sizeAtLimit = QFileInfo(name).size();
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(openAfterFirst);
        QVERIFY(!openAfterSecond);
        QCOMPARE(m_host->messages.size(), 1);
        QCOMPARE(m_host->messages.first().status, QStringLiteral("[%1] EFBIG").arg(EFBIG));
        QVERIFY(sizeAtLimit <= 64);
        // Not an exact comparison, because up to 13 bytes of the second line may have gone out
        // before the limit of 64 was reached.
        QVERIFY(contents(name).startsWith("log file created.\r\n" + entry + "\r\n"));

        log->WriteLine("after");
        // Writing would succeed again by now, but the log stays silent until the next Open.
        QCOMPARE(QFileInfo(name).size(), sizeAtLimit);
        // Same object, same name and append, yet a "reopened" entry is expected, unlike in
        // reopeningWithinARun: the failure had closed the log.
        log->Open(LogOptions(name, true));
        log->WriteLine("resumed");
        QVERIFY(contents(name).endsWith("log file reopened by " + VersionNote() + "\r\nresumed\r\n"));
        QCOMPARE(m_host->messages.size(), 1);
    }
};

// Written out instead of using a Qt Test macro because LC_ALL has to be set before the application
// object and the first use of the system locale. The result of qExec becomes the exit code, so
// failed tests show up there.
int main(int argc, char** argv)
{
    // The stamps are checked in the C locale's formats.
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication app(argc, argv);
    TestLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_log.moc"
