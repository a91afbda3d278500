#pragma once

#include "engine/MatchState.h"
#include "engine/OperationOptions.h"
#include "engine/OperationState.h"
#include "system/CoarseTimer.h"

#include <QString>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tess {

class Host;
class TChangeSink;
class TLog;
class TReplTable;
class TTagTree;
class TTreeNode;
class TRowApplier;
class TFileProcessor;
class TRunJournal;
struct TRunHeader;
struct RunFlags;

// Go and Preview: validates the job, writes the job header, walks the tagged
// files tree in order and processes every file, keeps the totals and marks
// the nodes, then tidies the table and writes the end entry.
class TReplaceOperation {
public:
    TReplaceOperation(const TOperationOptions& options, TReplTable& table, TTagTree& tree, Host& host,
                      TLog& log, RunFlags& flags);
    ~TReplaceOperation();

    // Go (preview off) or Preview (preview on): the editor commits, then the
    // operation runs. Both return whether the job passed its validation.
    bool RunCommand(bool preview);
    bool RunOperation();
    // Go or Preview run on another thread than the one that owns the table's
    // view: that thread readies the table first, the other runs, and the
    // owner tidies the table once the run has ended.
    void PrepareTable(bool preview);
    bool RunPrepared();
    void TidyTable();
    bool ValidateJob();

    const TOperationState& State() const { return m_state; }
    // Shown each file the runs replace in, with its changes (null: none).
    void SetChangeSink(TChangeSink* sink) { m_changeSink = sink; }
    // A cancel closes the current file's entry in the log at once: the pending
    // line goes out with the given line and is not written again.
    void CloseFileEntry(const QByteArray& line);

private:
    void WriteJobHeader();
    void WalkNode(TTreeNode* node, const QString& path);
    void KeepResponsive();
    // The paths of the tagged files, in the order the walk meets them.
    std::vector<QString> FilesInWalkOrder() const;
    void WriteEndEntry();
    TRunHeader RunHeader() const;
    bool BackupsKept() const;

    TReplTable& m_table;
    TTagTree& m_tree;
    Host& m_host;
    TLog& m_log;
    RunFlags& m_flags;
    const TOperationOptions m_options;
    // Off once PrepareTable handed the table's rows to their owner.
    bool m_ownsTable = true;
    TOperationState m_state;
    // Made once per operation: the applier keeps what it learnt of the rows.
    std::unique_ptr<TRowApplier> m_applier;
    std::unique_ptr<TFileProcessor> m_processor;
    // Of a Go: what it writes, for undo.
    std::unique_ptr<TRunJournal> m_runJournal;
    TChangeSink* m_changeSink = nullptr;
    // The files processed so far, by device and inode.
    std::set<std::pair<quint64, quint64>> m_processed;
    static constexpr int EventInterval = 15; // ms
    TCoarseTimer m_sinceEvents;
};

} // namespace tess
