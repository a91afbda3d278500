#pragma once

#include "cli/TerminalHost.h"
#include "selection/TreeObserver.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tess {

class ProgressLine;
class TTagTree;
struct TOperationState;

// What became of one tagged file in a run.
struct FileOutcome {
    QString path;
    qint64 found = 0;
    qint64 replaced = 0;
    QString status; // written, unchanged, skipped or failed
    QString reason; // why it was skipped or failed: the message it raised
    QString error;  // of a failure: the system's "[code] NAME"
};

// Follows a replacements operation through the tree it walks: the node it
// turns to is the file being worked on, and the messages the host is given
// until the next one are that file's. From these come the outcome of every
// file and the progress line.
class RunWatcher : public TTreeObserver {
public:
    RunWatcher(TTagTree& tree, const TerminalHost& host, std::unique_ptr<ProgressLine> progress);
    ~RunWatcher() override;

    // The operation's state, whose count of failed files tells which file
    // failed.
    void Follow(const TOperationState& state) { m_state = &state; }

    // Every file of the tree in the walk's order. Files the run did not
    // reach (it was stopped) are skipped.
    QList<FileOutcome> Outcomes(bool preview) const;

    // Each file where something was found is given to listing as soon as
    // the run is done with it (when it turns to the next node), so that
    // its line need not wait for the end of the run.
    using Listing = std::function<void(const QString& path, qint64 found, qint64 replaced)>;
    void ListAsTheRunGoes(Listing listing) { m_listing = std::move(listing); }
    // The run has ended: the node it turned to last is done too.
    void RunEnded();

    void NodeSelected(TTreeNode* node) override;
    void NodeAboutToBeInserted(TTreeNode*, int) override {}
    void NodeInserted() override {}
    void NodeAboutToBeRemoved(TTreeNode*, int) override {}
    void NodeRemoved() override {}
    void LayoutAboutToChange() override {}
    void LayoutChanged() override {}
    void NodeChanged(TTreeNode*) override {}
    void ExpansionChanged(TTreeNode*) override {}
    void StatusText(const QString&, bool) override {}

private:
    FileOutcome OutcomeOf(const TTreeNode* node, bool preview) const;

    TTagTree& m_tree;
    const TerminalHost& m_host;
    std::unique_ptr<ProgressLine> m_progress;
    // Each node turned to: where its messages begin and end in the host's,
    // and the count of failed files before and after it.
    struct Span {
        qsizetype firstMessage = 0;
        qsizetype endMessage = -1;
        qint64 failedBefore = 0;
        qint64 failedAfter = -1;
        bool listed = false;
    };
    // The run is done with node: its line goes to the listing.
    void Done(const TTreeNode* node, Span& span);
    QHash<const TTreeNode*, Span> m_spans;
    const TTreeNode* m_current = nullptr;
    const TOperationState* m_state = nullptr;
    Listing m_listing;
};

} // namespace tess
