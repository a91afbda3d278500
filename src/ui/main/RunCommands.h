#pragma once

#include "ui/changes/ChangeStore.h"

#include <QObject>

class QThread;

namespace tess {

class TDesktopHost;
class TDropView;
class TReplaceOperation;
class TWorkspace;
struct TPaneParts;

// The run of the replacements over the tagged files (Go, Preview) and the
// cancel button, which stops whatever long work is running (a drop on the
// tree, a container load, the run, a copy) once the user confirms. The run
// works on a thread of its own, so that the window stays alive; the command
// returns when it has ended.
class TRunCommands : public QObject {
    Q_OBJECT

public:
    TRunCommands(TWorkspace& work, TDesktopHost& host, TDropView& tree, const TPaneParts& panes,
                 QObject* parent);

    void SBGoClick();
    void SBPreviewClick();
    // The cancel button: asks, then sets the flags the running work polls.
    void AddCancelClick();

    // Before the quit: whether the work running now may be left (a drop or
    // the run once the user confirms; never a container load).
    bool MayQuit();
    // Stops all running work for good, and waits for the run's worker.
    void StopForQuit();
    // What the last run changed, or would have, in each file.
    TChangeStore& Changes() { return m_changes; }

private:
    void RunOperation(bool preview);
    // Handles the events until the worker has ended.
    void WaitForWorker(QThread* worker);
    // The worker ends without the interface: it gets no more answers.
    void LetWorkerEnd(QThread* worker);

    TWorkspace& m_work;
    TDesktopHost& m_host;
    TDropView& m_tree;
    const TPaneParts& m_panes;
    // The running replacements operation, while there is one.
    TReplaceOperation* m_operation{};
    TChangeStore m_changes;
    QThread* m_worker{};
    // The cancel's question is up: a second click waits for its answer.
    bool m_cancelling = false;
};

} // namespace tess
