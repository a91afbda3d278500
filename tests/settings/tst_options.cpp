/*
 * Checks how the options are loaded, saved and carried over from older settings, using a temporary
 * store in place of the real one. A typical test writes INI text into the store, has LoadOptions
 * fill the shared options record and compares the fields; the save tests go the other way and read
 * the values back from the disk. The store has to exist before any load or save, so it is created
 * ahead of each run and dropped afterwards. A restart of the program is played by a new store that
 * receives the bytes of the old file. One table of booleans and one list of keys serve several
 * tests as the expected layout.
 */
#include "settings/Options.h"

#include "settings/Registry.h"
#include "system/PlatformFacts.h"

#include "TempSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

using namespace tess;
using tess::test::TempSettings;

namespace {

// The first organization is where the current settings live and the second is where older ones are
// picked up. Together with the application name they give the settings file, one folder per
// organization.
const QString kOrg = QStringLiteral("Orbelin Inc.");
const QString kOldOrg = QStringLiteral("Quorvane Inc.");
const QString kApp = QStringLiteral("Tessarin-32");

// Every stored boolean: its section, value name, default and field.
struct BoolOption {
    const char* section;
    const char* name;
    bool defaultValue;
    // A row sets one of these three member pointers and leaves the others null, depending on
    // whether the boolean sits in TOptions itself or in its Repl or Log part.
    bool TOptions::*field = nullptr;
    bool TReplOptions::*repl = nullptr;
    bool TLogOptions::*log = nullptr;

    // Returns a reference, so the same table can both check a field and set it. The log pointer is
    // used without a test, so a row with neither of the other two must have it set.
    bool& of(TOptions& o) const
    {
        if (field)
            return o.*field;
        if (repl)
            return o.Repl.*repl;
        return o.Log.*log;
    }
};

// The three helpers fix the section name and put the pointer in its matching slot, so a row cannot
// pair a section with the wrong part of the record.
BoolOption Repl(const char* name, bool def, bool TReplOptions::*f) { return {"replacements", name, def, nullptr, f, nullptr}; }
BoolOption General(const char* name, bool def, bool TOptions::*f) { return {"general", name, def, f, nullptr, nullptr}; }
BoolOption Log(const char* name, bool def, bool TLogOptions::*f) { return {"log", name, def, nullptr, nullptr, f}; }

const QList<BoolOption>& BoolOptions()
{
    // The defaults are written out here and not taken from a fresh TOptions, so a changed default
    // in the program shows up as a failure. A new stored boolean needs a row here and its key in
    // SaveOrder.
    static const QList<BoolOption> options = {
        Repl("always create backups", false, &TReplOptions::alwaysCreateBackups),
        Repl("create backups", true, &TReplOptions::createBackups),
        Repl("attribute care", false, &TReplOptions::attributeCare),
        Repl("warn if binary", true, &TReplOptions::warnIfBinary),
        Repl("overwrite backups", true, &TReplOptions::overwriteBackups),
        Repl("sync backups", false, &TReplOptions::syncBackups),
        Repl("preserve date time", false, &TReplOptions::preserveDateTime),
        Repl("include source", false, &TReplOptions::includeSource),
        Repl("case sensitive", false, &TReplOptions::caseSensitive),
        Repl("assume regexp", false, &TReplOptions::assumeRegexp),
        Repl("replace prompt", false, &TReplOptions::replacePrompt),
        Repl("whole words only", false, &TReplOptions::wholeWordsOnly),
        General("show glyphs", true, &TOptions::showGlyphs),
        General("show tagged glyphs", true, &TOptions::showTaggedGlyphs),
        General("default viewer only", false, &TOptions::defaultViewerOnly),
        General("last directory", true, &TOptions::lastDirectory),
        General("permanent response", false, &TOptions::permanentResponse),
        General("parallel drag drop", false, &TOptions::parallelDragDrop),
        General("prompt on quit", true, &TOptions::promptOnQuit),
        General("shift out", false, &TOptions::shiftOut),
        General("sorted tagged list", false, &TOptions::sortedTaggedList),
        General("remember dirs", true, &TOptions::rememberDirs),
        General("skip version control", false, &TOptions::skipVersionControl),
        General("show intro", true, &TOptions::showIntro),
        Log("create", false, &TLogOptions::create),
        Log("append", true, &TLogOptions::append),
        Log("edit", false, &TLogOptions::edit),
        Log("modified", true, &TLogOptions::modified),
        Log("untouched", true, &TLogOptions::untouched),
        Log("file size", true, &TLogOptions::fileSize),
        Log("header", true, &TLogOptions::header),
        Log("timings", true, &TLogOptions::timings),
        Log("everything", true, &TLogOptions::everything),
        Log("interface", false, &TLogOptions::interfaceEvents),
        Log("drop detail", false, &TLogOptions::dropDetail),
        Log("directories", true, &TLogOptions::directories),
    };
    return options;
}

// An INI file with one value in each section named. The INI format keeps
// its top-level values in "[General]" and spells a section "general" as
// "[%General]".
QByteArray IniWith(const QList<std::pair<QByteArray, QByteArray>>& sectionLines)
{
    QByteArray text;
    // Every pair gets a header of its own, even when the section was named before, and the reader
    // has to gather the repeats. {"general", "show%20glyphs=0"} becomes "[%General]" followed by
    // "show%20glyphs=0"; an empty list gives empty text.
    for (const auto& [section, line] : sectionLines)
        text += '[' + (section == "general" ? QByteArray("%General") : section) + "]\n" + line + '\n';
    return text;
}

QByteArray IniKey(const char* name)
{
    // A blank in an INI key is written as "%20", so "show glyphs" becomes "show%20glyphs".
    return QByteArray(name).replace(' ', "%20");
}

// The order in which a save writes its values (section/name).
QStringList SaveOrder()
{
    // The sequence matters to the test of a save that breaks off, which looks for the first
    // missing value in this order. The test of a complete save sorts the list and needs only the
    // names.
    const char* const repl[] = {"always create backups", "create backups", "attribute care", "backup extension",
                                "backup location", "overwrite backups", "sync backups", "preserve date time", "case sensitive", "assume regexp",
                                "include source", "warn if binary", "whole words only", "replace prompt"};
    const char* const general[] = {"filter", "default viewer only", "show glyphs", "show tagged glyphs",
                                   "last directory", "permanent response", "parallel drag drop",
                                   "prompt on quit", "shift out", "sorted tagged list", "remember dirs",
                                   "skip version control", "show intro"};
    // These are the keys as stored, "shedule directory" and "fil width" included; another spelling
    // would no longer find the values on the disk.
    const char* const hidden[] = {"viewer directory", "viewer", "width", "height", "left", "top",
                                  "intermediate", "window state", "startup directory", "dir width",
                                  "fil width", "redirect directory", "shedule directory", "macro directory",
                                  "container directory", "tree directory"};
    const char* const log[] = {"create", "append", "edit", "modified", "untouched", "file size",
                               "directories", "header", "timings", "log file", "everything", "interface",
                               "drop detail"};
    // 14 + 13 + 16 + 13 gives 56 keys: the 36 booleans, 4 texts (backup extension, backup
    // location, filter and log file) and the 16 hidden values.
    QStringList order;
    for (const char* name : repl)
        order << QStringLiteral("replacements/") + QLatin1String(name);
    // The INI format spells the section "general" as "General".
    for (const char* name : general)
        order << QStringLiteral("General/") + QLatin1String(name);
    for (const char* name : hidden)
        order << QStringLiteral("hidden/") + QLatin1String(name);
    for (const char* name : log)
        order << QStringLiteral("log/") + QLatin1String(name);
    return order;
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;
    // Shared by the tests of this class but reset before each one and again by loadFresh, so a
    // value found after a load cannot be left over from earlier.
    TOptions m_options;

    // What the next start of the program sees: a fresh store holding only
    // the given current settings file.
    void restartWith(const QByteArray& currentFile)
    {
        // The new store is constructed before the assignment destroys the old one. Bytes read from
        // the old store stay valid, as the caller passes them in a QByteArray of their own.
        m_settings = std::make_unique<TempSettings>();
        QVERIFY(m_settings->writeFile(kOrg, kApp, currentFile));
    }

    // The argument is the directory that LoadOptions falls back to when no start-up directory is
    // stored. Its default "/shown" is easy to recognize in a result.
    TOptionsLoadResult loadFresh(const QString& shown = QStringLiteral("/shown"))
    {
        // Without the reset, a field that LoadOptions failed to set would keep its earlier value
        // and could pass unnoticed.
        m_options = TOptions{};
        return LoadOptions(m_options, shown);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and, for functions with a table, before each
    // row, so rows do not see each other's settings.
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        QVERIFY(m_settings->isValid());
        m_options = TOptions{};
    }
    // Runs after a failed check too, so the store is released in either case.
    void cleanup() { m_settings.reset(); }

    void firstStartGivesEveryDefault()
    {
        const TOptionsLoadResult result = loadFresh(QStringLiteral("/home/someone"));
        for (const BoolOption& option : BoolOptions())
            QVERIFY2(option.of(m_options) == option.defaultValue, option.name);
        QCOMPARE(m_options.Repl.backupExtension, QStringLiteral("TSP"));
        QCOMPARE(m_options.Repl.backupLocation, QStringLiteral("[same location as original]"));
        QCOMPARE(m_options.filter, QStringLiteral("All files (*.*)|*.*"));
        QCOMPARE(m_options.Hidden.viewerDirectory, PlatformFacts::Current().openerDirectory);
        QCOMPARE(m_options.Hidden.viewer, PlatformFacts::Current().openerName);
        // Spells the name out as well; the comparison above would hold for whatever name the
        // platform facts contain.
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("xdg-open"));
        QCOMPARE(m_options.Hidden.startupDirectory, QStringLiteral("/home/someone"));
        const THiddenOptions& h = m_options.Hidden;
        // Nothing is stored for these five directories, and the record says so with the text "-1",
        // not with an empty string.
        const QStringList unstored{h.redirectDirectory, h.sheduleDirectory, h.macroDirectory,
                                   h.containerDirectory, h.treeDirectory};
        QCOMPARE(unstored, QStringList(5, QStringLiteral("-1")));
        QCOMPARE(m_options.Log.logFile, QStringLiteral("tessarin.log"));
        QVERIFY(result.containerOpenDirectory.isEmpty());
        QVERIFY(result.treeOpenDirectory.isEmpty());
        // Loading writes nothing: the first start leaves no settings behind.
        QCOMPARE(m_settings->files(), QStringList());
    }

    // Each stored boolean under every stored form: only the opposite of its
    // default, stored as exactly that number, changes it.
    void booleansFollowTheirDefaults_data()
    {
        // A QByteArray column can tell an empty value from a missing one: QByteArray("") is empty
        // but not null, whereas QByteArray() is null.
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("0") << QByteArray("0");
        QTest::newRow("1") << QByteArray("1");
        QTest::newRow("2") << QByteArray("2");
        QTest::newRow("-1") << QByteArray("-1");
        QTest::newRow("abc") << QByteArray("abc");
        QTest::newRow("empty") << QByteArray("");
        // The form in which QSettings writes bytes. Such a value does not count as the number 1,
        // so the default holds.
        QTest::newRow("binary") << QByteArray("@ByteArray(\\x1)");
        QTest::newRow("missing") << QByteArray();
    }
    void booleansFollowTheirDefaults()
    {
        QFETCH(QByteArray, stored);
        QList<std::pair<QByteArray, QByteArray>> lines;
        // isNull and not isEmpty, because the row "empty" must still write "name=" while the row
        // "missing" writes no line at all.
        if (!stored.isNull()) {
            for (const BoolOption& option : BoolOptions())
                lines.append({option.section, IniKey(option.name) + '=' + stored});
        }
        restartWith(IniWith(lines));
        loadFresh();
        for (const BoolOption& option : BoolOptions()) {
            // With "2" stored, "show glyphs" stays true and "shift out" stays false. With "1",
            // "shift out" turns true and "show glyphs" is unchanged.
            bool expected = option.defaultValue;
            if (stored == "0")
                expected = false;
            else if (stored == "1")
                expected = true;
            QVERIFY2(option.of(m_options) == expected, option.name);
            // Reading a single value must follow the same rule as loading the whole record, so
            // both are held to one expectation.
            QCOMPARE(ReadOptionBool(QLatin1String(option.section), QLatin1String(option.name),
                                    option.defaultValue),
                     expected);
        }
    }

    void textOptionsAndTheirFallbacks_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // A label that the test looks up in its map of fields; it is not the stored key.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("extension stored") << QByteArray("[replacements]\nbackup%20extension=bak") << "ext" << "bak";
        // For the extension an empty value counts as missing, just like "-1".
        QTest::newRow("extension empty") << QByteArray("[replacements]\nbackup%20extension=") << "ext" << "TSP";
        QTest::newRow("extension -1") << QByteArray("[replacements]\nbackup%20extension=-1") << "ext" << "TSP";
        // Stored bytes are shown as a fixed text instead of being turned into characters. This
        // differs from the booleans, where such a value gives the default.
        QTest::newRow("extension binary") << QByteArray("[replacements]\nbackup%20extension=@ByteArray(x)")
                                          << "ext" << "(binary data)";
        // A stored location is ignored on loading and the fixed text appears instead, even though
        // a save does write the value.
        QTest::newRow("location never restored")
            << QByteArray("[replacements]\nbackup%20location=/var/backups") << "location"
            << "[same location as original]";
        QTest::newRow("filter stored") << QByteArray("[%General]\nfilter=Text (*.txt)|*.txt") << "filter"
                                       << "Text (*.txt)|*.txt";
        QTest::newRow("filter blank") << QByteArray("[%General]\nfilter=\"   \"") << "filter"
                                      << "All files (*.*)|*.*";
        // Blanks are dropped before the comparison with "-1", so the marker is recognized with
        // blanks around it.
        QTest::newRow("filter -1 among blanks") << QByteArray("[%General]\nfilter=\" -1 \"") << "filter"
                                                << "All files (*.*)|*.*";
        // A value that looks like a number is still taken as text; only "-1" has a special
        // meaning.
        QTest::newRow("filter number") << QByteArray("[%General]\nfilter=12") << "filter" << "12";
        QTest::newRow("log file stored") << QByteArray("[log]\nlog%20file=/tmp/x.log") << "log" << "/tmp/x.log";
        QTest::newRow("log file -1") << QByteArray("[log]\nlog%20file=-1") << "log" << "tessarin.log";
        // Another value keeps the [log] section present, so it is the name alone that is missing.
        QTest::newRow("log file missing") << QByteArray("[log]\ncreate=1") << "log" << "tessarin.log";
        QTest::newRow("startup stored") << QByteArray("[hidden]\nstartup%20directory=/srv") << "startup" << "/srv";
        // Falls back to the directory handed to loadFresh.
        QTest::newRow("startup -1") << QByteArray("[hidden]\nstartup%20directory=-1") << "startup" << "/shown";
        QTest::newRow("redirect stored") << QByteArray("[hidden]\nredirect%20directory=/r") << "redirect" << "/r";
        QTest::newRow("redirect binary") << QByteArray("[hidden]\nredirect%20directory=@ByteArray(x)")
                                         << "redirect" << "(binary data)";
        QTest::newRow("shedule kept") << QByteArray("[hidden]\nshedule%20directory=/s") << "shedule" << "/s";
        QTest::newRow("macro kept") << QByteArray("[hidden]\nmacro%20directory=/m") << "macro" << "/m";
        // clang-format on
    }
    void textOptionsAndTheirFallbacks()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The rows leave out the newline at the end, so it is added here to finish the last line.
        restartWith(ini + '\n');
        loadFresh();
        // Built after loadFresh, because the map copies the field values as they are at this
        // point.
        const QMap<QString, QString> fields{
            {QStringLiteral("ext"), m_options.Repl.backupExtension},
            {QStringLiteral("location"), m_options.Repl.backupLocation},
            {QStringLiteral("filter"), m_options.filter},
            {QStringLiteral("log"), m_options.Log.logFile},
            {QStringLiteral("startup"), m_options.Hidden.startupDirectory},
            {QStringLiteral("redirect"), m_options.Hidden.redirectDirectory},
            {QStringLiteral("shedule"), m_options.Hidden.sheduleDirectory},
            {QStringLiteral("macro"), m_options.Hidden.macroDirectory},
        };
        // An unknown label would make value() return an empty string and lead to a puzzling
        // comparison, so the label is checked first.
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    void viewerAndItsDirectoryFallBackTogether_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("viewerDirectory");
        QTest::addColumn<QString>("viewer");
        const QString opener = PlatformFacts::Current().openerDirectory;
        const QString name = PlatformFacts::Current().openerName;
        // clang-format off
        QTest::newRow("both stored") << QByteArray("viewer=ed\nviewer%20directory=/bin/") << "/bin/" << "ed";
        // A viewer without its directory cannot be used as a pair, so the platform's opener
        // replaces both, and "ed" is dropped as well.
        QTest::newRow("viewer only") << QByteArray("viewer=ed") << opener << name;
        QTest::newRow("directory only") << QByteArray("viewer%20directory=/bin/") << opener << name;
        QTest::newRow("directory -1") << QByteArray("viewer=ed\nviewer%20directory=-1") << opener << name;
        // An empty viewer counts as stored. What triggers the fallback is a missing value or, for
        // the directory, "-1".
        QTest::newRow("empty viewer kept") << QByteArray("viewer=\nviewer%20directory=/bin/") << "/bin/" << "";
        // clang-format on
    }
    void viewerAndItsDirectoryFallBackTogether()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, viewerDirectory);
        QFETCH(QString, viewer);
        // The rows hold bare lines; the section header they share goes in front here.
        restartWith("[hidden]\n" + ini + '\n');
        loadFresh();
        QCOMPARE(m_options.Hidden.viewerDirectory, viewerDirectory);
        QCOMPARE(m_options.Hidden.viewer, viewer);
    }

    void openDialogsStartInRememberedDirectoriesThatExist()
    {
        QTemporaryDir containers;
        QVERIFY(containers.isValid());
        // One remembered folder exists and the other does not, so a single load shows both
        // outcomes.
        restartWith("[hidden]\ncontainer%20directory=" + containers.path().toUtf8()
                    + "\ntree%20directory=/no/such/folder\n");
        const TOptionsLoadResult result = loadFresh();
        QCOMPARE(result.containerOpenDirectory, containers.path());
        QVERIFY(result.treeOpenDirectory.isEmpty());
        // The record keeps the stored text although the folder is gone. Only the start directory
        // for the dialog is left empty, so a later save still has the old value to write.
        QCOMPARE(m_options.Hidden.treeDirectory, QStringLiteral("/no/such/folder"));
    }

    void hiddenIntegers()
    {
        restartWith("[hidden]\nrform-height=300\nrform-top=abc\nFFProp.Left=-20\n");
        QCOMPARE(ReadHiddenInt(QStringLiteral("rform-height")), 300);
        // Text that is no number reads as -1, the same as a missing name in the next check.
        QCOMPARE(ReadHiddenInt(QStringLiteral("rform-top")), -1);
        QCOMPARE(ReadHiddenInt(QStringLiteral("rform-width")), -1);
        // Other negative numbers are real values, as a window may lie partly off the screen.
        QCOMPARE(ReadHiddenInt(QStringLiteral("FFProp.Left")), -20);
        QCOMPARE(ReadOptionValue(QStringLiteral("hidden"), QStringLiteral("rform-height")), QVariant(300));
        WriteHiddenInt(QStringLiteral("FFProp.Top"), 45);
        WriteOption(QStringLiteral("hidden"), QStringLiteral("rform-left"), 12);
        const auto disk = m_settings->valuesOnDisk(kOrg, kApp);
        // Numbers come back from the file as text, hence the strings in these comparisons.
        QCOMPARE(disk.value(QStringLiteral("hidden/FFProp.Top")), QVariant(QStringLiteral("45")));
        QCOMPARE(disk.value(QStringLiteral("hidden/rform-left")), QVariant(QStringLiteral("12")));
        // Writing single values leaves the others in the section as they were.
        QCOMPARE(disk.value(QStringLiteral("hidden/rform-height")), QVariant(QStringLiteral("300")));
    }

    void firstGenerationSettingsMoveToTheCurrentKey()
    {
        // The first generation kept its values in one flat section with some names written
        // differently, such as "ViewerDirectory" for today's "viewer directory".
        QVERIFY(m_settings->writeFile(kOldOrg, kApp,
                                      "[1.x]\n"
                                      "ViewerDirectory=/opt/view/\nViewer=viewit\n"
                                      "last%20directory=0\nwarn%20if%20binary=0\nshow%20glyphs=0\n"
                                      "backup%20extension=old\nwidth=640\nstartup%20directory=/old/start\n"
                                      "case%20sensitive=1\n"));
        // No separate call starts the migration: LoadOptions moves the old values first and then
        // reads them from their new place.
        loadFresh();

        QCOMPARE(m_options.Hidden.viewerDirectory, QStringLiteral("/opt/view/"));
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("viewit"));
        QCOMPARE(m_options.lastDirectory, false);
        QCOMPARE(m_options.Repl.warnIfBinary, false);
        QCOMPARE(m_options.showGlyphs, false);
        QCOMPARE(m_options.Repl.caseSensitive, true);
        QCOMPARE(m_options.Repl.backupExtension, QStringLiteral("old"));
        QCOMPARE(m_options.Hidden.startupDirectory, QStringLiteral("/old/start"));
        QCOMPARE(ReadMainWindowLayout().width, 640);

        // Under the new names in the current key; the values missing in the
        // old key arrive as -1 and read as missing.
        const auto disk = m_settings->valuesOnDisk(kOrg, kApp);
        QCOMPARE(disk.value(QStringLiteral("hidden/viewer directory")), QVariant(QStringLiteral("/opt/view/")));
        // "last directory" arrives in two places, under hidden and under General; the General copy
        // belongs to the boolean checked above.
        QCOMPARE(disk.value(QStringLiteral("hidden/last directory")), QVariant(QStringLiteral("0")));
        QCOMPARE(disk.value(QStringLiteral("General/last directory")), QVariant(QStringLiteral("0")));
        QCOMPARE(disk.value(QStringLiteral("hidden/height")), QVariant(QStringLiteral("-1")));
        // The copied "-1" for the height reads like a value that was not stored.
        QCOMPARE(ReadMainWindowLayout().height, -1);
        QCOMPARE(disk.size(), 20); // one value per row of the copy table
        // Neither the old section names nor parts of them may show up in the new keys.
        for (const QString& key : disk.keys())
            QVERIFY2(!key.contains(QLatin1String("1.x")) && !key.contains(QLatin1String("generation")),
                     qPrintable(key));
        // The old company's settings are gone, with their folder.
        QCOMPARE(m_settings->files(), QStringList{QStringLiteral("Orbelin Inc./Tessarin-32.conf")});
        // Asks through the registry-style path as well, so the old key must also be gone for code
        // that looks it up that way.
        QVERIFY(!RegKeyExists(QStringLiteral("\\Software\\Quorvane Inc.\\Tessarin-32")));

        // A second start finds nothing more to migrate and the same values.
        const QByteArray after = m_settings->readFile(kOrg, kApp);
        loadFresh();
        // Compares the file byte by byte, so even a rewrite that gave the same values in another
        // form would be noticed.
        QCOMPARE(m_settings->readFile(kOrg, kApp), after);
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("viewit"));
    }

    void secondGenerationSettingsReplaceCurrentOnes()
    {
        // Here the section of a value is part of the key: the backslash separates groups, so
        // "log\create" lies in a group "log" inside the old section and moves to [log] as
        // "create".
        QVERIFY(m_settings->writeFile(kOldOrg, kApp,
                                      "[second%20generation]\n"
                                      "log\\create=1\nlog\\log%20file=old.log\nhidden\\viewer=v2\n"
                                      "hidden\\viewer%20directory=/v2/\ngeneral\\shift%20out=1\n"
                                      "[leftover]\nx=1\n"));
        // A current file with one value that the old key also has and one that it lacks, to show
        // which side wins.
        QVERIFY(m_settings->writeFile(kOrg, kApp, "[log]\nlog%20file=current.log\nappend=0\n"));
        loadFresh();
        QCOMPARE(m_options.Log.create, true);
        // The old "old.log" replaces "current.log".
        QCOMPARE(m_options.Log.logFile, QStringLiteral("old.log"));
        QCOMPARE(m_options.Log.append, false); // current values not in the old key stay
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("v2"));
        QCOMPARE(m_options.shiftOut, true);
        // The unrelated [leftover] section does not keep the old file alive.
        QCOMPARE(m_settings->files(), QStringList{QStringLiteral("Orbelin Inc./Tessarin-32.conf")});
    }

    void bothGenerationsMigrateInTurn()
    {
        QVERIFY(m_settings->writeFile(kOldOrg, kApp,
                                      "[1.x]\nViewer=first\nViewerDirectory=/1/\n"
                                      "[second%20generation]\nhidden\\viewer=second\nlog\\create=1\n"));
        loadFresh();
        // Both generations hold a viewer and the first one wins, together with its directory. The
        // log value, present in the second alone, arrives too.
        QCOMPARE(m_options.Hidden.viewer, QStringLiteral("first"));
        QCOMPARE(m_options.Hidden.viewerDirectory, QStringLiteral("/1/"));
        QCOMPARE(m_options.Log.create, true);
        QCOMPARE(m_settings->files(), QStringList{QStringLiteral("Orbelin Inc./Tessarin-32.conf")});
    }

    void saveThenLoadRestoresTheRecord()
    {
        TOptions& o = m_options;
        o = TOptions{};
        // Turns each boolean to the opposite of its default. One that was not saved or not loaded
        // would come back as its default and fail.
        for (const BoolOption& option : BoolOptions())
            option.of(o) = !option.defaultValue;
        o.Repl.backupExtension = QStringLiteral("bk");
        o.Repl.backupLocation = QStringLiteral("/var/backups");
        o.filter = QStringLiteral("Text (*.txt, *.log)|*.txt;*.log");
        // Filled by position, and since all eight members are texts the compiler would not notice
        // a swapped pair. Distinct values make a swap visible in the comparison near the end.
        o.Hidden = {QStringLiteral("/redirect"), QStringLiteral("/containers"), QStringLiteral("/trees"),
                    QStringLiteral("/macros"), QStringLiteral("/shedules"), QStringLiteral("viewit"),
                    QStringLiteral("/opt/"), QStringLiteral("/loaded/start")};
        o.Log.logFile = QStringLiteral("/var/log/t.log");
        TMainWindowLayout layout;
        layout.width = 800;
        layout.height = 600;
        // Negative but not -1, so it must survive as a real position.
        layout.left = -4;
        layout.top = 10;
        layout.intermediate = 200;
        layout.windowState = 2;
        layout.dirWidth = 150;
        layout.filWidth = 180;
        // Differs from the "/loaded/start" in the record. The directory given by the window wins,
        // as the check after the reload shows.
        layout.startupDirectory = QStringLiteral("/tree/now");
        const TOptions saved = o;
        SaveOptions(m_options, layout);

        const auto disk = m_settings->valuesOnDisk(kOrg, kApp);
        QStringList expectedKeys = SaveOrder();
        expectedKeys.sort();
        // The keys on the disk come back sorted, so the expected list is sorted too. Equality
        // means that no key is missing and none was added.
        QCOMPARE(disk.keys(), expectedKeys);
        QCOMPARE(disk.value(QStringLiteral("replacements/backup location")),
                 QVariant(QStringLiteral("/var/backups")));

        // Only the bytes of the file cross over into the new store, so nothing remembered in
        // memory can stand in for a value that was not written.
        restartWith(m_settings->readFile(kOrg, kApp));
        // "/elsewhere" would appear as the start-up directory if the stored one were passed over.
        loadFresh(QStringLiteral("/elsewhere"));
        // The cast is needed because "of" takes a record it could change; here it is only read
        // from.
        for (const BoolOption& option : BoolOptions())
            QVERIFY2(option.of(m_options) == option.of(const_cast<TOptions&>(saved)), option.name);
        QCOMPARE(m_options.Repl.backupExtension, saved.Repl.backupExtension);
        QCOMPARE(m_options.Repl.backupLocation, QStringLiteral("[same location as original]"));
        QCOMPARE(m_options.filter, saved.filter);
        QCOMPARE(m_options.Log.logFile, saved.Log.logFile);
        const THiddenOptions& h = m_options.Hidden;
        QCOMPARE((QStringList{h.redirectDirectory, h.containerDirectory, h.treeDirectory, h.macroDirectory,
                              h.sheduleDirectory, h.viewer, h.viewerDirectory, h.startupDirectory}),
                 (QStringList{QStringLiteral("/redirect"), QStringLiteral("/containers"),
                              QStringLiteral("/trees"), QStringLiteral("/macros"), QStringLiteral("/shedules"),
                              QStringLiteral("viewit"), QStringLiteral("/opt/"), QStringLiteral("/tree/now")}));
        // The window layout is not part of TOptions and has its own reader, so it is checked
        // separately.
        const TMainWindowLayout read = ReadMainWindowLayout();
        QCOMPARE((QList<int>{read.width, read.height, read.left, read.top, read.intermediate, read.windowState,
                             read.dirWidth, read.filWidth}),
                 (QList<int>{800, 600, -4, 10, 200, 2, 150, 180}));
        QCOMPARE(read.startupDirectory, QStringLiteral("/tree/now"));
    }

    void saveKeepsLoadedStartupDirectoryWhenTheWindowGivesNone()
    {
        restartWith("[hidden]\nstartup%20directory=/was/here\n");
        loadFresh();
        // A default layout brings no start-up directory, so the save falls back to the one in the
        // record instead of overwriting it.
        SaveOptions(m_options, TMainWindowLayout{});
        QCOMPARE(m_settings->valuesOnDisk(kOrg, kApp).value(QStringLiteral("hidden/startup directory")),
                 QVariant(QStringLiteral("/was/here")));
    }

    // Unsaved directories stay "-1" and read as missing after a restart.
    void unstoredDirectoriesStayMissingAcrossASave()
    {
        loadFresh();
        // Writes the "-1" texts out as they are, so after the restart the names do exist in the
        // file and must still read as missing.
        SaveOptions(m_options, TMainWindowLayout{});
        restartWith(m_settings->readFile(kOrg, kApp));
        loadFresh();
        QCOMPARE(m_options.Hidden.containerDirectory, QStringLiteral("-1"));
        QCOMPARE(ReadMainWindowLayout().width, -1);
    }

    // A settings file that stops growing part-way (a file-size limit) keeps
    // every value written before, each whole, and loses only what did not
    // fit: never a cut-off file.
    void saveThatFailsPartWayLosesOnlyTheRest()
    {
        loadFresh();
        // A long run of one letter, so a value cut short would differ from the whole one.
        m_options.Hidden.redirectDirectory = QString(40, QLatin1Char('r'));
        // A save without a limit comes first and provides the values that the limited save is
        // measured against.
        SaveOptions(m_options, TMainWindowLayout{});
        const auto intended = m_settings->valuesOnDisk(kOrg, kApp);
        QCOMPARE(intended.size(), SaveOrder().size());

        // The second save has to start from an empty store; otherwise values from the first would
        // pass for written ones.
        m_settings = std::make_unique<TempSettings>();
        // Writing past the file-size limit raises SIGXFSZ, which ends the process by default. Once
        // it is ignored, the write fails with an error that the program can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit limit = oldLimit;
        // Lowers only the soft limit to 900 bytes. The hard limit stays, so the process may raise
        // the soft one again afterwards.
        limit.rlim_cur = 900;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        SaveOptions(m_options, TMainWindowLayout{});
        // Restored before the checks that follow, because a failing check returns from the
        // function at once and would leave the limit in force for later tests.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);

        const auto written = m_settings->valuesOnDisk(kOrg, kApp);
        QVERIFY(written.contains(SaveOrder().first()));
        // Proves that the limit was really hit; if everything had fitted, the checks below would
        // show nothing.
        QVERIFY(written.size() < intended.size());
        // Whatever was written must equal the full value, so a shortened text or a changed number
        // fails here.
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(it.value(), intended.value(it.key()));
        // Everything before the first lost value is there.
        const QStringList order = SaveOrder();
        qsizetype firstLost = 0;
        // Stays within the list: fewer values were written than the order has keys, so one of them
        // must be missing.
        while (written.contains(order[firstLost]))
            ++firstLost;
        // The unbroken run from the start has to reach beyond the first ten values, so losing
        // nearly everything does not pass.
        QVERIFY(firstLost > 10);
        // A newline at the end shows that the last line was completed.
        QVERIFY(m_settings->readFile(kOrg, kApp).endsWith('\n'));
    }

    // A settings file that can be neither read nor written (a folder in its
    // place) gives the defaults, and saving does not stop the program.
    void unusableSettingsFileGivesDefaults()
    {
        // mkpath puts a folder where the settings file should be, for both the current and the old
        // organization, so the migration meets the obstacle as well.
        QVERIFY(QDir().mkpath(m_settings->fileOf(kOrg, kApp)));
        QVERIFY(QDir().mkpath(m_settings->fileOf(kOldOrg, kApp)));
        loadFresh();
        for (const BoolOption& option : BoolOptions())
            QVERIFY2(option.of(m_options) == option.defaultValue, option.name);
        QCOMPARE(m_options.Log.logFile, QStringLiteral("tessarin.log"));
        SaveOptions(m_options, TMainWindowLayout{});
        // The folder is still there after the save, so it was not replaced by a file.
        QVERIFY(QFileInfo(m_settings->fileOf(kOrg, kApp)).isDir());
    }

    void garbledSettingsFileGivesDefaultsForWhatItLacks()
    {
        // The text starts with a zero byte, so its length has to be given explicitly; a length
        // found by scanning would be 0. The "- 1" leaves out the terminator that the compiler
        // adds.
        static const char garbled[] = "\x00\xff[[log\n=\n\x01\x02]]\n[log]\ncreate=1\n[\nappend";
        restartWith(QByteArray(garbled, sizeof(garbled) - 1));
        loadFresh();
        QCOMPARE(m_options.Log.create, true);
        // "append" at the end has no value and stands after a broken header, so its default holds,
        // while the intact "create=1" before it is read.
        QCOMPARE(m_options.Log.append, true);
        QCOMPARE(m_options.Repl.backupExtension, QStringLiteral("TSP"));
    }
};

// The options are tested without a window; the main window layout is handled here as plain numbers
// and one directory.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
