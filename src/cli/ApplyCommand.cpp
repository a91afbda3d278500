#include "cli/Commands.h"
#include "cli/Loading.h"
#include "cli/Session.h"

#include "engine/ReplaceOperation.h"

#include <QFile>

#include <cstdio>

namespace tess {

namespace {

// The options given on the command line, over those of the settings store.
struct ApplyArgs {
    bool preview = false;
    QStringList masks;
    bool recurse = true;
    QString treeFile;
    QString container;
    QStringList paths;
};

void PrintFileLines(const TTagTree& tree)
{
    QByteArray out;
    // The complete path of each node, grown and cut back on the way down
    // (as the tree joins it) rather than gathered upwards per file.
    QString path;
    auto walk = [&](auto&& self, const TTreeNode* node) -> void {
        const qsizetype length = path.size();
        for (int row = 0; row < node->ChildCount(); ++row) {
            const TTreeNode* child = node->Child(row);
            path.truncate(length);
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
            path += child->Name();
            if (child->HasData() && child->Kind() == nkFile && child->FoundCount() > 0) {
                out += QFile::encodeName(path) + ": " + QByteArray::number(child->FoundCount()) + " found, "
                       + QByteArray::number(child->ReplacedCount()) + " replaced\n";
            }
            if (child->ChildCount() > 0)
                self(self, child);
        }
        path.truncate(length);
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row) {
        path = tree.TopLevel(row)->Name();
        walk(walk, tree.TopLevel(row));
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

} // namespace

int RunApply(const QStringList& args)
{
    const QString command = QStringLiteral("apply");
    TOptions options = Session::StoredOptions();
    ApplyArgs a;
    bool yes = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString text;
        if (arg == QLatin1String("--help")) {
            PrintUsage(command, false);
            return exOk;
        } else if (arg == QLatin1String("--preview")) {
            a.preview = true;
        } else if (arg == QLatin1String("--mask")) {
            if (!value(&text))
                return UsageError(command, QStringLiteral("--mask needs a mask"));
            a.masks.append(text);
        } else if (arg == QLatin1String("--no-recurse")) {
            a.recurse = false;
        } else if (arg == QLatin1String("--sorted")) {
            options.sortedTaggedList = true;
        } else if (arg == QLatin1String("--tree")) {
            if (!value(&a.treeFile))
                return UsageError(command, QStringLiteral("--tree needs a file"));
        } else if (arg == QLatin1String("--case-sensitive")) {
            options.Repl.caseSensitive = true;
        } else if (arg == QLatin1String("--whole-words")) {
            options.Repl.wholeWordsOnly = true;
        } else if (arg == QLatin1String("--include-source")) {
            options.Repl.includeSource = true;
        } else if (arg == QLatin1String("--prompt")) {
            options.Repl.replacePrompt = true;
        } else if (arg == QLatin1String("--yes")) {
            yes = true;
        } else if (arg == QLatin1String("--backup-ext")) {
            if (!value(&options.Repl.backupExtension))
                return UsageError(command, QStringLiteral("--backup-ext needs an extension"));
        } else if (arg == QLatin1String("--backup-dir")) {
            if (!value(&options.Repl.backupLocation))
                return UsageError(command, QStringLiteral("--backup-dir needs a folder"));
        } else if (arg == QLatin1String("--no-overwrite-backups")) {
            options.Repl.overwriteBackups = false;
        } else if (arg == QLatin1String("--backups")) {
            if (!value(&text))
                return UsageError(command, QStringLiteral("--backups needs modified, always or never"));
            if (text == QLatin1String("modified")) {
                options.Repl.createBackups = true;
                options.Repl.alwaysCreateBackups = false;
            } else if (text == QLatin1String("always")) {
                options.Repl.alwaysCreateBackups = true;
            } else if (text == QLatin1String("never")) {
                options.Repl.createBackups = false;
                options.Repl.alwaysCreateBackups = false;
            } else {
                return UsageError(command, QStringLiteral("--backups takes modified, always or never"));
            }
        } else if (arg == QLatin1String("--attribute-care")) {
            options.Repl.attributeCare = true;
        } else if (arg == QLatin1String("--log")) {
            if (!value(&options.Log.logFile))
                return UsageError(command, QStringLiteral("--log needs a file"));
            options.Log.create = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return UsageError(command, QStringLiteral("unknown option ") + arg);
        } else if (a.container.isEmpty()) {
            a.container = arg;
        } else {
            a.paths.append(arg);
        }
    }
    if (a.container.isEmpty())
        return UsageError(command, QStringLiteral("CONTAINER is missing"));

    Session session(options);
    session.host.yesToAll = yes;
    session.InterruptOnSignal();
    if (!LoadIntoSession(session, a.container, false))
        return exFailed;
    if (!a.paths.isEmpty()) {
        session.work.tree.ClearTree();
        session.CollectPaths(a.paths, a.masks.isEmpty() ? QStringLiteral("*.*") : a.masks.join(QLatin1Char(';')),
                             a.recurse);
    } else if (!a.treeFile.isEmpty()) {
        if (!LoadIntoSession(session, a.treeFile, true))
            return exFailed;
    }
    if (session.work.flags.interruptRequested)
        return exInterrupted;

    TWorkspace& work = session.work;
    TReplaceOperation operation(work.OperationOptions(), work.table, work.tree, session.host, work.log, work.flags);
    const bool valid = operation.RunCommand(a.preview);
    session.work.log.Close();
    if (!valid)
        return exFailed;
    PrintFileLines(session.work.tree);
    const TOperationState& state = operation.State();
    std::printf("Total of %d occurrence(s) found, %d string(s) replaced.\n", state.totalFound,
                state.totalReplaced);
    if (session.work.flags.interruptRequested)
        return exInterrupted;
    return state.failedFiles > 0 ? exFailed : exOk;
}

} // namespace tess
