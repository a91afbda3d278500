/*
 * Runs the Reg* calls, which take backslash key paths, against INI files in a temporary settings
 * store. Qt Test calls init() before each test function and each data row, so a test starts with
 * its own empty store and sees no files from the one before. Tests fill the store through
 * RegWriteValue or by writing raw file text, then check the outcome by reading back through
 * RegReadValue, by looking at what is on disk, or both. A program restart is imitated by carrying
 * the file's text into a new store. A value that is absent reads as the int -1.
 */
#include "settings/Registry.h"

#include "TempSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::TempSettings;

namespace {

// These three constants name one place in two ways: kOrg and kApp address the file through
// TempSettings, kKey addresses it as a key path. They have to change together, or the tests would
// write to one file and inspect another.
const QString kOrg = QStringLiteral("Orbelin Inc.");
const QString kApp = QStringLiteral("Tessarin-32");
const QString kKey = QStringLiteral("\\Software\\Orbelin Inc.\\Tessarin-32");

// The tail is appended unchanged, so Key("hidden\\") keeps its trailing backslash. Tests of
// trailing backslashes depend on that.
QString Key(const QString& tail)
{
    return kKey + QLatin1Char('\\') + tail;
}

// The typed value as "int:<n>" or "text:<t>", so a row can say both.
QString Describe(const QVariant& value)
{
    // Tests the exact stored type, not whether the value converts to it. A qlonglong 5 therefore
    // ends up under "other:" instead of passing as an int.
    if (value.typeId() == QMetaType::Int)
        return QStringLiteral("int:%1").arg(value.toInt());
    if (value.typeId() == QMetaType::QString)
        return QStringLiteral("text:") + value.toString();
    // No row expects this prefix, so a value of some third type fails the comparison and its type
    // name appears in the output.
    return QStringLiteral("other:") + QString::fromLatin1(value.typeName());
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;

    // A fresh store holding only the given file, as the next start of the
    // program sees it.
    void restartWith(const QByteArray& fileText)
    {
        // The new store is constructed before the assignment destroys the old one, so both exist
        // for a moment. In restartWith(m_settings->readFile(...)) the old file is read before this
        // body starts.
        m_settings = std::make_unique<TempSettings>();
        QVERIFY(m_settings->writeFile(kOrg, kApp, fileText));
    }

private Q_SLOTS:
    // If the check here fails, Qt Test does not run the test function itself, so tests may use
    // m_settings without testing it for null.
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        QVERIFY(m_settings->isValid());
    }
    // Also runs after a test that returned early from a failed check, so its store does not
    // outlive it.
    void cleanup() { m_settings.reset(); }

    // Each line is raw INI text, so these rows cover files written by hand or by other code, not
    // just what RegWriteValue produces.
    void storedFormsReadWithTheirType_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << QByteArray("v=2") << "int:2";
        // A stored -1 cannot be told apart from a missing value; the last row expects the same
        // result.
        QTest::newRow("negative") << QByteArray("v=-1") << "int:-1";
        QTest::newRow("lowest 32-bit") << QByteArray("v=-2147483648") << "int:-2147483648";
        // One more than the largest 32-bit int, 2147483647. It stays text instead of wrapping to a
        // negative number.
        QTest::newRow("beyond 32 bits") << QByteArray("v=2147483648") << "text:2147483648";
        // Only the plain spelling of a number counts as one. 007, -0 and +2 would come back as 7,
        // 0 and 2, losing what was written, so they stay text.
        QTest::newRow("leading zero") << QByteArray("v=007") << "text:007";
        QTest::newRow("minus zero") << QByteArray("v=-0") << "text:-0";
        QTest::newRow("plus sign") << QByteArray("v=+2") << "text:+2";
        QTest::newRow("quoted blank") << QByteArray("v=\" 2\"") << "text: 2";
        QTest::newRow("text") << QByteArray("v=abc") << "text:abc";
        QTest::newRow("empty") << QByteArray("v=") << "text:";
        // QSettings starts its typed values with @, and a doubled @ stands for a literal one.
        QTest::newRow("escaped at") << QByteArray("v=@@x") << "text:@x";
        QTest::newRow("quoted commas") << QByteArray("v=\"a, b\"") << "text:a, b";
        // QSettings parses unquoted commas as a list of strings, here "a" and "b". The reading
        // must join them again, giving the same text as the quoted row above.
        QTest::newRow("bare commas") << QByteArray("v=a, b") << "text:a, b";
        QTest::newRow("binary") << QByteArray("v=@ByteArray(\\x1\\x2)") << "text:(binary data)";
        // A point is neither number, text nor bytes, so it reads like a missing value.
        QTest::newRow("other type") << QByteArray("v=@Point(1 2)") << "int:-1";
        QTest::newRow("missing") << QByteArray("w=1") << "int:-1";
    }
    void storedFormsReadWithTheirType()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // For the first row the file is "[hidden]", then "v=2". The section and the name v must
        // match the key and value read below.
        restartWith("[hidden]\n" + line + "\n");
        QCOMPARE(Describe(RegReadValue(Key(QStringLiteral("hidden")), QStringLiteral("v"))), expected);
    }

    void writtenValuesSurviveARestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int") << QVariant(300) << "int:300";
        QTest::newRow("negative int") << QVariant(-7) << "int:-7";
        // Booleans are stored as the numbers 1 and 0 and do not come back as booleans.
        QTest::newRow("true") << QVariant(true) << "int:1";
        QTest::newRow("false") << QVariant(false) << "int:0";
        QTest::newRow("unsigned") << QVariant(40000u) << "int:40000";
        // The range decides, not the width of the type: -5 fits 32 bits and is accepted, while the
        // 64-bit values in otherKindsWriteNothing do not fit and are refused.
        QTest::newRow("64-bit in range") << QVariant(qlonglong(-5)) << "int:-5";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "text:abc";
        QTest::newRow("path") << QVariant(QStringLiteral("/home/a b/c;d=e")) << "text:/home/a b/c;d=e";
        // An empty text is still a value: it reads as text, not as the -1 of a missing one.
        QTest::newRow("empty text") << QVariant(QString()) << "text:";
        // This text looks like a stored byte array. It has to be escaped on writing, or it would
        // read back as "(binary data)" after the restart.
        QTest::newRow("text with at") << QVariant(QStringLiteral("@ByteArray(x)")) << "text:@ByteArray(x)";
        QTest::newRow("text with commas") << QVariant(QStringLiteral("a, b")) << "text:a, b";
        QTest::newRow("line breaks and more")
            << QVariant(QStringLiteral("a\r\nb\tc \u00e9 [x] = ;")) << QStringLiteral("text:a\r\nb\tc \u00e9 [x] = ;");
        // The store keeps no types: a text in the form of a number is one.
        QTest::newRow("digits as text") << QVariant(QStringLiteral("12")) << "int:12";
    }
    void writtenValuesSurviveARestart()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const QString key = Key(QStringLiteral("hidden"));
        QVERIFY(RegWriteValue(key, QStringLiteral("v"), value));
        // The same expectation holds before and after the restart, so a value may not change type
        // once it is parsed from the file. Digits written as text must already read as an int
        // here.
        QCOMPARE(Describe(RegReadValue(key, QStringLiteral("v"))), expected);
        restartWith(m_settings->readFile(kOrg, kApp));
        QCOMPARE(Describe(RegReadValue(key, QStringLiteral("v"))), expected);
    }

    void otherKindsWriteNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        // 1 shifted by 40 is 1099511627776, and 3000000000 in the next row also exceeds
        // 2147483647.
        QTest::newRow("beyond 32 bits") << QVariant(qlonglong(1) << 40);
        QTest::newRow("unsigned beyond") << QVariant(quint64(3000000000u));
        QTest::newRow("bytes") << QVariant(QByteArray("abc"));
        QTest::newRow("point") << QVariant(QPoint(1, 2));
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a")});
        QTest::newRow("invalid") << QVariant();
    }
    void otherKindsWriteNothing()
    {
        QFETCH(QVariant, value);
        QVERIFY(!RegWriteValue(Key(QStringLiteral("hidden")), QStringLiteral("v"), value));
        // A refused write must not leave even an empty file behind.
        QCOMPARE(m_settings->files(), QStringList());
    }

    // The two parts after "Software" choose the folder and the file; any further parts become
    // groups inside it. Key a\b\c with value "deep" is therefore stored as a/b/c/deep, and a value
    // written at kKey has no group.
    void keyPathsMapToFilesAndGroups()
    {
        // One trailing backslash is ignored; "Software" in any case.
        QVERIFY(RegWriteValue(Key(QStringLiteral("hidden\\")), QStringLiteral("top"), 5));
        QCOMPARE(RegReadValue(QStringLiteral("\\SOFTWARE\\Orbelin Inc.\\Tessarin-32\\hidden"),
                              QStringLiteral("top")),
                 QVariant(5));
        QVERIFY(RegWriteValue(Key(QStringLiteral("a\\b\\c")), QStringLiteral("deep"), QStringLiteral("x")));
        QVERIFY(RegWriteValue(kKey, QStringLiteral("at top"), 1));
        QCOMPARE(m_settings->files(), QStringList{QStringLiteral("Orbelin Inc./Tessarin-32.conf")});
        const auto disk = m_settings->valuesOnDisk(kOrg, kApp);
        QCOMPARE(disk.keys(), (QStringList{QStringLiteral("a/b/c/deep"), QStringLiteral("at top"),
                                           QStringLiteral("hidden/top")}));
        QCOMPARE(RegReadValue(kKey, QStringLiteral("at top")), QVariant(1));
    }

    void pathsOutsideAnApplicationNeverOpen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("organisation only") << QStringLiteral("\\Software\\Orbelin Inc.");
        QTest::newRow("not under Software") << QStringLiteral("\\Programs\\Orbelin Inc.\\Tessarin-32");
        QTest::newRow("relative") << QStringLiteral("Software\\Orbelin Inc.\\Tessarin-32");
        QTest::newRow("empty part") << QStringLiteral("\\Software\\\\Tessarin-32\\x");
        QTest::newRow("parent folder") << QStringLiteral("\\Software\\..\\..\\x");
        // Parts become folder and file names, where a slash would add another level.
        QTest::newRow("slash in a part") << QStringLiteral("\\Software\\a/b\\c");
        QTest::newRow("empty") << QString();
    }
    void pathsOutsideAnApplicationNeverOpen()
    {
        QFETCH(QString, key);
        QVERIFY(!RegWriteValue(key, QStringLiteral("v"), 1));
        QCOMPARE(RegReadValue(key, QStringLiteral("v")), QVariant(-1));
        QCOMPARE(m_settings->files(), QStringList());
        // The x from the parent folder row, looked for directly under the store's root, above the
        // config folder that holds the settings files.
        QVERIFY(!QFileInfo::exists(m_settings->path() + QStringLiteral("/x")));
    }

    void readingCreatesNothing()
    {
        QCOMPARE(RegReadValue(Key(QStringLiteral("log")), QStringLiteral("create")), QVariant(-1));
        // Both list calls share this list, so it stays empty only if neither adds a name.
        QStringList names;
        RegListKeyNames(kKey, names);
        RegListValueNames(Key(QStringLiteral("log")), names);
        QVERIFY(names.isEmpty());
        QVERIFY(!RegKeyExists(kKey));
        QCOMPARE(m_settings->files(), QStringList());
    }

    // The INI format reserves "General" for its top-level values; a section
    // "general" must still be found after a restart.
    void sectionGeneralSurvivesARestart()
    {
        QVERIFY(RegWriteValue(Key(QStringLiteral("general")), QStringLiteral("shift out"), 1));
        QVERIFY(RegWriteValue(kKey, QStringLiteral("top level"), 2));
        // Here "general" names a value inside a group, which must come through unchanged by
        // whatever is done for the section of that name.
        QVERIFY(RegWriteValue(Key(QStringLiteral("x")), QStringLiteral("general"), 3));
        restartWith(m_settings->readFile(kOrg, kApp));
        QCOMPARE(RegReadValue(Key(QStringLiteral("general")), QStringLiteral("shift out")), QVariant(1));
        QCOMPARE(RegReadValue(Key(QStringLiteral("General")), QStringLiteral("shift out")), QVariant(1));
        QCOMPARE(RegReadValue(kKey, QStringLiteral("top level")), QVariant(2));
        QCOMPARE(RegReadValue(Key(QStringLiteral("x")), QStringLiteral("general")), QVariant(3));
        // Read as the INI format's own top-level section, [general] would show its values directly
        // under kKey. The -1 proves that they stay in their group.
        QCOMPARE(RegReadValue(kKey, QStringLiteral("shift out")), QVariant(-1));
    }

    void listsNamesOfValuesAndSubkeys()
    {
        // A backslash in an INI key separates groups, so the third entry is hidden/sub/inner.
        restartWith("[hidden]\ntop=1\nleft=2\nsub\\inner=3\n[log]\ncreate=1\n");
        // The entry already in the list must still be there afterwards: names are added to the
        // caller's list, which is not cleared first.
        QStringList values{QStringLiteral("kept")};
        RegListValueNames(Key(QStringLiteral("hidden")), values);
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("kept"), QStringLiteral("left"), QStringLiteral("top")}));
        QStringList keys;
        RegListKeyNames(kKey, keys);
        keys.sort();
        QCOMPARE(keys, (QStringList{QStringLiteral("hidden"), QStringLiteral("log")}));
        keys.clear();
        RegListKeyNames(Key(QStringLiteral("hidden")), keys);
        // Only direct subkeys are listed: neither the values top and left nor anything below sub.
        QCOMPARE(keys, QStringList{QStringLiteral("sub")});
        keys.clear();
        RegListKeyNames(Key(QStringLiteral("absent")), keys);
        QVERIFY(keys.isEmpty());
    }

    void deleteTreeOfAGroupKeepsItsSiblings()
    {
        restartWith("[hidden]\ntop=1\nsub\\inner=3\nsub\\deeper\\x=4\n[log]\ncreate=1\n");
        // Removes top, sub/inner and sub/deeper/x, leaving only the neighbouring group. The
        // trailing backslash still names the key hidden.
        RegDeleteTree(Key(QStringLiteral("hidden\\")));
        QVERIFY(!RegKeyExists(Key(QStringLiteral("hidden"))));
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).keys(), QStringList{QStringLiteral("log/create")});
    }

    void deleteTreeOfAnApplicationRemovesItsFile()
    {
        const QString oldKey = QStringLiteral("\\Software\\Quorvane Inc.\\Tessarin-32");
        QVERIFY(RegWriteValue(oldKey + QStringLiteral("\\1.x"), QStringLiteral("Viewer"), QStringLiteral("v")));
        QVERIFY(RegWriteValue(kKey, QStringLiteral("stay"), 1));
        // The path ends at the application, so the whole file goes instead of a group within it.
        RegDeleteTree(oldKey + QLatin1Char('\\'));
        QVERIFY(!RegKeyExists(oldKey));
        QCOMPARE(RegReadValue(oldKey + QStringLiteral("\\1.x"), QStringLiteral("Viewer")), QVariant(-1));
        // The organisation's folder goes too, once empty.
        QCOMPARE(m_settings->files(), QStringList{QStringLiteral("Orbelin Inc./Tessarin-32.conf")});
        QVERIFY(!QFileInfo::exists(m_settings->path() + QStringLiteral("/config/Quorvane Inc.")));
        // Writing again after the delete starts an empty key.
        QVERIFY(RegWriteValue(oldKey, QStringLiteral("again"), 2));
        // Only the new value may be there. If 1.x/Viewer showed up again, values from before the
        // delete would have been written back.
        QCOMPARE(m_settings->valuesOnDisk(QStringLiteral("Quorvane Inc."), kApp).keys(),
                 QStringList{QStringLiteral("again")});
    }

    void deleteTreeOfAMissingKeyDeletesTheValueOfThatName()
    {
        restartWith("[hidden]\ntop=1\nleft=2\n");
        // No key hidden\top exists, so the last part is taken as a value name: top is deleted from
        // hidden and left stays.
        RegDeleteTree(Key(QStringLiteral("hidden\\top")));
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).keys(), QStringList{QStringLiteral("hidden/left")});
        // With a trailing backslash the last part is empty: nothing to delete.
        RegDeleteTree(Key(QStringLiteral("hidden\\left\\")));
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).keys(), QStringList{QStringLiteral("hidden/left")});
        // The parent key is missing too, so nothing matches, and the value left under hidden must
        // not be touched.
        RegDeleteTree(Key(QStringLiteral("absent\\left")));
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).keys(), QStringList{QStringLiteral("hidden/left")});
    }

    void moveKeyCarriesEverythingAcrossFiles()
    {
        const QString oldRoot = QStringLiteral("\\Software\\Quorvane Inc.\\Tessarin-32");
        // QSettings writes a blank in a section name as %20, so this group is "second generation"
        // and its first value is second generation/hidden/top.
        QVERIFY(m_settings->writeFile(QStringLiteral("Quorvane Inc."), kApp,
                                      "[second%20generation]\nhidden\\top=12\nhidden\\viewer=ed\n"
                                      "log\\blob=@ByteArray(\\x1)\ngeneral\\filter=\"a, b\"\n"
                                      "[other]\nkeep=1\n"));
        // The target already holds values: top exists on both sides with different numbers, left
        // only here. After the move top must be 12, from the source, and left still 7, so the
        // trees are merged and the source wins.
        QVERIFY(RegWriteValue(Key(QStringLiteral("hidden")), QStringLiteral("top"), 99));
        QVERIFY(RegWriteValue(Key(QStringLiteral("hidden")), QStringLiteral("left"), 7));

        // The source's own name is dropped: second generation/hidden/top in one file becomes
        // hidden/top in the other.
        QVERIFY(RegMoveKey(oldRoot + QStringLiteral("\\second generation\\"), kKey));

        QCOMPARE(RegReadValue(Key(QStringLiteral("hidden")), QStringLiteral("top")), QVariant(12));
        QCOMPARE(RegReadValue(Key(QStringLiteral("hidden")), QStringLiteral("left")), QVariant(7));
        QCOMPARE(RegReadValue(Key(QStringLiteral("hidden")), QStringLiteral("viewer")),
                 QVariant(QStringLiteral("ed")));
        QCOMPARE(RegReadValue(Key(QStringLiteral("log")), QStringLiteral("blob")),
                 QVariant(QStringLiteral("(binary data)")));
        QCOMPARE(RegReadValue(Key(QStringLiteral("general")), QStringLiteral("filter")),
                 QVariant(QStringLiteral("a, b")));
        QVERIFY(!RegKeyExists(oldRoot + QStringLiteral("\\second generation")));
        // Only the moved group leaves the source file; its neighbour keeps the file in existence.
        QCOMPARE(m_settings->valuesOnDisk(QStringLiteral("Quorvane Inc."), kApp).keys(),
                 QStringList{QStringLiteral("other/keep")});
        // The binary value stays binary on disk, not its "(binary data)" reading.
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).value(QStringLiteral("log/blob")),
                 QVariant(QByteArray("\x01")));
    }

    void moveKeyRefusesWhatItCannotDo()
    {
        QVERIFY(!RegMoveKey(Key(QStringLiteral("absent")), Key(QStringLiteral("new"))));
        QCOMPARE(m_settings->files(), QStringList());

        QVERIFY(RegWriteValue(Key(QStringLiteral("hidden")), QStringLiteral("top"), 1));
        // The target lies inside the source, so removing the source after the copy would take the
        // copy with it. The next call is the same case starting from the application's root.
        QVERIFY(!RegMoveKey(Key(QStringLiteral("hidden")), Key(QStringLiteral("hidden\\inner"))));
        QVERIFY(!RegMoveKey(kKey, Key(QStringLiteral("below"))));
        // A refused move leaves the source as it was and writes no part of the target.
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).keys(), QStringList{QStringLiteral("hidden/top")});
    }

    // A settings file that cannot be read or written (here a folder in its
    // place) reads as missing everywhere and takes no writes.
    void unusableFileReadsAsMissing()
    {
        // A folder with the settings file's name makes it impossible to open that path as a file,
        // whatever rights the user running the test has.
        QVERIFY(QDir().mkpath(m_settings->fileOf(kOrg, kApp)));
        QCOMPARE(RegReadValue(Key(QStringLiteral("hidden")), QStringLiteral("top")), QVariant(-1));
        QVERIFY(!RegWriteValue(Key(QStringLiteral("hidden")), QStringLiteral("top"), 1));
        QVERIFY(!RegMoveKey(Key(QStringLiteral("hidden")), Key(QStringLiteral("other"))));
        RegDeleteTree(kKey);
        // RegDeleteTree reports no result, so the check is that the folder is still there:
        // deleting the application's key must not remove something that is not a settings file.
        QVERIFY(QFileInfo(m_settings->fileOf(kOrg, kApp)).isDir());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
