/*
 * Turns the arguments of the apply command into settings, in one pass from left to right. Options
 * write straight into the caller's TOptions and ApplyArgs as they are met, so a later option
 * overrides an earlier one, while masks and rows pile up in order. Logging and the place of
 * backups are held in locals and settled after the pass. What is left over becomes the container
 * and the paths, and how it is split depends on whether rows were given.
 */
#include "cli/ApplyArgs.h"

#include "cli/Commands.h"
#include "settings/BackupExtension.h"

#include <array>

namespace tess {

namespace {

const QString kCommand = QStringLiteral("apply");

// A flag that is on with --NAME and off with --no-NAME.
struct Switch {
    const char* name;
    bool* value;
};

} // namespace

// An empty result means the caller can go on; a value is the exit code to end with, for help as
// well as for errors. By then options and a may already hold the changes of the arguments read so
// far.
std::optional<int> ParseApplyArgs(const QStringList& args, TOptions& options, ApplyArgs& a)
{
    // Starts from the stored setting, which stands when neither --log nor --no-log is given.
    bool log = options.Log.create;
    bool backupsBeside = false;
    // A script's literal tables keep their meaning whatever the desktop
    // program stored: expressions only when asked for.
    options.Repl.assumeRegexp = false;
    // The size must match the list: a larger one would leave entries with null pointers at the
    // end, a smaller one does not compile.
    const std::array<Switch, 18> switches{{
        {"preview", &a.preview},
        {"recurse", &a.recurse},
        {"sorted", &options.sortedTaggedList},
        {"case-sensitive", &options.Repl.caseSensitive},
        {"whole-words", &options.Repl.wholeWordsOnly},
        {"include-source", &options.Repl.includeSource},
        {"regex", &options.Repl.assumeRegexp},
        {"prompt", &options.Repl.replacePrompt},
        {"yes", &a.yes},
        {"overwrite-backups", &options.Repl.overwriteBackups},
        {"sync-backups", &options.Repl.syncBackups},
        {"keep-times", &options.Repl.preserveDateTime},
        {"attribute-care", &options.Repl.attributeCare},
        {"warn-binary", &options.Repl.warnIfBinary},
        {"all-files", &a.allFiles},
        {"quiet", &a.quiet},
        {"json", &a.json},
        {"diff", &a.diff},
    }};

    bool optionsEnded = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        // A lone dash counts as positional. After the first -- everything does, even a second --.
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            positional.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // --NAME=VALUE stands for --NAME VALUE.
        std::optional<QString> attached;
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so --mask=a=b gives the value a=b. At least one
        // character of name is required: --=x stays whole and ends as an unknown option. Short
        // options are not split.
        if (arg.startsWith(QLatin1String("--")) && equals > 2) {
            attached = arg.mid(equals + 1);
            arg.truncate(equals);
        }
        // Hands out the attached value if there is one, else the next argument, stepping i past it
        // even if it starts with a dash. Resetting attached marks it as used for the check at the
        // end of the loop.
        auto value = [&](QString* out) {
            if (attached) {
                *out = *attached;
                attached.reset();
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };

        QString text;
        bool matched = false;
        for (const Switch& s : switches) {
            const QString name = QLatin1String(s.name);
            if (arg == QLatin1String("--") + name) {
                *s.value = true;
                matched = true;
            } else if (arg == QLatin1String("--no-") + name) {
                *s.value = false;
                matched = true;
            }
        }
        // Empty on purpose: it keeps a matched switch from falling through to the unknown option
        // error.
        if (matched) {
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            PrintUsage(kCommand, false);
            return exOk;
        } else if (arg == QLatin1String("--mask")) {
            if (!value(&text))
                return UsageError(kCommand, QStringLiteral("--mask needs a mask"));
            a.masks.append(text);
        } else if (arg == QLatin1String("--tree")) {
            if (!value(&a.treeFile))
                return UsageError(kCommand, QStringLiteral("--tree needs a file"));
        } else if (arg == QLatin1String("-r") || arg == QLatin1String("--row")) {
            // Both values must be separate arguments, so --row=a is refused. With -r a alone, i is
            // 0 and the size 2, so 0 + 2 >= 2 reports the missing target.
            if (attached || i + 2 >= args.size())
                return UsageError(kCommand, arg + QStringLiteral(" needs a source and a target"));
            RowSource row;
            row.source = args[i + 1].toLocal8Bit();
            row.target = args[i + 2].toLocal8Bit();
            i += 2;
            // Only the source is checked; an empty target is accepted.
            if (row.source.isEmpty())
                return UsageError(kCommand, arg + QStringLiteral(" needs a source that is not empty"));
            a.rows.append(row);
        } else if (arg == QLatin1String("--rows")) {
            RowSource rows;
            if (!value(&rows.file))
                return UsageError(kCommand, QStringLiteral("--rows needs a file, or - for stdin"));
            // Goes into the same list as the single rows, which keeps the order of the command
            // line.
            a.rows.append(rows);
        } else if (arg == QLatin1String("--backup-ext")) {
            if (!value(&text))
                return UsageError(kCommand, QStringLiteral("--backup-ext needs an extension"));
            const std::optional<QString> extension = CleanBackupExtension(text);
            if (!extension)
                return UsageError(kCommand, QStringLiteral("--backup-ext: \"%1\" is not a usable extension "
                                                           "(empty, or holding *, ?, / or a control character)")
                                                .arg(text));
            options.Repl.backupExtension = *extension;
        } else if (arg == QLatin1String("--backup-dir")) {
            if (!value(&options.Repl.backupLocation))
                return UsageError(kCommand, QStringLiteral("--backup-dir needs a folder"));
            // Cancels an earlier --no-backup-dir, so the last of the two wins.
            backupsBeside = false;
        } else if (arg == QLatin1String("--no-backup-dir")) {
            backupsBeside = true;
        } else if (arg == QLatin1String("--backups")) {
            if (!value(&text))
                return UsageError(kCommand, QStringLiteral("--backups needs modified, always or never"));
            if (text == QLatin1String("modified")) {
                options.Repl.createBackups = true;
                options.Repl.alwaysCreateBackups = false;
            } else if (text == QLatin1String("always")) {
                options.Repl.alwaysCreateBackups = true;
            } else if (text == QLatin1String("never")) {
                options.Repl.createBackups = false;
                options.Repl.alwaysCreateBackups = false;
            } else {
                return UsageError(kCommand, QStringLiteral("--backups takes modified, always or never"));
            }
        } else if (arg == QLatin1String("--color")) {
            if (!value(&a.colour) || !QStringList{QStringLiteral("never"), QStringLiteral("always"), QStringLiteral("auto")}.contains(a.colour))
                return UsageError(kCommand, QStringLiteral("--color takes never, always or auto"));
        } else if (arg == QLatin1String("--log")) {
            if (!value(&options.Log.logFile))
                return UsageError(kCommand, QStringLiteral("--log needs a file"));
            log = true;
        } else if (arg == QLatin1String("--no-log")) {
            log = false;
        } else {
            // Quotes args[i], not arg, which may have lost its attached value.
            return UsageError(kCommand, QStringLiteral("unknown option ") + args[i]);
        }
        // Still set here means that no branch took the value, as with --quiet=1.
        if (attached)
            return UsageError(kCommand, arg + QStringLiteral(" takes no value"));
    }
    if (a.diff && a.json)
        return UsageError(kCommand, QStringLiteral("--diff and --json cannot go together"));
    options.Log.create = log;
    if (backupsBeside)
        options.Repl.backupLocation = QLatin1String(kSameLocationAsOriginal);

    // With rows on the command line no container is expected: t.rpl src gives the container t.rpl
    // and the path src, but -r a b src gives only the path src.
    if (a.rows.isEmpty()) {
        if (positional.isEmpty())
            return UsageError(kCommand, QStringLiteral("CONTAINER is missing"));
        a.container = positional.takeFirst();
    }
    a.paths = positional;
    return std::nullopt;
}

} // namespace tess
