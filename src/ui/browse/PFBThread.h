#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

namespace tess {

// An entry of the file list.
struct TFileListEntry {
    QString name;
    bool isDirectory = false;
};

// Fills the file list on a worker thread: the files of a folder that match
// the masks, sorted by name without regard to case, then its subfolders,
// sorted the same way; hidden entries included. The result, and a note once
// more than 100 entries wait, go to functions that run on the thread of the
// context object. A stopped loader hands nothing over.
class TPFBThread : public QThread {
    Q_OBJECT

public:
    using Done = std::function<void(std::vector<TFileListEntry> entries)>;
    using Working = std::function<void()>;

    TPFBThread(QObject* context, const QString& directory, const QString& masks, Working working, Done done);
    ~TPFBThread() override;

    void Stop() { m_stop = true; }
    bool Stopped() const { return m_stop; }

    // The entries of a folder as the list shows them; empty when stopped.
    static std::vector<TFileListEntry> ReadEntries(const QString& directory, const QString& masks,
                                                   const std::atomic<bool>& stop,
                                                   const std::function<void()>& working = {});

protected:
    void run() override;

private:
    QObject* m_context;
    QString m_directory;
    QString m_masks;
    Working m_working;
    Done m_done;
    std::atomic<bool> m_stop{false};
};

} // namespace tess
