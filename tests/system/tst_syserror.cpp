/*
 * Checks, mostly row by row from data tables, how error codes become names and bracketed texts,
 * how a path gains or loses its final slash and yields its root, and how the platform facts follow
 * TMPDIR. Qt Test calls a `_data` slot first and then its namesake once per row, so the column
 * names and types must agree within each pair. The last two tests change the environment of the
 * whole process and put it back on exit, so that tests running after them see the original value.
 */
#include "system/PathUtils.h"
#include "system/PlatformFacts.h"
#include "system/SysError.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>

using namespace tess;

class TestSysError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorName_data();
    void errorName();
    void errorText_data();
    void errorText();
    void addPathDelimiter_data();
    void addPathDelimiter();
    void removePathDelimiter_data();
    void removePathDelimiter();
    void drivePart_data();
    void drivePart();
    void temporaryDirectoryFollowsTheEnvironment_data();
    void temporaryDirectoryFollowsTheEnvironment();
    void factsAreGatheredOnce();
};

void TestSysError::errorName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("0 is not success") << 0 << QStringLiteral("UNEXPECTED_ERROR (0)");
    // The order matters: entry i belongs to code -1 - i, so LZERROR_READ at index 2 is expected
    // for -3, the same pairing that the "negative" row of errorText_data relies on.
    const char* const negative[] = {"LZERROR_BADINHANDLE", "LZERROR_BADOUTHANDLE", "LZERROR_READ",
                                    "LZERROR_WRITE", "LZERROR_GLOBALLOC", "LZERROR_GLOBLOCK",
                                    "LZERROR_BADVALUE", "LZERROR_UNKNOWNALG"};
    // The bound must match the array's length. The rows run from -1 to -8 and are labelled with
    // the code itself, so a failure shows which code broke.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d", -1 - i) << -1 - i << QString::fromLatin1(negative[i]);
    // One past the last named negative, -8. A null QString compares equal to an empty one, so this
    // row accepts either as "no name".
    QTest::newRow("below the named negatives") << -9 << QString();
    // Together with INT_MAX below, this holds the lookup to an empty name at both ends of int,
    // where a table index taken straight from the code would run out of range.
    QTest::newRow("lowest code") << INT_MIN << QString();

    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("ENOENT");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("EACCES");
    QTest::newRow("EEXIST") << EEXIST << QStringLiteral("EEXIST");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ENOSPC");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("EFBIG");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("EROFS");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("ENAMETOOLONG");
    // Codes the system does not name: only the bracketed code is reported.
    QTest::newRow("gap in the numbering") << 41 << QString();
    QTest::newRow("far beyond the last") << 4000 << QString();
    QTest::newRow("highest code") << INT_MAX << QString();
}

void TestSysError::errorName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(SysErrorName(code), name);
}

void TestSysError::errorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // The number in brackets is written out, so this row relies on ENOENT being 2, as it is on
    // Linux.
    QTest::newRow("named") << ENOENT << QStringLiteral("[2] ENOENT");
    QTest::newRow("zero") << 0 << QStringLiteral("[0] UNEXPECTED_ERROR (0)");
    QTest::newRow("negative") << -3 << QStringLiteral("[-3] LZERROR_READ");
    // The blank after the bracket stays even when no name follows, so callers comparing or
    // trimming the text must expect it.
    QTest::newRow("unnamed keeps the blank") << 4000 << QStringLiteral("[4000] ");
}

void TestSysError::errorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(SysErrorText(code), text);
}

void TestSysError::addPathDelimiter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");

    // An empty path turns into the root, not into an empty or relative path; a caller that means
    // "no folder" must test for that before adding the delimiter.
    QTest::newRow("empty") << QString() << QStringLiteral("/");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("folder") << QStringLiteral("/home/u") << QStringLiteral("/home/u/");
    QTest::newRow("already there") << QStringLiteral("/home/u/") << QStringLiteral("/home/u/");
    QTest::newRow("two stay two") << QStringLiteral("/home/u//") << QStringLiteral("/home/u//");
    QTest::newRow("relative") << QStringLiteral("sub dir") << QStringLiteral("sub dir/");
}

void TestSysError::addPathDelimiter()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(AddPathDelimiter(path), result);
}

void TestSysError::removePathDelimiter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");

    QTest::newRow("one") << QStringLiteral("/home/u/") << QStringLiteral("/home/u");
    QTest::newRow("two lose only one") << QStringLiteral("/home/u//") << QStringLiteral("/home/u/");
    QTest::newRow("none") << QStringLiteral("/home/u") << QStringLiteral("/home/u");
    QTest::newRow("empty") << QString() << QString();
    // The root loses its only character and becomes empty. Adding the delimiter again gives "/"
    // back, so the two functions still round-trip here.
    QTest::newRow("root") << QStringLiteral("/") << QString();
}

void TestSysError::removePathDelimiter()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(RemovePathDelimiter(path), result);
}

void TestSysError::drivePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");

    QTest::newRow("folder below the root") << QStringLiteral("/home/u/a.txt") << QStringLiteral("/");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("double slash is no network path")
        << QStringLiteral("//server/share/dir") << QStringLiteral("/");
    QTest::newRow("bare file name") << QStringLiteral("a.txt") << QString();
    QTest::newRow("relative folder") << QStringLiteral("sub/a.txt") << QString();
    // Neither the colon nor the backslash counts as a separator, so the path does not start at the
    // root and has no drive part.
    QTest::newRow("drive letter is a name here") << QStringLiteral("C:\\dir") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSysError::drivePart()
{
    QFETCH(QString, path);
    QFETCH(QString, drive);
    QCOMPARE(DrivePart(path), drive);
}

void TestSysError::temporaryDirectoryFollowsTheEnvironment_data()
{
    QTest::addColumn<bool>("trailingDelimiter");
    QTest::newRow("without delimiter") << false;
    QTest::newRow("with delimiter") << true;
}

void TestSysError::temporaryDirectoryFollowsTheEnvironment()
{
    QFETCH(bool, trailingDelimiter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray saved = qgetenv("TMPDIR");
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so this
    // flag is needed to restore the right one of the two.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the restore has to hang
    // on scope exit. Being declared after dir, the guard also runs before the directory is
    // deleted, and TMPDIR does not point at a removed folder.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("TMPDIR", saved);
        else
            qunsetenv("TMPDIR");
    });
    const QString path = dir.path();
    // Both rows must end in the same result: "/x" gains a slash and "/x/" does not get a second
    // one.
    qputenv("TMPDIR", QFile::encodeName(trailingDelimiter ? path + QLatin1Char('/') : path));

    const PlatformFacts facts = PlatformFacts::Gather();
    QCOMPARE(facts.temporaryDirectory, path + QLatin1Char('/'));
    // The values depend on the machine, so only their form is checked.
    QVERIFY(!facts.computerName.isEmpty());
    QVERIFY(facts.openerDirectory.endsWith(QLatin1Char('/')));
    QVERIFY(!facts.openerName.isEmpty());
}

void TestSysError::factsAreGatheredOnce()
{
    const PlatformFacts& first = PlatformFacts::Current();
    // A copy, because first refers to the shared object: if that were refreshed in place,
    // comparing it with itself later would still succeed.
    const QString temporary = first.temporaryDirectory;
    QVERIFY(temporary.endsWith(QLatin1Char('/')));

    // A later change of the environment does not change the facts of the run.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray saved = qgetenv("TMPDIR");
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("TMPDIR", saved);
        else
            qunsetenv("TMPDIR");
    });
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    // Shows that the new TMPDIR really reaches a fresh gathering; without this, the two checks
    // below could pass merely because the change had no effect.
    QVERIFY(PlatformFacts::Gather().temporaryDirectory != temporary);
    // The same address rules out a second object, and the text comparison after it rules out the
    // first one having been refilled.
    QCOMPARE(&PlatformFacts::Current(), &first);
    QCOMPARE(PlatformFacts::Current().temporaryDirectory, temporary);
}

QTEST_GUILESS_MAIN(TestSysError)
#include "tst_syserror.moc"
