#include "cli/ApplyArgs.h"
#include "cli/ApplyReport.h"
#include "cli/Commands.h"
#include "cli/DiffPrinter.h"
#include "cli/EscapedText.h"
#include "cli/Loading.h"
#include "cli/ProgressLine.h"
#include "cli/RunWatcher.h"
#include "cli/Session.h"
#include "cli/TableText.h"

#include "engine/ReplTable.h"
#include "engine/ReplaceOperation.h"
#include "system/FileNames.h"
#include "system/Terminal.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

namespace tess {

namespace {

// The rows given on the command line, in order, into the session's table.
// False when a --rows input was refused (said on stderr).
bool LoadRows(Session& session, const QList<RowSource>& sources)
{
    TReplTable& table = session.work.table;
    int row = 1;
    for (const RowSource& source : sources) {
        if (source.file.isEmpty()) {
            table.SetSource(row, source.source);
            table.Row(row).Target = source.target;
            ++row;
            continue;
        }
        QFile in;
        const bool fromStdin = source.file == QLatin1String("-");
        const bool opened = fromStdin ? in.open(stdin, QIODevice::ReadOnly)
                                      : (in.setFileName(source.file), in.open(QIODevice::ReadOnly));
        if (!opened) {
            std::fprintf(stderr, "tess32: cannot read %s: %s\n", EncodeFileName(source.file).constData(),
                         in.errorString().toLocal8Bit().constData());
            return false;
        }
        const QString error = AddRowsFromText(table, in.readAll(), row);
        if (!error.isEmpty()) {
            const QString name = fromStdin ? QStringLiteral("stdin") : source.file;
            std::fprintf(stderr, "tess32: %s: %s\n", EncodeFileName(name).constData(),
                         error.toLocal8Bit().constData());
            return false;
        }
    }
    return true;
}

bool RowsAskQuestions(const TReplTable& table, const TOptions& options)
{
    if (options.Repl.replacePrompt)
        return true;
    for (int row = 1; row <= table.LastRow(); ++row) {
        if (table.Row(row).Prompt && !table.Row(row).Disabled)
            return true;
    }
    return false;
}

qint64 CountFiles(const TTagTree& tree)
{
    qint64 files = 0;
    auto walk = [&](auto&& self, const TTreeNode* node) -> void {
        for (int row = 0; row < node->ChildCount(); ++row) {
            const TTreeNode* child = node->Child(row);
            files += child->HasData() && child->Kind() == nkFile;
            self(self, child);
        }
    };
    for (int row = 0; row < tree.TopLevelCount(); ++row)
        walk(walk, tree.TopLevel(row));
    return files;
}

void Print(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

bool AnyRowApplies(const TReplTable& table)
{
    for (int row = 1; row <= table.LastRow(); ++row) {
        if (table.IsEnabled(row) && !table.IsRowEmpty(row))
            return true;
    }
    return false;
}

void PrintError(const QByteArray& text)
{
    const QByteArray line = "tess32: " + text + "\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

QByteArray EscapedPath(const QString& path)
{
    return EscapeControlBytes(ShownText(path).toUtf8());
}

// The diff's reader went away (as head does): the run, stopped at a safe
// place, ends the way a program that writes on a closed pipe ends, without
// a word. Unless that signal is ignored; then the failure is told.
void EndAsClosedPipe()
{
    struct sigaction now {};
    if (::sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
        std::fflush(stderr);
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
}

} // namespace

int RunApply(const QStringList& args)
{
    TOptions options = Session::StoredOptions();
    ApplyArgs a;
    if (const std::optional<int> code = ParseApplyArgs(args, options, a))
        return *code;
    // Named files are always taken; collecting a folder passes over what a
    // script never means to rewrite unless told.
    options.skipVersionControl = !a.allFiles;

    Session session(options);
    session.host.yesToAll = a.yes;
    session.InterruptOnSignal();
    // A run that ends before it began still gives its one document.
    const auto stop = [&](int code) {
        if (a.json)
            Print(ApplyJson({}, session.work.table, TOperationState{}, a.preview, session.host.Messages(), code));
        return code;
    };
    if (a.container.isEmpty()) {
        if (!LoadRows(session, a.rows))
            return stop(exFailed);
    } else if (!LoadIntoSession(session, a.container, false)) {
        return stop(exFailed);
    }
    // The rows took stdin: questions are asked on the terminal, or not at all.
    std::ifstream terminal;
    if (std::any_of(a.rows.begin(), a.rows.end(), [](const RowSource& r) { return r.file == QLatin1String("-"); })) {
        terminal.open("/dev/tty");
        session.host.AnswerFrom(terminal.is_open() ? &terminal : nullptr);
        if (!terminal.is_open() && !a.yes && RowsAskQuestions(session.work.table, options)) {
            std::fprintf(stderr, "tess32: the rows come from stdin and there is no terminal to ask the "
                                 "questions on: give --yes or --no-prompt\n");
            return stop(exUsage);
        }
    }
    if (!a.paths.isEmpty()) {
        session.work.tree.ClearTree();
        session.CollectPaths(a.paths, a.masks.isEmpty() ? QStringLiteral("*.*") : a.masks.join(QLatin1Char(';')),
                             a.recurse);
    } else if (!a.treeFile.isEmpty()) {
        if (!LoadIntoSession(session, a.treeFile, true))
            return stop(exFailed);
    }
    if (session.work.flags.interruptRequested)
        return stop(exInterrupted);

    TWorkspace& work = session.work;
    // A diff on the terminal is not to be broken by the progress line.
    const bool diffShown = a.diff && StandardOutputIsTerminal();
    std::unique_ptr<ProgressLine> progress;
    if (!a.quiet && !diffShown && StandardErrorIsTerminal())
        progress = std::make_unique<ProgressLine>(CountFiles(work.tree), ProgressLine::DelayFromEnvironment());
    RunWatcher watcher(work.tree, session.host, std::move(progress));
    const bool anyRowApplies = AnyRowApplies(work.table);
    TReplaceOperation operation(work.OperationOptions(), work.table, work.tree, session.host, work.log, work.flags);
    watcher.Follow(operation.State());
    // The listing goes out file by file: the end of a run of many files
    // does not wait for it.
    const bool listed = !a.json && !a.diff;
    if (listed) {
        // On the terminal of the progress line, a line goes below it.
        const bool sameTerminal = StandardOutputIsTerminal();
        watcher.ListAsTheRunGoes([sameTerminal](const QString& path, qint64 found, qint64 replaced) {
            if (sameTerminal)
                ProgressLine::Clear();
            Print(ListingLine(path, found, replaced));
        });
    }
    std::optional<DiffPrinter> diff;
    if (a.diff) {
        diff.emplace(a.colour == QLatin1String("always") || (a.colour == QLatin1String("auto") && diffShown));
        diff->StopOnFailure(&work.flags.cancelRequested, &work.flags.interruptRequested);
        operation.SetChangeSink(&*diff);
        // A question or a warning comes after the diffs of the files before.
        session.host.beforeSaying = [&diff] { diff->Drain(); };
    }
    const bool valid = operation.RunCommand(a.preview);
    watcher.RunEnded();
    work.log.Close();
    // The diffs are all out before the totals, which follow them.
    int diffError = 0;
    if (diff) {
        diff->Drain();
        diffError = diff->Error();
        session.host.beforeSaying = nullptr;
        diff.reset();
    }
    if (diffError == EPIPE)
        EndAsClosedPipe();
    ProgressLine::Clear();
    const TOperationState& state = operation.State();
    // Files that could not be read, backed up or written fail the run.
    int code = state.failures.empty() ? exOk : exFailed;
    if (work.flags.interruptRequested)
        code = exInterrupted;
    if (diffError != 0)
        code = exFailed;
    if (!valid) {
        code = exFailed;
        // The operation refuses such a table without a word.
        if (!anyRowApplies && !work.tree.IsEmpty())
            PrintError("nothing to do: every row of the table is disabled or empty");
    }
    if (a.json)
        Print(ApplyJson(watcher.Outcomes(a.preview), work.table, state, a.preview, session.host.Messages(), code));
    else if (valid && a.diff)
        std::fputs(TotalsLine(state).constData(), stderr); // stdout holds the diff alone
    else if (valid)
        Print(TotalsLine(state));
    std::fflush(stdout);
    for (const TFileFailure& failure : state.failures)
        PrintError("skipped " + EscapedPath(failure.path) + ": " + EscapeControlBytes(failure.reason.toLocal8Bit()));
    if (diffError != 0)
        PrintError(QByteArray("the diff could not be written, the run was stopped: ") + std::strerror(diffError));
    return code;
}

} // namespace tess
