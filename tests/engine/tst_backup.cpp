/*
 * Runs TBackupMaker on real files in a temporary directory and checks the name and content of each
 * copy, plus the messages that reach ScriptedHost. Qt Test calls init() before each test function
 * and each data row, so every case starts with a directory holding only a.txt and with fresh
 * options. Tests pass those options on through Overwriting(); one that needs another location must
 * change m_options before it builds its maker.
 */
#include "ScriptedHost.h"
#include "TreeBuilder.h"

#include "engine/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using namespace tess::test;

class TestBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    TBackupOptions m_options;

    // Works on a copy, so makers with different settings can be used in one test while m_options
    // stays unchanged.
    TBackupOptions Overwriting(bool overwrite) const
    {
        TBackupOptions options = m_options;
        options.overwrite = overwrite;
        return options;
    }

private Q_SLOTS:
    void init()
    {
        m_options = TBackupOptions{};
        m_options.extension = QStringLiteral("TSP");
        m_options.location = QString::fromLatin1(TBackupMaker::SameLocation);
        // This removes the directory itself as well as its contents, so mkpath must recreate it
        // before a file can be written.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_file = m_dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(WriteFile(m_file, "original"));
    }

    void besideTheFileReplacingAnOlderOne()
    {
        ScriptedHost host;
        // The content differs from the file's, so reading "original" afterwards proves the old
        // backup was replaced.
        WriteFile(m_file + QStringLiteral(".TSP"), "older backup");
        TBackupMaker maker(host, Overwriting(true));
        QCOMPARE(maker.MakeBackup(m_file), m_file + QStringLiteral(".TSP"));
        QCOMPARE(ReadFile(m_file + QStringLiteral(".TSP")), QByteArray("original"));
        QVERIFY(host.messages.isEmpty());
    }

    void numberedWhenNotOverwriting_data()
    {
        QTest::addColumn<int>("present"); // TSP, then TSP0 .. TSP(present-2)
        QTest::addColumn<QString>("expected");
        QTest::newRow("free name") << 0 << QStringLiteral(".TSP");
        QTest::newRow("first taken") << 1 << QStringLiteral(".TSP0");
        QTest::newRow("two taken") << 2 << QStringLiteral(".TSP1");
        // 101 files are .TSP and .TSP0 to .TSP99, after which no further number is tried and the
        // result is an empty name.
        QTest::newRow("all taken") << 101 << QString();
    }

    void numberedWhenNotOverwriting()
    {
        QFETCH(int, present);
        QFETCH(QString, expected);
        // The first file has no number and later ones lag by one: present = 2 writes .TSP and
        // .TSP0, leaving .TSP1 as the next free name.
        for (int i = 0; i < present; ++i)
            WriteFile(m_file + QStringLiteral(".TSP") + (i ? QString::number(i - 1) : QString()), "old");
        ScriptedHost host;
        TBackupMaker maker(host, Overwriting(false));
        const QString backup = maker.MakeBackup(m_file);
        QCOMPARE(backup, expected.isEmpty() ? QString() : m_file + expected);
        // Also guards messages[0] below, since a failed QCOMPARE returns at once.
        QCOMPARE(host.messages.size(), expected.isEmpty() ? 1 : 0);
        if (expected.isEmpty())
            QCOMPARE(host.messages[0].msg, QStringLiteral("Please clean up your backup files!"));
        else
            QCOMPARE(ReadFile(backup), QByteArray("original"));
    }

    void mirroredUnderTheBackupRoot()
    {
        ScriptedHost host;
        const QString root = m_dir.filePath(QStringLiteral("bak/"));
        m_options.location = root;
        TBackupMaker maker(host, Overwriting(true));
        const QString backup = maker.MakeBackup(m_file);
        // The file's whole path is repeated below the root: /t/a.txt with root /t/bak/ gives
        // /t/bak/t/a.txt.TSP. cleanPath folds the double slash at the join.
        QCOMPARE(backup, QDir::cleanPath(root + m_file) + QStringLiteral(".TSP"));
        QCOMPARE(ReadFile(backup), QByteArray("original"));
        // Numbered names stay beside the file.
        TBackupMaker numbering(host, Overwriting(false));
        // The mirrored backup made above already exists, so numbering starts at 0 even though no
        // .TSP lies beside the file.
        QCOMPARE(numbering.MakeBackup(m_file), m_file + QStringLiteral(".TSP0"));
        QCOMPARE(numbering.MakeBackup(m_file), m_file + QStringLiteral(".TSP1"));
    }

    void unusableRootFallsBackBesideTheFile()
    {
        ScriptedHost host;
        // A plain file stands where a directory is needed, so the root can't be created whatever
        // rights the user has.
        WriteFile(m_dir.filePath(QStringLiteral("plainfile")), "x");
        m_options.location = m_dir.filePath(QStringLiteral("plainfile/bak"));
        TBackupMaker maker(host, Overwriting(true));
        QCOMPARE(maker.MakeBackup(m_file), m_file + QStringLiteral(".TSP"));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].msg, QStringLiteral("Unable to create backup root directory!"));
    }

    // A name too long for the file system falls back to a short one.
    void shortNameFallback()
    {
        ScriptedHost host;
        // The name has 254 characters, which fits the usual limit of 255, but adding .TSP makes it
        // 258.
        const QString longName = m_dir.filePath(QString(250, QLatin1Char('r')) + QStringLiteral(".txt"));
        QVERIFY(WriteFile(longName, "long"));
        TBackupMaker maker(host, Overwriting(false));
        // Occupies the first short name, so the maker must count on to 01.
        WriteFile(m_dir.filePath(QStringLiteral("rrrrr~00.TSP")), "taken");
        const QString backup = maker.MakeBackup(longName);
        QCOMPARE(backup, m_dir.filePath(QStringLiteral("rrrrr~01.TSP")));
        QCOMPARE(ReadFile(backup), QByteArray("long"));
        // With overwriting on, no free name is sought and the taken 00 is reused.
        TBackupMaker overwriting(host, Overwriting(true));
        QCOMPARE(overwriting.MakeBackup(longName), m_dir.filePath(QStringLiteral("rrrrr~00.TSP")));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
