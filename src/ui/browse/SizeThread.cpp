/*
 * Adds up a folder tree on the worker thread and posts the running sums to the context object's
 * thread. run passes Count a progress callback, Walk calls it after each finished subfolder, and
 * Send turns the totals into a queued call. The atomic stop flag ends the walk early, and a shared
 * flag holds progress back until the last update has been taken.
 */
#include "ui/browse/SizeThread.h"

#include "system/DirectoryEntries.h"
#include "system/PathUtils.h"

#include <QStringList>

namespace tess {

TSizeThread::TSizeThread(QObject* context, const QString& path, Update update)
    : m_context(context), m_path(path), m_update(std::move(update))
{
    setObjectName(QStringLiteral("TSizeThread"));
}

TSizeThread::~TSizeThread()
{
    // Without the stop, wait would block until the whole tree had been walked.
    Stop();
    wait();
}

namespace {

void Walk(const QString& path, const std::atomic<bool>& stop, TSizeThread::Totals& totals,
          const std::function<void(const TSizeThread::Totals&)>& progress)
{
    // Folders are walked after the listing, so that one directory is open
    // at a time however deep the tree.
    QStringList folders;
    const QString prefix = AddPathDelimiter(path);
    BrowseDirectory(
        path,
        [&](const TBrowseEntry& entry) {
            if (entry.name.startsWith(QLatin1Char('.')))
                return !stop;
            if (entry.isDirectory) {
                folders << prefix + entry.name;
            } else if (entry.isFile) {
                totals.bytes += entry.size;
                ++totals.files;
            }
            return !stop;
        },
        nullptr, true);
    for (const QString& folder : std::as_const(folders)) {
        if (stop)
            return;
        Walk(folder, stop, totals, progress);
        if (stop)
            return;
        // Counted once its contents are in the totals, so for a/b the folder b is reported before
        // a.
        ++totals.folders;
        if (progress)
            progress(totals);
    }
}

} // namespace

TSizeThread::Totals TSizeThread::Count(const QString& path, const std::atomic<bool>& stop,
                                       const std::function<void(const Totals&)>& progress)
{
    Totals totals;
    Walk(path, stop, totals, progress);
    return totals;
}

void TSizeThread::Send(const Totals& totals, bool finished)
{
    if (!m_context)
        return;
    *m_updateWaiting = true;
    // Shared: the update may run after this thread object is gone.
    std::shared_ptr<std::atomic<bool>> waiting = m_updateWaiting;
    QMetaObject::invokeMethod(
        m_context,
        [update = m_update, totals, finished, waiting] {
            *waiting = false;
            // The flag is cleared first, so the worker can queue newer totals while this update
            // runs.
            update(totals, finished);
        },
        Qt::QueuedConnection);
}

void TSizeThread::run()
{
    const Totals totals = Count(m_path, m_stop, [this](const Totals& sofar) {
        if (!*m_updateWaiting && !m_stop)
            Send(sofar, false);
    });
    // Sent even while a progress update waits; a stopped count sends no final update.
    if (!m_stop)
        Send(totals, true);
}

} // namespace tess
