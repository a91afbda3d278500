/*
 * Runs the registration of the program's file types against a temporary data folder and reads back
 * what it wrote. A fresh TempSettings is made before each test function and data row;
 * RegisterTSClass then writes the MIME package, icons and desktop entry, which the tests check as
 * bytes, as a whole folder snapshot or as the unescaped start command. The last test compares the
 * type found for a file name with the one put in the recent files list.
 */
#include "TempSettings.h"

#include "containers/FileTypes.h"
#include "containers/RecentDocuments.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;
using namespace tess::test;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder with its text and time, one line each.
QStringList Snapshot(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The time makes a file that was rewritten with the same bytes count as different, and
        // Base64 keeps line breaks in the text from splitting the entry.
        lines << QDir(folder).relativeFilePath(path) + QLatin1Char(' ')
                     + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                     + QString::fromLatin1(ReadAll(path).toBase64());
    }
    // QDirIterator promises no order, so two snapshots can be compared only once sorted.
    lines.sort();
    return lines;
}

// The desktop entry's Exec line, its strings unescaped.
QString ExecLine(const QString& dataHome)
{
    const QByteArray entry = ReadAll(dataHome + QStringLiteral("/applications/tessarin32.desktop"));
    for (const QByteArray& line : entry.split('\n')) {
        // Takes the first Exec line, drops the five characters of the key and halves doubled
        // backslashes: \\$ in the entry comes back as \$, the form a shell's double quotes expect.
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return QString();
}

} // namespace

class TestFileTypes : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;

private Q_SLOTS:
    void init() { m_settings = std::make_unique<TempSettings>(); }
    // Qt Test calls this after a failed check too, so no test finds entries written by another.
    void cleanup() { m_settings.reset(); }

    void registersTheTypesAndTheProgram()
    {
        // Has to hold before anything is registered: a mismatch ends the test here, before it can
        // write to a data folder other than the temporary one.
        QCOMPARE(DesktopDataHome(), m_settings->dataHome());
        const TRegistration registration{QStringLiteral("/opt/tess/tessarin32"), QByteArray("<svg/>"),
                                         DesktopDataHome()};
        QString error;
        QStringList changed;
        QVERIFY2(RegisterTSClass(registration, &error, &changed), qPrintable(error));
        QCOMPARE(changed.size(), 5);

        const QString home = m_settings->dataHome();
        const QByteArray mime = ReadAll(home + QStringLiteral("/mime/packages/tessarin32.xml"));
        QVERIFY(mime.contains("<comment>Tessarin-32 Full State Container</comment>"));
        QVERIFY(mime.contains("<comment>Tessarin-32 Automation Macro</comment>"));
        for (const char* glob : {"*.rpl", "*.xpl", "*.tsm"})
            QVERIFY2(mime.contains(QByteArray("<glob pattern=\"") + glob + "\"/>"), glob);
        QCOMPARE(ReadAll(home + QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-tessarin32-container.svg")),
                 QByteArray("<svg/>"));
        QCOMPARE(ReadAll(home + QStringLiteral("/icons/hicolor/scalable/apps/tessarin32.svg")), QByteArray("<svg/>"));

        const QByteArray entry = ReadAll(home + QStringLiteral("/applications/tessarin32.desktop"));
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QVERIFY(entry.contains("\nMimeType=application/x-tessarin32-container;\n"));
        QVERIFY(entry.contains("\nIcon=tessarin32\n"));
        // The path is quoted but %f is not, as the desktop entry rules allow no field code inside
        // a quoted argument.
        QCOMPARE(ExecLine(home), QStringLiteral("\"/opt/tess/tessarin32\" %f -noexec -noquit"));
    }

    void aSecondStartLeavesTheSameFiles()
    {
        const TRegistration registration{QStringLiteral("/opt/tess/tessarin32"), QByteArray("<svg/>"),
                                         DesktopDataHome()};
        QString error;
        QVERIFY(RegisterTSClass(registration, &error));
        const QStringList first = Snapshot(m_settings->dataHome());
        QStringList changed;
        QVERIFY(RegisterTSClass(registration, &error, &changed));
        QCOMPARE(changed, QStringList());
        // Times are part of the snapshot, so this also shows that the second call left the files
        // alone rather than writing equal bytes again.
        QCOMPARE(Snapshot(m_settings->dataHome()), first);

        // A copy started from elsewhere takes the association over.
        TRegistration moved = registration;
        moved.programPath = QStringLiteral("/usr/local/bin/tessarin32");
        QVERIFY(RegisterTSClass(moved, &error, &changed));
        // The list was still empty before this call, so it names just what the new path touched:
        // the desktop entry, not the MIME package or the icons.
        QCOMPARE(changed, QStringList{QStringLiteral("applications/tessarin32.desktop")});
        QCOMPARE(ExecLine(m_settings->dataHome()), QStringLiteral("\"/usr/local/bin/tessarin32\" %f -noexec -noquit"));
    }

    void theCommandStartsAProgramWhosePathIsAwkward_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks") << QStringLiteral("my tools/bin");
        // The dollar sign, backtick, double quote and backslash each need a backslash inside
        // double quotes, and the entry's string escaping doubles those backslashes once more.
        QTest::newRow("shell characters") << QStringLiteral("a $HOME `x` \"q\" b\\c");
        // A percent sign opens a field code in Exec, so one that belongs to the path has to be
        // written twice.
        QTest::newRow("percent") << QStringLiteral("100% done");
    }
    void theCommandStartsAProgramWhosePathIsAwkward()
    {
        // The entry's command, run as the desktop runs it (the quoting rules
        // of its Exec key are those of the shell's double quotes), starts
        // the program with the file and the two switches.
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString programFolder = dir.filePath(folder);
        QVERIFY(QDir().mkpath(programFolder));
        const QString program = programFolder + QStringLiteral("/tessarin32");
        const QString output = dir.filePath(QStringLiteral("arguments"));
        {
            // The block closes the script before it is run: its text is flushed then, and Linux
            // refuses to execute a file that is open for writing.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Takes the program's place and writes each argument on a line of its own, so an
            // argument split at a blank would show as an extra line.
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$TESS_OUT\"\n");
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QString error;
        QVERIFY2(RegisterTSClass({program, QByteArray("<svg/>"), DesktopDataHome()}, &error), qPrintable(error));
        QString exec = ExecLine(m_settings->dataHome());
        const QString opened = dir.filePath(QStringLiteral("state one.xpl"));
        // The desktop passes the file as a single argument; the single quotes do that here, as the
        // blank in "state one.xpl" would otherwise split it.
        exec.replace(QStringLiteral("%f"), QLatin1Char('\'') + opened + QLatin1Char('\''));
        // The doubled sign is read as one, so 100%% done becomes 100% done.
        exec.replace(QStringLiteral("%%"), QStringLiteral("%"));

        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESS_OUT"), output);
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), exec});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(ReadAll(output)),
                 opened + QStringLiteral("\n-noexec\n-noquit\n"));
    }

    void aFailureStopsAndTells()
    {
        // A file where the applications folder should be.
        const QString home = m_settings->dataHome();
        // No folder can be made where a plain file has the name, so writing the desktop entry
        // fails even for root, whom missing write permission would not stop.
        QFile blocker(home + QStringLiteral("/applications"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QStringList changed;
        QVERIFY(!RegisterTSClass({QStringLiteral("/opt/t"), QByteArray("<svg/>"), home}, &error, &changed));
        QVERIFY(error.contains(QStringLiteral("applications")));
        // What came before the failure stays.
        QVERIFY(changed.contains(QStringLiteral("mime/packages/tessarin32.xml")));
        QVERIFY(!RegisterTSClass({QStringLiteral("/opt/line\nbreak"), QByteArray(), home}, &error));
    }

    void recentFilesNameTheRegisteredType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("rpl") << QStringLiteral("rows.rpl") << QStringLiteral("application/x-tessarin32-container");
        QTest::newRow("XPL") << QStringLiteral("STATE.XPL") << QStringLiteral("application/x-tessarin32-container");
        QTest::newRow("tsm") << QStringLiteral("run.tsm") << QStringLiteral("application/x-tessarin32-macro");
        // An empty type stands for an ending that has none registered; the test then ends before
        // the recent files part.
        QTest::newRow("dir is not registered") << QStringLiteral("tree.dir") << QString();
    }
    void recentFilesNameTheRegisteredType()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(RegisteredMimeType(name), type);
        if (type.isEmpty())
            return;
        QTemporaryDir dir;
        const QString xbel = dir.filePath(QStringLiteral("recently-used.xbel"));
        QVERIFY(AddRecentDocument(xbel, dir.filePath(name)));
        QVERIFY(ReadAll(xbel).contains(QByteArray("mime-type type=\"") + type.toLatin1() + "\""));
    }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
