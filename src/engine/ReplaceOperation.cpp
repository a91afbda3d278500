/*
 * Carries out one Go or Preview, from the checks to the closing log entry. RunCommand does it on
 * one thread; PrepareTable, RunPrepared and TidyTable divide the same work between the grid's
 * thread and the running one, and both ways meet in RunOperation. That validates the job, builds a
 * row applier, a file processor on top of it and, for a Go, a journal, then lets WalkNode recurse
 * through the tagged tree and hand over the files. They share m_state for the counts and the
 * pending log line, and m_flags for preview and for stops, which the walk polls between nodes.
 */
#include "engine/ReplaceOperation.h"

#include "engine/FileProcessor.h"
#include "engine/ReadAhead.h"
#include "engine/RegexRows.h"
#include "engine/ReplTable.h"
#include "engine/RowApplier.h"
#include "engine/RunJournal.h"
#include "engine/RunUndo.h"
#include "engine/TaggedFiles.h"
#include "engine/TableView.h"
#include "log/Log.h"
#include "selection/TagTree.h"
#include "system/FileNames.h"
#include "system/Host.h"
#include "system/PathStatus.h"
#include "system/RunFlags.h"
#include "system/SysError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <optional>
#include <exception>

namespace tess {

namespace {

QByteArray YesNo(bool value)
{
    return value ? "Yes" : "No";
}

QByteArray Number(qint64 value)
{
    return QByteArray::number(value);
}

QString ExceptionText(const std::exception* e)
{
    // what() gives bytes, read here in the local 8-bit encoding; a null pointer gives the fixed
    // text instead.
    return e ? QString::fromLocal8Bit(e->what()) : QStringLiteral("unknown exception");
}

} // namespace

// The options are copied into a const member, so a change the caller makes later does not reach a
// run. The table, tree, host, log and flags are held by reference and must outlive this object.
TReplaceOperation::TReplaceOperation(const TOperationOptions& options, TReplTable& table, TTagTree& tree,
                                     Host& host, TLog& log, RunFlags& flags)
    : m_table(table), m_tree(tree), m_host(host), m_log(log), m_flags(flags), m_options(options)
{
}

// Defined here because the header only forward-declares the applier, processor and journal: their
// unique_ptr members need the complete types to delete them.
TReplaceOperation::~TReplaceOperation() = default;

// A false return can mean a refused job or an exception that RunOperation did not handle itself.
bool TReplaceOperation::RunCommand(bool preview)
{
    m_flags.preview = preview;
    try {
        // A cell still being edited holds text the table does not have yet; without the commit the
        // run would work with the old text. A table without a view has no editor to commit.
        if (m_table.View())
            m_table.View()->CommitEditor();
        return RunOperation();
    } catch (const std::exception& e) {
        m_host.ReportException(ExceptionText(&e));
        return false;
    }
}

void TReplaceOperation::PrepareTable(bool preview)
{
    // Nothing sets this back to true: from here on, RunOperation on this object neither removes
    // the empty row nor tidies, and the owner has to call TidyTable after each run.
    m_ownsTable = false;
    m_flags.preview = preview;
    try {
        if (m_table.View())
            m_table.View()->CommitEditor();
        // Done here in place of RunOperation, since ValidateJob refuses a table in which a row
        // with an empty source is left, such as the one kept at the end for typing.
        m_table.RemoveFirstEmptyRow();
    } catch (const std::exception& e) {
        m_host.ReportException(ExceptionText(&e));
    }
}

// Leaves the view alone and takes the preview flag as PrepareTable set it, so PrepareTable has to
// come first.
bool TReplaceOperation::RunPrepared()
{
    try {
        return RunOperation();
    } catch (const std::exception& e) {
        m_host.ReportException(ExceptionText(&e));
        return false;
    }
}

void TReplaceOperation::TidyTable()
{
    m_table.TidyTable();
}

// Checks in order of cost: the tree, then the rows, then the expressions. Row 0 is the header, so
// the rows start at 1. With a header alone, or with every row disabled, the answer is false
// without a message or a log line, as anyApplies stays false.
bool TReplaceOperation::ValidateJob()
{
    if (m_tree.IsEmpty()) {
        m_host.ShowMsg(QStringLiteral("Nothing to do, there are no tagged files."),
                       QStringLiteral("To perform a successful replacement, you must select files you wish "
                                      "to replace strings in."),
                       mkError, mbOK, QString());
        m_log.WriteLine("     error, no selected files.");
        return false;
    }
    bool anyApplies = false;
    for (int row = 1; row <= m_table.LastRow(); ++row) {
        // Looked at before IsEnabled: a disabled row with an empty source refuses the job as well.
        if (m_table.GetSource(row).isEmpty()) {
            m_host.ShowMsg(QStringLiteral("Nothing to do!"),
                           QStringLiteral("The replacements grid is either empty or contains lines with empty "
                                          "source. Please check the replacements grid and try again."),
                           mkError, mbOK, QString());
            m_log.WriteLine("     error, replacements grid invalid or empty.");
            return false;
        }
        anyApplies = anyApplies || (m_table.IsEnabled(row) && !m_table.IsRowEmpty(row));
    }
    // An expression that cannot be used refuses the job before any file is
    // touched: halfway through, the files done would hold some rows' work.
    if (m_options.match.regex && anyApplies) {
        // A trial compilation: the rows are dropped at the end of this block, and only the first
        // error reported matters.
        TRegexRows rows;
        if (const std::optional<TRegexRowError> error = rows.Compile(m_table, m_options.match)) {
            m_host.ShowMsg(QStringLiteral("Row %1 cannot be used as a regular expression.").arg(error->row),
                           QStringLiteral("Regular expression of %1. Correct the row, or turn regular expressions "
                                          "off, and try again. No file has been touched.")
                               .arg(error->Text()),
                           mkError, mbOK, QString());
            m_log.WriteLine("     error, regular expression of " + error->Text().toLocal8Bit() + ".");
            return false;
        }
    }
    // True needs at least one row that is enabled and not empty; disabled rows beside it do no
    // harm.
    return anyApplies;
}

// RunOperation calls this only when the log's header option is on and the job has passed
// validation.
void TReplaceOperation::WriteJobHeader()
{
    const TFileOptions& file = m_options.file;
    const TMatchOptions& match = m_options.match;
    m_log.WriteLine("     replacements: " + Number(m_table.DataRowCount()) + ", interline: "
                    + Number(m_table.CountSplitRows()));
    m_log.WriteLine("     assume regular exp  : " + YesNo(match.regex));
    m_log.WriteLine("     case sensitive      : " + YesNo(match.caseSensitive));
    m_log.WriteLine("     prompt on replace   : " + YesNo(match.prompt));
    m_log.WriteLine("     whole words only    : " + YesNo(match.wholeWords));
    m_log.WriteLine("     overwriting backups : " + YesNo(file.backup.overwrite));
    m_log.WriteLine("     include source      : " + YesNo(match.includeSource));
    m_log.WriteLine("     warn if binary      : " + YesNo(file.warnIfBinary));
    m_log.WriteLine("     backup extension    : ." + file.backup.extension.toLocal8Bit());
    m_log.WriteLine("     backup location     : " + EncodeFileName(file.backup.location));
    m_log.WriteLine("     attribute warning   : " + YesNo(file.attributeCare));
    // The stronger option is tested first: with both on, the log says "always", not "for modified
    // files only". RunHeader chooses in the same order.
    if (file.alwaysCreateBackups)
        m_log.WriteLine("     create backups      : always");
    else if (file.createBackups)
        m_log.WriteLine("     create backups      : for modified files only");
    else
        m_log.WriteLine("     create backups      : never");
    // Left out for a preview, which has nothing to undo.
    if (!m_flags.preview && !BackupsKept())
        m_log.WriteLine("     undo                : impossible, no backups kept");
}

bool TReplaceOperation::BackupsKept() const
{
    return m_options.file.createBackups || m_options.file.alwaysCreateBackups;
}

// Describes the run for the journal, with the time in UTC. The extension is stored as UTF-8 here,
// while the job header in the log uses the local 8-bit encoding.
TRunHeader TReplaceOperation::RunHeader() const
{
    const TMatchOptions& match = m_options.match;
    const TFileOptions& file = m_options.file;
    TRunHeader header;
    header.time = QDateTime::currentDateTimeUtc();
    header.table = m_options.tableName;
    header.backupsKept = BackupsKept();
    header.options = {
        {"rows", Number(m_table.DataRowCount())},
        {"regex", YesNo(match.regex)},
        {"case-sensitive", YesNo(match.caseSensitive)},
        {"whole-words", YesNo(match.wholeWords)},
        {"include-source", YesNo(match.includeSource)},
        {"prompt", YesNo(match.prompt)},
        {"backups", file.alwaysCreateBackups ? "always" : file.createBackups ? "modified" : "never"},
        {"backup-extension", file.backup.extension.toUtf8()},
        {"backup-location", EncodeFileName(file.backup.location)},
        {"overwrite-backups", YesNo(file.backup.overwrite)},
        {"keep-times", YesNo(file.preserveTimes)},
    };
    return header;
}

// The result tells whether validation passed, not whether the run finished: a run that was
// stopped, or that threw after validation, still returns true. A refused job skips the middle part
// but still gets its tidying and its end entry.
bool TReplaceOperation::RunOperation()
{
    bool valid = false;
    m_flags.replacing = true;
    // Cleared before the log opens: a stop asked for while it opens (No to
    // an invalid name, Abort to a failure) holds for this operation.
    m_flags.interruptRequested = false;
    m_flags.cancelRequested = false;
    m_log.Open(m_options.log);
    if (m_options.log.header)
        m_log.WriteEvent("replacements operation started.", m_options.log.header);

    // Remembers whether BeginBusy is still to be matched, so that the handler below calls EndBusy
    // only when it is due.
    bool busy = false;
    try {
        if (m_ownsTable)
            m_table.RemoveFirstEmptyRow();
        // Assigned in place, so the object keeps its address for those that refer to it. It must
        // come before the three option copies below, which it would otherwise wipe, and it also
        // resets the totals that the end entry reads for a refused job.
        m_state = TOperationState{};
        m_processed.clear();
        valid = ValidateJob();
        if (valid && !m_flags.interruptRequested) {
            if (m_options.log.header)
                WriteJobHeader();

            m_host.SetTotalsText(QString(), false);
            m_host.SetGauge(Host::Gauge::Global, 0);
            m_host.SetGauge(Host::Gauge::Local, 0);
            m_host.ShowGauges(true);
            // Copies for this run, as m_options is const and cannot follow answers given on the
            // way.
            m_state.overwriteSnapshot = m_options.file.backup.overwrite;
            m_state.attributePrompt = m_options.file.attributeCare;
            m_state.binaryWarning = m_options.file.warnIfBinary;
            // Made before the processor, which takes a reference to it. It refers to
            // m_state.match, where it counts each file's occurrences.
            m_applier = std::make_unique<TRowApplier>(m_table, m_options.match, m_state.match, m_flags, m_host);
            m_processor = std::make_unique<TFileProcessor>(m_options.file, m_options.log, *m_applier, m_state,
                                                           m_flags, m_host, m_log, m_tree);
            // A preview has no journal: m_runJournal stays null, and the note on missing backups
            // further down is then left out too.
            if (!m_flags.preview) {
                m_runJournal = std::make_unique<TRunJournal>(RunHeader());
                m_processor->SetRunJournal(m_runJournal.get());
            }
            m_processor->SetChangeSink(m_changeSink);
            // The folders the drops could not read: their files are missing.
            for (const TTagTree::SkippedFolder& folder : m_tree.SkippedFolders()) {
                m_log.WriteLine("  skipped " + EncodeFileName(folder.path) + ": unable to read the folder "
                                + QByteArray::number(folder.error) + ":" + SysErrorName(folder.error).toLatin1());
                m_state.NoteFailure(folder.path,
                                    QStringLiteral("unable to read the folder ") + SysErrorText(folder.error));
            }
            m_host.BeginBusy();
            busy = true;
            m_host.ProcessEvents();
            // Events have just been processed, so the walk's first KeepResponsive waits out a full
            // interval.
            m_sinceEvents.Start();

            // The files are read (and scanned, and their backups' copies
            // written) ahead while the one before is worked on. A file to be
            // written comes with its stamp, so that a change after it was
            // read is still seen at its write.
            auto readAhead = std::make_unique<TReadAhead>(
                FilesInWalkOrder(), m_applier->ScannerForFiles(), TReadAheadLimits{}, !m_flags.preview,
                TFileProcessor::BackupCopies(m_options.file));
            m_processor->SetReadAhead(readAhead.get());
            for (int row = 0; row < m_tree.TopLevelCount(); ++row) {
                TTreeNode* top = m_tree.TopLevel(row);
                // Only the children of a node are treated as files, not the top node itself. Its
                // text is the start of every path below and is joined without a separator, so it
                // has to end with one: "/data/" and the child "a.txt" give "/data/a.txt".
                WalkNode(top, top->Text());
                if (m_flags.interruptRequested || m_host.IsShuttingDown())
                    break;
            }
            // Detached before the reader is destroyed, as the processor outlives it and would keep
            // a dangling pointer.
            m_processor->SetReadAhead(nullptr);
            readAhead.reset();

            // The journal is let go of: the run can be undone from now on.
            const bool wroteWithoutBackups = m_runJournal && !m_runJournal->Id().isEmpty() && !BackupsKept();
            // Same order as for the reader: first the processor lets go, then the journal is
            // destroyed. The Id had to be read before that.
            m_processor->SetRunJournal(nullptr);
            m_runJournal.reset();

            // Cleared before EndBusy, so that an exception from here on does not make the handler
            // end the busy state a second time.
            busy = false;
            m_host.EndBusy();
            m_host.ShowGauges(false);
            QString totals = QStringLiteral("Total of %1 occurrence(s) found, \r\n%2 string(s) replaced.")
                                 .arg(m_state.totalFound)
                                 .arg(m_state.totalReplaced);
            if (wroteWithoutBackups)
                totals += QStringLiteral("\r\n") + NoBackupsText();
            m_host.SetTotalsText(totals, true);
        }
    } catch (const std::exception& e) {
        m_host.ReportException(ExceptionText(&e));
        if (busy)
            m_host.EndBusy();
        m_host.SetTotalsText(QStringLiteral("Exception raised."), true);
        m_host.ShowGauges(false);
    }

    // For the ways that skipped the release above, such as an exception; after a normal run both
    // steps change nothing. A job refused on first use has no processor yet, hence the test.
    if (m_processor)
        m_processor->SetRunJournal(nullptr);
    m_runJournal.reset();
    if (m_ownsTable)
        m_table.TidyTable();
    m_flags.replacing = false;
    WriteEndEntry();

    // Which program shows the log, if any, is the front end's choice.
    if (m_options.log.edit && m_options.log.create)
        m_host.EditLog(m_options.log.logFile);
    return valid;
}

// WalkNode sets the pending line for each file before work on it starts, so this belongs to the
// time a file is being processed.
void TReplaceOperation::CloseFileEntry(const QByteArray& line)
{
    m_log.WriteLine(m_state.pendingFileLine);
    m_log.WriteLine(line);
    m_state.pendingFileLine.clear();
}

// One stamped entry, its further lines joined by CR LF. With 12 found and 0 replaced it reads
// "Total of 12 occurrence(s) found." and "No replacements made."; with none found, replacements
// are not mentioned.
void TReplaceOperation::WriteEndEntry()
{
    if (!m_options.log.header)
        return;
    QByteArray entry = "replacements operation terminated";
    if (m_state.totalFound == 0) {
        entry += "\r\n     No occurrences found.";
    } else {
        entry += "\r\n     Total of " + Number(m_state.totalFound) + " occurrence(s) found.";
        if (m_state.totalReplaced != 0)
            entry += "\r\n     Total of " + Number(m_state.totalReplaced) + " replacement(s) made.";
        else
            entry += "\r\n     No replacements made.";
    }
    m_log.WriteStamped(entry);
}

// The reader works through this list while WalkNode asks for the files in its own order, so the
// two orders have to agree.
std::vector<QString> TReplaceOperation::FilesInWalkOrder() const
{
    return TaggedFilesInWalkOrder(m_tree);
}

void TReplaceOperation::KeepResponsive()
{
    // Often enough for a Cancel click to land and the status bar to follow,
    // seldom enough to cost nothing on a tree of many small files.
    if (m_sinceEvents.IsValid() && m_sinceEvents.Elapsed() < EventInterval)
        return;
    m_host.RepaintStatus();
    m_host.ProcessEvents();
    // Restarted after the events, so that their own time does not count: if they take 40 ms, the
    // walk still gets its full 15 ms before the next turn.
    m_sinceEvents.Start();
}

// Depth first: each child is dealt with, then entered with its path and a slash, and a file
// without children returns from that at once. path must end with a separator.
void TReplaceOperation::WalkNode(TTreeNode* node, const QString& path)
{
    KeepResponsive();
    // Tested after KeepResponsive, because the events processed there may be what asks for the
    // stop.
    if (m_flags.interruptRequested || m_host.IsShuttingDown())
        return;
    try {
        bool parsingLogged = false;
        for (int row = 0; row < node->ChildCount(); ++row) {
            TTreeNode* child = node->Child(row);
            m_tree.Select(child);
            const QString filePath = path + child->Name();
            // One look at the disk per file: is it there, a folder, its mode,
            // which file it is. For a file read ahead, its read was that look.
            TPathStatus status;
            const bool isFile = child->HasData() && child->Kind() == nkFile;
            // Stays -1 when the file is there but could not be looked at, and goes to ProcessFile
            // like that.
            int mode = -1;
            int lookError = 0;
            bool exists = false;
            if (isFile) {
                // On success the status comes from the earlier read, and the disk is not asked
                // again.
                if (m_processor->TakeAhead(filePath, &status)) {
                    exists = true;
                    mode = status.mode;
                } else {
                    exists = LookUpPath(filePath, &status, &lookError);
                    // A file that may not be looked at (a folder on its way
                    // without search permission) is there: the attribute
                    // question gives the real error.
                    if (!exists && lookError != ENOENT && lookError != ENOTDIR)
                        exists = true;
                    else if (exists)
                        mode = status.mode;
                }
            }
            // A path tagged as a file that is now a folder is passed over without a log entry, but
            // still counts for the gauge.
            if (isFile && !(exists && status.isDirectory)) {
                // Only kept for now: it is written once there is something to report, so an
                // untouched file need not appear in the log.
                m_state.pendingFileLine = "  replacing in "
                                          + EncodeFileName(m_options.log.directories ? child->Name() : filePath);
                if (exists) {
                    if (m_options.log.directories && !parsingLogged) {
                        m_log.WriteLine("  parsing " + EncodeFileName(path));
                        parsingLogged = true;
                    }
                    // A file skipped before its rows are applied has counted nothing.
                    m_state.match.fileFound = 0;
                    m_state.match.fileReplaced = 0;
                    m_state.fileCancelled = false;
                    // Each file once, whatever names (hard links, named links)
                    // lead to it: a second pass would apply the rows again.
                    if (status.inode != 0 && !m_processed.insert({status.device, status.inode}).second) {
                        // The first name puts the (device, inode) pair into the set; under a
                        // second name the insert fails and the rows are not applied. An inode of 0
                        // identifies nothing, so such a file is processed each time. The counts
                        // were set to 0 above, so the skipped name is marked as unmodified.
                        if (m_options.log.untouched) {
                            m_log.WriteLine(m_state.pendingFileLine);
                            m_log.WriteLine("     skipped, the same file was processed under another name.");
                        }
                    } else {
                        m_processor->ProcessFile(filePath, m_tree.GetTargetPath(child), mode);
                    }
                    // A cancelled file keeps the glyph and counts its node had before.
                    if (!m_state.fileCancelled) {
                        const int glyph = m_state.match.fileReplaced > 0 ? glModifiedFile : glFile;
                        m_tree.SetGlyph(child, glyph, glyph);
                        m_tree.SetCounts(child, m_state.match.fileFound, m_state.match.fileReplaced);
                        m_host.SetStatusText(0, filePath);
                    }
                } else {
                    m_log.WriteLine(m_state.pendingFileLine);
                    m_log.WriteLine("     file not found.");
                    // A tagged file that is gone was not worked on: the run
                    // did not do all it was asked.
                    m_state.NoteFailure(filePath, QStringLiteral("file not found [%1] %2")
                                                      .arg(lookError)
                                                      .arg(SysErrorName(lookError)));
                    if (m_host.ShowMsg(QStringLiteral("File ") + child->Name()
                                           + QStringLiteral(" has not been found."),
                                       QStringLiteral("One of the tagged files for replacement does not exist. "
                                                      "Choose Abort to interrupt the replacements operation or "
                                                      "Ignore to continue with the next file."),
                                       mkError, mbAbort | mbIgnore, SysErrorText(lookError))
                        == mrAbort) {
                        m_tree.Kill();
                        m_flags.interruptRequested = true;
                        break;
                    }
                }
            }
            if (m_flags.interruptRequested || m_host.IsShuttingDown())
                break;
            // Counts folders as well as files. The break above comes first, so the node at which
            // the run stopped is not counted and the gauge stays where it was.
            ++m_state.visitedNodes;
            // At least 1, to avoid dividing by zero in a tree of one node. With 5 nodes the
            // divisor is 4, so the third node visited gives 75.
            const int others = qMax(1, m_tree.NodeCount() - 1);
            m_host.SetGauge(Host::Gauge::Global,
                            int(std::lround(100.0 * m_state.visitedNodes / others)));
            WalkNode(child, path + child->Name() + QLatin1Char('/'));
            // A stop inside the folder ends this one too, before its next
            // node is selected: the tree stays at the file the run ended with.
            if (m_flags.interruptRequested || m_host.IsShuttingDown())
                break;
        }
    } catch (const std::exception& e) {
        // Caught at the level of one folder: its remaining children are skipped, while the caller
        // goes on with the folder's next sibling. Nothing here sets the interrupt flag.
        m_host.ReportException(ExceptionText(&e));
    }
}

} // namespace tess
