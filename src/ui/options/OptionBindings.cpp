/*
 * Holds the table that ties each check box of the options dialog to its caption, page, option and
 * reset value. The page builders walk it to create the boxes, and the dialog walks it again to
 * load them from the options, to write them back on OK and to reset them. A new row is therefore
 * enough for a plain check box; boxes that depend on others are also named in the dialog's code.
 * The dialog finds a box by its name, so a rename here has to be made there too.
 */
#include "ui/options/OptionBindings.h"

#include "settings/Options.h"

namespace tess {

namespace {

using P = TOptionsPage;

// A lambda without captures converts to the plain function pointer in TCheckBinding. It returns a
// reference to the member, so one accessor serves for reading and writing:
// OPTION(Repl.wholeWordsOnly) gives the very bool that OK assigns to.
#define OPTION(path) [](TOptions& o) -> bool& { return o.path; }

} // namespace

// The order of the rows is the order on the page, and the Log page also takes boxes by position:
// its first three rows must stay "xoCreateLog", "xoLogAppend" and "xoLogEdit". A row with nullptr
// is passed over when options are loaded and stored, and its box is disabled, except "xoLogPaths",
// which the dialog keeps opposite to "xoLogDirectories". A disabled box is also left out of the
// reset loop, so its last value has no effect there.
const QList<TCheckBinding>& CheckBindings()
{
    // Two resets differ from the first start's defaults on purpose: "Warn if
    // Binary" and "Restart With Current Directory" reset to unchecked.
    static const QList<TCheckBinding> bindings = {
        {"xoCaseSensitive", "&Case Sensitive", P::Replacements, OPTION(Repl.caseSensitive), false},
        {"xoWholeWordsOnly", "Whole Words &Only", P::Replacements, OPTION(Repl.wholeWordsOnly), false},
        {"xoIncludeSource", "Include &Source for Interline", P::Replacements, OPTION(Repl.includeSource), false},
        {"xoCopyRedirect", "Al&ways Copy Redirected", P::Replacements, nullptr, false},
        {"xoRegExp", "Assume &RegExp", P::Replacements, OPTION(Repl.assumeRegexp), false},
        {"xoPromptReplace", "&Prompt on Replace", P::Replacements, OPTION(Repl.replacePrompt), false},
        {"xoWarnBinary", "&Warn if Binary", P::Replacements, OPTION(Repl.warnIfBinary), false},
        {"xoAttributeCare", "Warn &if Attribute Protected", P::Replacements, OPTION(Repl.attributeCare), false},
        {"xoNoErrors", "I&gnore Errors when Unattended", P::Replacements, nullptr, false},
        {"xoPreserveDateTime", "Preserve File &Date && Time", P::Replacements, OPTION(Repl.preserveDateTime), false},

        {"xoOverwriteBack", "Overwrite &Backups", P::Backups, OPTION(Repl.overwriteBackups), true},
        {"xoAlwaysCreateBackups", "&Always Create Backups", P::Backups, OPTION(Repl.alwaysCreateBackups), false},
        // Reset with the Replacements page, as it always was.
        {"xoCreateBackups", "Backup &Modified Files", P::Backups, OPTION(Repl.createBackups), true},
        {"xoSyncBackups", "&Sync Each Backup to Disk Before Writing", P::Backups, OPTION(Repl.syncBackups), false},

        {"xoDefViewer", "Use Default Viewer &Only", P::Interface, OPTION(defaultViewerOnly), false},
        {"xoShowFileGlyphs", "Show &File Glyphs", P::Interface, OPTION(showGlyphs), true},
        {"xoShowTaggedGlyphs", "Show &Tagged Files Glyphs", P::Interface, OPTION(showTaggedGlyphs), true},
        {"xoSaveCurrentDir", "&Restart With Current Directory", P::Interface, OPTION(lastDirectory), false},
        {"xoPermanentResponse", "&Permanent Response", P::Interface, OPTION(permanentResponse), false},
        {"xoSAutoLoad", "A&utoactivate RurodUZ", P::Interface, nullptr, false},
        {"xoEmptyActivate", "Do Activate &Empty RurodUZ", P::Interface, nullptr, false},
        {"xoRememberDirs", "Re&member Directories", P::Interface, OPTION(rememberDirs), true},
        {"xoParallelDrop", "Para&llel Drag && Drop", P::Interface, OPTION(parallelDragDrop), false},
        {"xoSortedTaggedList", "Sorted Tagged Files &List", P::Interface, OPTION(sortedTaggedList), false},
        {"xoPromptGrid", "Pro&mpt on Quit", P::Interface, OPTION(promptOnQuit), true},
        {"xoShiftOut", "Allow out o&f Screen", P::Interface, OPTION(shiftOut), false},
        {"xoShowIntro", "Show I&ntro Window", P::Interface, OPTION(showIntro), true},
        {"xoSkipVersionControl", "Skip &Version-Control Folders and Backups", P::Interface,
         OPTION(skipVersionControl), false},

        {"xoCreateLog", "&Create Log", P::Log, OPTION(Log.create), false},
        {"xoLogAppend", "&Append to Log", P::Log, OPTION(Log.append), true},
        {"xoLogEdit", "&Edit After Operation", P::Log, OPTION(Log.edit), false},
        {"xoLogHeader", "&General Job Info Header", P::Log, OPTION(Log.header), true},
        {"xoLogModified", "&Modified Files", P::Log, OPTION(Log.modified), true},
        {"xoLogUntouched", "&Untouched Files", P::Log, OPTION(Log.untouched), true},
        {"xoLogFileSize", "&File Size (before && after)", P::Log, OPTION(Log.fileSize), true},
        {"xoLogTimings", "Operations &Time", P::Log, OPTION(Log.timings), true},
        {"xoLogDirectories", "&Parsed Directories", P::Log, OPTION(Log.directories), true},
        // Shows the opposite of "directories" and writes nothing back.
        {"xoLogPaths", "F&ull File Paths", P::Log, nullptr, false},
        {"xoLogEverything", "Log &Everything", P::Log, OPTION(Log.everything), true},
        {"xoLogBatch", "&Batch Mode Processing", P::Log, nullptr, false},
        {"xoLogShed", "&Schedule && RurodUZ", P::Log, nullptr, false},
        {"xoLogDropDetail", "Detailed Drag && Dro&p", P::Log, OPTION(Log.dropDetail), false},
        {"xoLogInterface", "&Interface Jobs", P::Log, OPTION(Log.interfaceEvents), false},
        {"xoLogMacroDetail", "&Detail Macro Operations", P::Log, nullptr, false},
    };
    // The list is built on the first call and lives until the program ends, so the reference can
    // be kept.
    return bindings;
}

} // namespace tess
