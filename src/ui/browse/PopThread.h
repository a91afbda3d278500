#pragma once

#include "ui/browse/ShellItem.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>

namespace tess {

// Reads the subfolders of folders for the folder tree, one folder at a time
// and in the order asked, on its own thread. Each listing is sorted by the
// locale's order of names and handed to a function that runs on the thread
// of the context object.
class TPopThread : public QThread {
    Q_OBJECT

public:
    // ok is false when the folder could not be read.
    using Done = std::function<void(quint64 ticket, const QList<TFolderEntry>& entries, bool ok)>;

    TPopThread(QObject* context, Done done);
    // Stops after the folder being read and waits for the thread.
    ~TPopThread() override;

    void Ask(quint64 ticket, const QString& path);
    // True while a folder waits to be read or is being read.
    bool Busy() const { return m_pending.load() > 0; }

    // The subfolders of a folder (links to folders included, hidden ones
    // too), sorted; false when the folder cannot be read. Stops early, with
    // false, once stop is set.
    static bool ReadFolders(const QString& path, const std::atomic<bool>& stop, QList<TFolderEntry>& out);

protected:
    void run() override;

private:
    struct Job {
        quint64 ticket;
        QString path;
    };

    QPointer<QObject> m_context;
    Done m_done;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Job> m_jobs;
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_stop{false};
};

} // namespace tess
