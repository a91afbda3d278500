#pragma once

#include "log/LogOptions.h"

#include <QDir>
#include <QString>
#include <QVariant>

namespace tess {

// Replacement and backup options, section "replacements".
struct TReplOptions {
    bool assumeRegexp = false, caseSensitive = false, replacePrompt = false, overwriteBackups = false,
         includeSource = false, attributeCare = false, warnIfBinary = false, wholeWordsOnly = false,
         createBackups = false, alwaysCreateBackups = false;
    // Each backup reaches the disk before its file is written: safe from a
    // power cut too, at the cost of a disk flush per file.
    bool syncBackups = false;
    // A written file keeps the access and modification times it had.
    bool preserveDateTime = false;
    QString backupExtension, backupLocation;
};

// Directories and files remembered from one run to the next, section "hidden".
// A text that was never stored is "-1".
struct THiddenOptions {
    QString redirectDirectory, containerDirectory, treeDirectory, macroDirectory,
        sheduleDirectory, viewer, viewerDirectory, startupDirectory;
};

struct TOptions {
    TReplOptions Repl;
    bool defaultViewerOnly = false, showGlyphs = false, lastDirectory = false, showTaggedGlyphs = false,
         permanentResponse = false, parallelDragDrop = false, promptOnQuit = false,
         sortedTaggedList = false, shiftOut = false, showIntro = false, rememberDirs = false;
    // Collecting a folder passes over version-control stores (.git, ...) and
    // the backups of earlier runs; off by default, so a drop tags everything.
    bool skipVersionControl = false;
    THiddenOptions Hidden;
    TLogOptions Log;
    QString filter; // the file flags filter list, "All files (*.*)|*.*" by default
};

// The key that holds the four sections.
inline constexpr char kOptionsKey[] = "\\Software\\Orbelin Inc.\\Tessarin-32";
// The marker of backups made beside the files they back up.
inline constexpr char kSameLocationAsOriginal[] = "[same location as original]";
inline constexpr char kDefaultFilter[] = "All files (*.*)|*.*";

// Section names: "replacements", "general", "hidden", "log".
// The stored value (an int or a QString); the int -1 when missing.
QVariant ReadOptionValue(const QString& section, const QString& name);
// A stored boolean: with default true only a stored 0 gives false; with
// default false only a stored 1 gives true; anything else gives the default.
bool ReadOptionBool(const QString& section, const QString& name, bool defaultValue);
// Writes an int, a bool (0/1) or a text; failures are ignored.
void WriteOption(const QString& section, const QString& name, const QVariant& value); // failures ignored

// A geometry value of section "hidden" ("rform-height", "FFProp.Left", ...):
// the stored integer, or -1 when it is missing or not an integer.
int ReadHiddenInt(const QString& name);
void WriteHiddenInt(const QString& name, int value);

// What the main window keeps in section "hidden" besides the options. Every
// number is -1 when not known (nothing stored yet).
struct TMainWindowLayout {
    int width = -1, height = -1, left = -1, top = -1;
    int intermediate = -1;    // height of the lower pane
    int windowState = -1;     // 0 normal, 1 minimised, 2 maximised
    int dirWidth = -1;        // width of the shell folder tree
    int filWidth = -1;        // width of the file list pane
    QString startupDirectory; // the folder tree's current directory (written at quit)
};

// The stored main window layout (numbers -1 when missing; startupDirectory is
// the stored "startup directory" text, "-1" when missing).
TMainWindowLayout ReadMainWindowLayout();

// What a load found besides the record: the initial directories of the open
// dialogs, empty when the remembered directory does not exist.
struct TOptionsLoadResult {
    QString containerOpenDirectory; // container open dialogs
    QString treeOpenDirectory;      // selection tree open dialog
};

// Migrates settings of earlier versions, then fills options with the stored
// values and their defaults. shownDirectory is the directory the shell folder
// tree shows now: the startup directory when none is stored.
TOptionsLoadResult LoadOptions(TOptions& options, const QString& shownDirectory = QDir::homePath());

// Fills options as LoadOptions does, without migrating anything: the store
// is only read.
TOptionsLoadResult ReadOptions(TOptions& options, const QString& shownDirectory = QDir::homePath());

// Writes the options and the main window's layout; every failure is ignored,
// a value that cannot be written is lost.
void SaveOptions(const TOptions& options, const TMainWindowLayout& layout);

} // namespace tess
