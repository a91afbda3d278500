/*
 * Loads and saves the program's options as named values, grouped in sections below kOptionsKey.
 * LoadOptions first carries old settings over to that key and then calls ReadOptions, which fills
 * a TOptions and puts a default in place of many missing values. SaveOptions writes the options
 * back together with the main window's layout, which ReadMainWindowLayout reads on its own. A
 * missing value arrives as the number -1, and the reading helpers are built around that. Reading
 * and writing meet only through the section and value names, so both sides must spell them alike.
 */
#include "settings/Options.h"

#include "settings/Registry.h"
#include "system/PlatformFacts.h"

#include <QFileInfo>

namespace tess {

namespace {

// The text form of the -1 that stands for a missing value. A stored text "-1" is taken for missing
// as well wherever this is compared.
const QString kMissingText = QStringLiteral("-1");

// Gives the key without a closing backslash: "log" becomes kOptionsKey, a backslash and "log".
// Reading uses it as it is, while WriteOption appends the backslash.
QString SectionKey(const QString& section)
{
    return QLatin1String(kOptionsKey) + QLatin1Char('\\') + section;
}

// A stored value read as a text: numbers give their digits, so a missing
// value gives "-1".
QString ReadOptionText(const QString& section, const QString& name)
{
    const QVariant value = ReadOptionValue(section, name);
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    return value.toString();
}

// The fallback replaces a missing value only. A stored empty text is returned empty, so callers
// that want a default for that too must test for it themselves, as ReadOptions does for the backup
// extension and the filter.
QString ReadOptionTextOr(const QString& section, const QString& name, const QString& fallback)
{
    const QString text = ReadOptionText(section, name);
    return text == kMissingText ? fallback : text;
}

// Without the test for the missing text, a folder named "-1" in the working directory would pass
// for a stored choice.
bool IsExistingDirectory(const QString& path)
{
    return path != kMissingText && !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

// Hands on the raw value with its type, which the callers test: a number and a text under the same
// name are treated differently.
QVariant ReadOptionValue(const QString& section, const QString& name)
{
    return RegReadValue(SectionKey(section), name);
}

// Reads a flag so that a missing value needs no test of its own; the default decides how numbers
// other than 0 and 1 are understood.
bool ReadOptionBool(const QString& section, const QString& name, bool defaultValue)
{
    const QVariant value = ReadOptionValue(section, name);
    // A text cannot be compared with a number: the default stands.
    if (value.typeId() != QMetaType::Int)
        return defaultValue;
    // The missing value -1 falls on the side of the default: with true, -1 != 0 gives true; with
    // false, -1 == 1 gives false. A stored 2 likewise follows the default, while 0 and 1 mean
    // false and true in both cases.
    const int number = value.toInt();
    return defaultValue ? number != 0 : number == 1;
}

// Every write in this source goes through here, so the key is built from the same SectionKey that
// the reading side uses.
void WriteOption(const QString& section, const QString& name, const QVariant& value)
{
    RegWriteValue(SectionKey(section) + QLatin1Char('\\'), name, value);
}

// Returns -1 for a missing value and for one stored as a text. A stored -1 therefore cannot be
// told from no value at all.
int ReadHiddenInt(const QString& name)
{
    const QVariant value = ReadOptionValue(QStringLiteral("hidden"), name);
    return value.typeId() == QMetaType::Int ? value.toInt() : -1;
}

// Counterpart of ReadHiddenInt: both must name the same section, or a written number would never
// be found again.
void WriteHiddenInt(const QString& name, int value)
{
    WriteOption(QStringLiteral("hidden"), name, value);
}

// Reads the layout apart from the options. Any number not stored yet comes out as -1, so the
// caller has to check for it before using a field as a size or position.
TMainWindowLayout ReadMainWindowLayout()
{
    TMainWindowLayout layout;
    layout.width = ReadHiddenInt(QStringLiteral("width"));
    layout.height = ReadHiddenInt(QStringLiteral("height"));
    layout.left = ReadHiddenInt(QStringLiteral("left"));
    layout.top = ReadHiddenInt(QStringLiteral("top"));
    layout.intermediate = ReadHiddenInt(QStringLiteral("intermediate"));
    layout.windowState = ReadHiddenInt(QStringLiteral("window state"));
    layout.dirWidth = ReadHiddenInt(QStringLiteral("dir width"));
    layout.filWidth = ReadHiddenInt(QStringLiteral("fil width"));
    // No fallback is applied here, unlike in ReadOptions: a missing folder comes out as the text
    // "-1", not as an empty one.
    layout.startupDirectory = ReadOptionText(QStringLiteral("hidden"), QStringLiteral("startup directory"));
    return layout;
}

// Settings of earlier versions: the first generation is copied into the
// second, the second moved under the current key, and the old company's key
// removed. Each step runs only when the one before it stored its result, so
// a settings folder that cannot be written never loses the old values.
static void MigrateOldSettings()
{
    // Both generations lie below this root. Deleting the root therefore takes them along, which is
    // why that step waits for the success of the others.
    const QString oldRoot = QStringLiteral("\\Software\\Quorvane Inc.\\Tessarin-32\\");
    const QString firstGeneration = oldRoot + QStringLiteral("1.x\\");
    const QString secondGeneration = oldRoot + QStringLiteral("second generation\\");

    // One value to carry over: its name in the first generation, then the section and the name it
    // gets in the second.
    struct Copy {
        const char* oldName;
        const char* section;
        const char* newName;
    };
    // The new names and sections are those of the second generation, which is later moved as a
    // whole, so they have to match what the readers ask for: "ViewerDirectory" turns into "viewer
    // directory". The entry "last directory" is listed twice on purpose of the table's form, once
    // for the hidden section and once for general, where ReadOptions reads it as a flag.
    static const Copy kFirstGeneration[] = {
        {"last directory", "hidden", "last directory"},
        {"attribute care", "replacements", "attribute care"},
        {"backup extension", "replacements", "backup extension"},
        {"ViewerDirectory", "hidden", "viewer directory"},
        {"Viewer", "hidden", "viewer"},
        {"default viewer only", "general", "default viewer only"},
        {"show glyphs", "general", "show glyphs"},
        {"show tagged glyphs", "general", "show tagged glyphs"},
        {"overwrite backups", "replacements", "overwrite backups"},
        {"replace prompt", "replacements", "replace prompt"},
        {"case sensitive", "replacements", "case sensitive"},
        {"width", "hidden", "width"},
        {"height", "hidden", "height"},
        {"left", "hidden", "left"},
        {"top", "hidden", "top"},
        {"intermediate", "hidden", "intermediate"},
        {"include source", "replacements", "include source"},
        {"warn if binary", "replacements", "warn if binary"},
        {"startup directory", "hidden", "startup directory"},
        {"last directory", "general", "last directory"},
    };

    // Starts true so that a generation that does not exist counts as done and does not hold up the
    // later steps.
    bool stored = true;
    if (RegKeyExists(firstGeneration)) {
        // The &= evaluates its right side each time, so one failed copy does not stop the rest
        // from being tried, yet it leaves stored false for good.
        for (const Copy& copy : kFirstGeneration) {
            // A value missing in the old key arrives as -1, read as missing.
            stored &= RegCopyValue(firstGeneration, QLatin1String(copy.oldName),
                                   QLatin1String(copy.newName),
                                   secondGeneration + QLatin1String(copy.section) + QLatin1Char('\\'));
        }
        // After a failed copy the first generation stays where it is, and the next LoadOptions
        // finds it and tries again.
        if (stored)
            RegDeleteTree(firstGeneration);
    }
    // Picks up a second generation left by an earlier version as well as the one just filled by
    // the loop. When there is none, stored keeps its value.
    if (stored && RegKeyExists(secondGeneration))
        stored = RegMoveKey(secondGeneration, QLatin1String(kOptionsKey));
    // Also reached when neither generation exists, so an ordinary start without old settings runs
    // this deletion too.
    if (stored)
        RegDeleteTree(oldRoot);
}

// The migration has to come first, since ReadOptions looks only below the current key and would
// give defaults for values still held under the old one.
TOptionsLoadResult LoadOptions(TOptions& options, const QString& shownDirectory)
{
    MigrateOldSettings();
    return ReadOptions(options, shownDirectory);
}

// Fills the options from the current key without touching the old ones, so it can be called again
// to read afresh. The result carries only the folders for the open dialogs; all else goes into o.
// shownDirectory serves as the startup directory when none is stored.
TOptionsLoadResult ReadOptions(TOptions& o, const QString& shownDirectory)
{
    TOptionsLoadResult result;

    const QString repl = QStringLiteral("replacements");
    // The last argument of each call is what a user without stored settings gets. Changing it also
    // changes how a stored number other than 0 or 1 is read.
    o.Repl.alwaysCreateBackups = ReadOptionBool(repl, QStringLiteral("always create backups"), false);
    o.Repl.createBackups = ReadOptionBool(repl, QStringLiteral("create backups"), true);
    o.Repl.attributeCare = ReadOptionBool(repl, QStringLiteral("attribute care"), false);
    o.Repl.warnIfBinary = ReadOptionBool(repl, QStringLiteral("warn if binary"), true);
    o.Repl.overwriteBackups = ReadOptionBool(repl, QStringLiteral("overwrite backups"), true);
    o.Repl.syncBackups = ReadOptionBool(repl, QStringLiteral("sync backups"), false);
    o.Repl.preserveDateTime = ReadOptionBool(repl, QStringLiteral("preserve date time"), false);
    o.Repl.includeSource = ReadOptionBool(repl, QStringLiteral("include source"), false);
    o.Repl.caseSensitive = ReadOptionBool(repl, QStringLiteral("case sensitive"), false);
    o.Repl.assumeRegexp = ReadOptionBool(repl, QStringLiteral("assume regexp"), false);
    o.Repl.replacePrompt = ReadOptionBool(repl, QStringLiteral("replace prompt"), false);
    o.Repl.wholeWordsOnly = ReadOptionBool(repl, QStringLiteral("whole words only"), false);
    // The stored backup location is never read back: every run starts with
    // backups beside the files they back up.
    o.Repl.backupLocation = QLatin1String(kSameLocationAsOriginal);
    // Read without a fallback because two cases need the default: a missing value and a stored
    // empty text both end up as "TSP".
    o.Repl.backupExtension = ReadOptionText(repl, QStringLiteral("backup extension"));
    if (o.Repl.backupExtension.isEmpty() || o.Repl.backupExtension == kMissingText)
        o.Repl.backupExtension = QStringLiteral("TSP");

    const QString general = QStringLiteral("general");
    // Trimming serves the test alone. A filter of blanks gives the default, but one with blanks
    // around its masks is kept exactly as stored.
    o.filter = ReadOptionText(general, QStringLiteral("filter"));
    const QString trimmedFilter = o.filter.trimmed();
    if (trimmedFilter.isEmpty() || trimmedFilter == kMissingText)
        o.filter = QLatin1String(kDefaultFilter);
    o.showGlyphs = ReadOptionBool(general, QStringLiteral("show glyphs"), true);
    o.showTaggedGlyphs = ReadOptionBool(general, QStringLiteral("show tagged glyphs"), true);
    o.showIntro = ReadOptionBool(general, QStringLiteral("show intro"), true);
    o.defaultViewerOnly = ReadOptionBool(general, QStringLiteral("default viewer only"), false);
    // This flag is the "last directory" of the general section; the value of the same name that
    // the migration puts in the hidden section is not read here.
    o.lastDirectory = ReadOptionBool(general, QStringLiteral("last directory"), true);
    o.permanentResponse = ReadOptionBool(general, QStringLiteral("permanent response"), false);
    o.parallelDragDrop = ReadOptionBool(general, QStringLiteral("parallel drag drop"), false);
    o.promptOnQuit = ReadOptionBool(general, QStringLiteral("prompt on quit"), true);
    o.shiftOut = ReadOptionBool(general, QStringLiteral("shift out"), false);
    o.sortedTaggedList = ReadOptionBool(general, QStringLiteral("sorted tagged list"), false);
    o.rememberDirs = ReadOptionBool(general, QStringLiteral("remember dirs"), true);
    o.skipVersionControl = ReadOptionBool(general, QStringLiteral("skip version control"), false);

    const QString hidden = QStringLiteral("hidden");
    // Both are read raw so that the missing text can still be recognized in the test that follows.
    o.Hidden.viewerDirectory = ReadOptionText(hidden, QStringLiteral("viewer directory"));
    o.Hidden.viewer = ReadOptionText(hidden, QStringLiteral("viewer"));
    // A viewer name is only meaningful with its directory: both fall back together.
    if (o.Hidden.viewerDirectory == kMissingText || o.Hidden.viewer == kMissingText) {
        // Replaces the pair even if one half was stored: a stored directory without a viewer name
        // is dropped, so that it is never combined with the platform's opener name.
        o.Hidden.viewerDirectory = PlatformFacts::Current().openerDirectory;
        o.Hidden.viewer = PlatformFacts::Current().openerName;
    }
    // A missing value gives the folder passed in by the caller; a stored one is taken without
    // checking that it still exists.
    o.Hidden.startupDirectory = ReadOptionTextOr(hidden, QStringLiteral("startup directory"), shownDirectory);
    // This and the four directories after it keep the text "-1" when nothing is stored, so whoever
    // uses them has to treat that as no folder. Saved again as a text, it still reads as missing.
    o.Hidden.redirectDirectory = ReadOptionText(hidden, QStringLiteral("redirect directory"));
    o.Hidden.sheduleDirectory = ReadOptionText(hidden, QStringLiteral("shedule directory"));
    o.Hidden.macroDirectory = ReadOptionText(hidden, QStringLiteral("macro directory"));
    o.Hidden.containerDirectory = ReadOptionText(hidden, QStringLiteral("container directory"));
    o.Hidden.treeDirectory = ReadOptionText(hidden, QStringLiteral("tree directory"));
    // The folder is offered for opening only if it exists now. The option itself keeps the path
    // either way, so a folder that is absent for a while, such as one on an unmounted disk, is not
    // forgotten at the next save.
    if (IsExistingDirectory(o.Hidden.containerDirectory))
        result.containerOpenDirectory = o.Hidden.containerDirectory;
    // Same rule as for the container directory, decided separately: one folder can be offered
    // while the other is not.
    if (IsExistingDirectory(o.Hidden.treeDirectory))
        result.treeOpenDirectory = o.Hidden.treeDirectory;

    const QString log = QStringLiteral("log");
    // Without stored settings no log is asked for, but the choices of its content are mostly on,
    // so turning on this one flag is enough for a detailed log.
    o.Log.create = ReadOptionBool(log, QStringLiteral("create"), false);
    o.Log.append = ReadOptionBool(log, QStringLiteral("append"), true);
    o.Log.edit = ReadOptionBool(log, QStringLiteral("edit"), false);
    o.Log.modified = ReadOptionBool(log, QStringLiteral("modified"), true);
    o.Log.untouched = ReadOptionBool(log, QStringLiteral("untouched"), true);
    o.Log.fileSize = ReadOptionBool(log, QStringLiteral("file size"), true);
    o.Log.header = ReadOptionBool(log, QStringLiteral("header"), true);
    o.Log.timings = ReadOptionBool(log, QStringLiteral("timings"), true);
    o.Log.everything = ReadOptionBool(log, QStringLiteral("everything"), true);
    o.Log.interfaceEvents = ReadOptionBool(log, QStringLiteral("interface"), false);
    o.Log.dropDetail = ReadOptionBool(log, QStringLiteral("drop detail"), false);
    // The default name stands in for a missing value only; an empty name that was stored stays
    // empty.
    o.Log.logFile = ReadOptionTextOr(log, QStringLiteral("log file"), QStringLiteral("tessarin.log"));
    o.Log.directories = ReadOptionBool(log, QStringLiteral("directories"), true);

    return result;
}

// Writes every value that ReadOptions and ReadMainWindowLayout read, whether it changed or not. A
// new option needs a line here and one in ReadOptions with the same section and name; if they
// differ, the option falls back to its default at each load without any message.
void SaveOptions(const TOptions& o, const TMainWindowLayout& layout)
{
    const QString repl = QStringLiteral("replacements");
    WriteOption(repl, QStringLiteral("always create backups"), o.Repl.alwaysCreateBackups);
    WriteOption(repl, QStringLiteral("create backups"), o.Repl.createBackups);
    WriteOption(repl, QStringLiteral("attribute care"), o.Repl.attributeCare);
    WriteOption(repl, QStringLiteral("backup extension"), o.Repl.backupExtension);
    // Stored although ReadOptions does not read it: a location chosen during a run lasts for that
    // run, and the next load sets it back to kSameLocationAsOriginal.
    WriteOption(repl, QStringLiteral("backup location"), o.Repl.backupLocation);
    WriteOption(repl, QStringLiteral("overwrite backups"), o.Repl.overwriteBackups);
    WriteOption(repl, QStringLiteral("sync backups"), o.Repl.syncBackups);
    WriteOption(repl, QStringLiteral("preserve date time"), o.Repl.preserveDateTime);
    WriteOption(repl, QStringLiteral("case sensitive"), o.Repl.caseSensitive);
    WriteOption(repl, QStringLiteral("assume regexp"), o.Repl.assumeRegexp);
    WriteOption(repl, QStringLiteral("include source"), o.Repl.includeSource);
    WriteOption(repl, QStringLiteral("warn if binary"), o.Repl.warnIfBinary);
    WriteOption(repl, QStringLiteral("whole words only"), o.Repl.wholeWordsOnly);
    WriteOption(repl, QStringLiteral("replace prompt"), o.Repl.replacePrompt);

    const QString general = QStringLiteral("general");
    // Defaults filled in while loading are written like chosen values. After the first save the
    // filter is therefore stored, and a later change of kDefaultFilter would not reach this user.
    WriteOption(general, QStringLiteral("filter"), o.filter);
    WriteOption(general, QStringLiteral("default viewer only"), o.defaultViewerOnly);
    WriteOption(general, QStringLiteral("show glyphs"), o.showGlyphs);
    WriteOption(general, QStringLiteral("show tagged glyphs"), o.showTaggedGlyphs);
    WriteOption(general, QStringLiteral("last directory"), o.lastDirectory);
    WriteOption(general, QStringLiteral("permanent response"), o.permanentResponse);
    WriteOption(general, QStringLiteral("parallel drag drop"), o.parallelDragDrop);
    WriteOption(general, QStringLiteral("prompt on quit"), o.promptOnQuit);
    WriteOption(general, QStringLiteral("shift out"), o.shiftOut);
    WriteOption(general, QStringLiteral("sorted tagged list"), o.sortedTaggedList);
    WriteOption(general, QStringLiteral("remember dirs"), o.rememberDirs);
    WriteOption(general, QStringLiteral("skip version control"), o.skipVersionControl);
    WriteOption(general, QStringLiteral("show intro"), o.showIntro);

    const QString hidden = QStringLiteral("hidden");
    // The same goes for the viewer: a pair taken from the platform at load is stored here unless
    // it was changed meanwhile, and from then on it no longer follows the platform's opener.
    WriteOption(hidden, QStringLiteral("viewer directory"), o.Hidden.viewerDirectory);
    WriteOption(hidden, QStringLiteral("viewer"), o.Hidden.viewer);
    // The window's numbers come from layout and not from the options. A field still at -1 is
    // stored as such and reads back as missing.
    WriteOption(hidden, QStringLiteral("width"), layout.width);
    WriteOption(hidden, QStringLiteral("height"), layout.height);
    WriteOption(hidden, QStringLiteral("left"), layout.left);
    WriteOption(hidden, QStringLiteral("top"), layout.top);
    WriteOption(hidden, QStringLiteral("intermediate"), layout.intermediate);
    WriteOption(hidden, QStringLiteral("window state"), layout.windowState);
    // A window that could not tell its folder keeps the one loaded at start.
    WriteOption(hidden, QStringLiteral("startup directory"),
                layout.startupDirectory.isEmpty() ? o.Hidden.startupDirectory : layout.startupDirectory);
    // Along with the window's size and position, these two widths are read back by
    // ReadMainWindowLayout and not by ReadOptions.
    WriteOption(hidden, QStringLiteral("dir width"), layout.dirWidth);
    WriteOption(hidden, QStringLiteral("fil width"), layout.filWidth);
    // These directories are written as they stand, the "-1" of one never chosen included, which
    // keeps it recognizable as missing at the next load.
    WriteOption(hidden, QStringLiteral("redirect directory"), o.Hidden.redirectDirectory);
    WriteOption(hidden, QStringLiteral("shedule directory"), o.Hidden.sheduleDirectory);
    WriteOption(hidden, QStringLiteral("macro directory"), o.Hidden.macroDirectory);
    WriteOption(hidden, QStringLiteral("container directory"), o.Hidden.containerDirectory);
    WriteOption(hidden, QStringLiteral("tree directory"), o.Hidden.treeDirectory);

    const QString log = QStringLiteral("log");
    WriteOption(log, QStringLiteral("create"), o.Log.create);
    WriteOption(log, QStringLiteral("append"), o.Log.append);
    WriteOption(log, QStringLiteral("edit"), o.Log.edit);
    WriteOption(log, QStringLiteral("modified"), o.Log.modified);
    WriteOption(log, QStringLiteral("untouched"), o.Log.untouched);
    WriteOption(log, QStringLiteral("file size"), o.Log.fileSize);
    WriteOption(log, QStringLiteral("directories"), o.Log.directories);
    WriteOption(log, QStringLiteral("header"), o.Log.header);
    WriteOption(log, QStringLiteral("timings"), o.Log.timings);
    WriteOption(log, QStringLiteral("log file"), o.Log.logFile);
    WriteOption(log, QStringLiteral("everything"), o.Log.everything);
    // The stored name is "interface" while the field is interfaceEvents; ReadOptions asks for the
    // same stored name, so renaming the field is harmless but renaming the value loses the
    // setting.
    WriteOption(log, QStringLiteral("interface"), o.Log.interfaceEvents);
    WriteOption(log, QStringLiteral("drop detail"), o.Log.dropDetail);
}

} // namespace tess
