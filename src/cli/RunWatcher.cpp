/*
 * Works out what happened to each file by noting, whenever the tree turns to a node, how many
 * messages and failures there are so far. NodeSelected closes the span of the node before and
 * opens one for the new node; Outcomes later walks the tree and judges each file by its span.
 * Spans hold indexes into the host's message list, so that list must not be cleared or shortened
 * between the run and Outcomes. Failures are counted only once Follow has been called. The tree
 * and the host must outlive the watcher.
 */
#include "cli/RunWatcher.h"

#include "cli/ProgressLine.h"
#include "engine/OperationState.h"
#include "selection/TagTree.h"
#include "system/MessageKinds.h"

namespace tess {

RunWatcher::RunWatcher(TTagTree& tree, const TerminalHost& host, std::unique_ptr<ProgressLine> progress)
    : m_tree(tree), m_host(host), m_progress(std::move(progress))
{
    m_tree.SetObserver(this);
}

RunWatcher::~RunWatcher()
{
    m_tree.SetObserver(nullptr);
}

void RunWatcher::NodeSelected(TTreeNode* node)
{
    const qsizetype now = m_host.Messages().size();
    const qint64 failed = m_state ? qint64(m_state->failures.size()) : 0;
    if (m_current) {
        Span& span = m_spans[m_current];
        span.endMessage = now;
        span.failedAfter = failed;
        Done(m_current, span);
    }
    m_current = node;
    if (!node)
        return;
    // A node turned to again keeps its place in the listing.
    Span& span = m_spans[node];
    // A second turn to a node starts its span afresh, and only the listed flag carries over, so
    // the file is not listed twice. The two -1 values mark the span as still open.
    span = {now, -1, failed, -1, span.listed};
    if (m_progress && node->HasData() && node->Kind() == nkFile)
        m_progress->FileStarted(m_tree.GetCompletePath(node));
}

void RunWatcher::RunEnded()
{
    // The last node's span stays open here; OutcomeOf then reads to the end of the messages and
    // takes the current failure count.
    if (m_current)
        Done(m_current, m_spans[m_current]);
}

void RunWatcher::Done(const TTreeNode* node, Span& span)
{
    // A file with nothing found is not marked as listed, so a later turn to it can still list it.
    if (!m_listing || span.listed || !node->HasData() || node->Kind() != nkFile || node->FoundCount() <= 0)
        return;
    span.listed = true;
    m_listing(m_tree.GetCompletePath(node), node->FoundCount(), node->ReplacedCount());
}

QList<FileOutcome> RunWatcher::Outcomes(bool preview) const
{
    QList<FileOutcome> outcomes;
    // A lambda cannot call itself by name, so it is handed itself as self. A node comes before its
    // children.
    auto walk = [&](auto&& self, const TTreeNode* node) -> void {
        for (int row = 0; row < node->ChildCount(); ++row) {
            const TTreeNode* child = node->Child(row);
            if (child->HasData() && child->Kind() == nkFile)
                outcomes.append(OutcomeOf(child, preview));
            if (child->ChildCount() > 0)
                self(self, child);
        }
    };
    for (int row = 0; row < m_tree.TopLevelCount(); ++row)
        walk(walk, m_tree.TopLevel(row));
    return outcomes;
}

FileOutcome RunWatcher::OutcomeOf(const TTreeNode* node, bool preview) const
{
    FileOutcome outcome;
    outcome.path = m_tree.GetCompletePath(node);
    outcome.found = node->FoundCount();
    outcome.replaced = node->ReplacedCount();
    const auto span = m_spans.constFind(node);
    if (span == m_spans.cend()) {
        outcome.status = QStringLiteral("skipped");
        outcome.reason = QStringLiteral("The run stopped before this file.");
        return outcome;
    }
    const qint64 failedNow = m_state ? qint64(m_state->failures.size()) : 0;
    // With 2 failures before the file and 3 after it, the file failed; with 2 and 2 it did not.
    const bool failed = (span->failedAfter < 0 ? failedNow : span->failedAfter) > span->failedBefore;
    const QList<TerminalHost::Message>& messages = m_host.Messages();
    const qsizetype end = span->endMessage < 0 ? messages.size() : span->endMessage;
    // The first message that passes the test below settles the outcome; later ones are not looked
    // at.
    for (qsizetype i = span->firstMessage; i < end; ++i) {
        const TerminalHost::Message& message = messages[i];
        // What the file raised: a question about it offering to abort the
        // run (a failure, or a file not found), a binary file, or a
        // protected file not confirmed. Other messages leave it worked on.
        const bool abortable = message.buttons & mbAbort;
        const bool binary = message.kind == mkWarning && message.msg.endsWith(QLatin1String("No action will be taken."));
        const bool declined = (message.buttons & mbYes) && message.answer != mrYes && message.answer != mrAll;
        if (!abortable && !binary && !declined)
            continue;
        outcome.status = failed ? QStringLiteral("failed") : QStringLiteral("skipped");
        outcome.reason = message.msg;
        if (abortable)
            outcome.error = message.status;
        return outcome;
    }
    // The failure count rose but no message tells why, so the reason stays empty.
    if (failed) {
        outcome.status = QStringLiteral("failed");
        return outcome;
    }
    // A preview counts replacements too, yet its files are reported as unchanged.
    outcome.status = outcome.replaced > 0 && !preview ? QStringLiteral("written") : QStringLiteral("unchanged");
    return outcome;
}

} // namespace tess
