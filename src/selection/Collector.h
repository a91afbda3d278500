#pragma once

#include "selection/MaskScan.h"
#include "selection/TreeOptions.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

namespace tess {

class Host;
class TTagTree;

// Fills the tree from one dropped item on a worker thread and returns at
// once: the base directory itself (no names) or the given names in it, files
// of the base directory and its subdirectories (with recurse) that match one
// of the masks (";"-separated). Names given are tagged whether or not they
// match; named directories are scanned with the masks. When everything is
// collected the empty folders are removed, the tree is sorted when the
// `sorted tagged list` option is on, and the tree's idle flag is set: that
// ends the drop. Collect clears the idle flag; the cancel flag is the
// caller's (a drop clears it at its start, Kill sets it).
//
// Call it on the tree's thread, which must keep serving events until the
// tree is idle again, and keep the tree, and the host, alive until then.
// The host shows the failure report; it is used on the tree's thread only
// and may be none.
void Collect(TTagTree& tree, Host* host, const TCollectOptions& options, const std::optional<QStringList>& names,
             const QString& masks, const QString& base);

// The collector of one dropped item. Without `parallel drag drop` every scan
// runs nested on this thread, depth first; with it, scans run on a pool that
// is drained before the clean-up. Every look-up, addition and status text is
// handed to the tree's thread.
class AdderThread : public QThread {
    Q_OBJECT

public:
    AdderThread(TTagTree& tree, Host* host, const TCollectOptions& options, std::optional<QStringList> names,
                const QString& masks, QString base, QObject* parent = nullptr);

protected:
    void run() override;

private:
    int EnsureBase(TTreeRequests& requests, const QString& path);
    void CollectDirectory(TTreeRequests& requests, const QString& path);
    void CollectNames(TTreeRequests& requests);
    void Finish();

    TCollectContext m_ctx;
    TCollectOptions m_options;
    std::optional<QStringList> m_names;
    QString m_base;
};

// Removes every directory and drive without a file anywhere below it,
// starting with the chain of siblings of first. On the tree's thread.
void RemoveEmptyFolders(TTagTree& tree, TTreeNode* first);

} // namespace tess
