/*
 * Runs a worker that takes folder requests from a queue guarded by a mutex, lists each folder
 * outside the lock and posts the result to the event loop of the context object. Ask adds a job
 * and wakes run, which takes the oldest one first. The stop flag is shared by the destructor, the
 * wait in run and ReadFolders, so a stop also cuts a long listing short.
 */
#include "ui/browse/PopThread.h"

#include "system/DirectoryEntries.h"
#include "system/PathUtils.h"

#include <QCollator>

#include <algorithm>

namespace tess {

TPopThread::TPopThread(QObject* context, Done done) : m_context(context), m_done(std::move(done))
{
    setObjectName(QStringLiteral("TPopThread"));
    start();
}

TPopThread::~TPopThread()
{
    {
        const QMutexLocker lock(&m_mutex);
        // Set under the lock, so run cannot find the flag clear and then miss the wake-up before
        // it begins to wait.
        m_stop = true;
        m_wake.wakeAll();
    }
    wait();
}

void TPopThread::Ask(quint64 ticket, const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_jobs.push_back({ticket, path});
    ++m_pending;
    m_wake.wakeAll();
}

bool TPopThread::ReadFolders(const QString& path, const std::atomic<bool>& stop, QList<TFolderEntry>& out)
{
    out.clear();
    const QString prefix = AddPathDelimiter(path);
    const bool read = BrowseDirectory(path, [&](const TBrowseEntry& entry) {
        if (entry.isDirectory)
            out.push_back({entry.name, prefix + entry.name});
        return !stop;
    });
    if (!read || stop)
        return false;
    // Sort keys make a large folder cheap to order.
    QCollator collator;
    // Each key carries the index of its entry, so only the small pairs are sorted and the entries
    // move once: c, a, b gives the indices 1, 2, 0.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(out.size()));
    for (qsizetype i = 0; i < out.size(); ++i)
        keys.emplace_back(collator.sortKey(out[i].name), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<TFolderEntry> sorted;
    sorted.reserve(out.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(out[key.second]));
    out = std::move(sorted);
    return true;
}

void TPopThread::run()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            // A wait may return without a job, so the condition is tested again each time.
            while (m_jobs.empty() && !m_stop)
                m_wake.wait(&m_mutex);
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        QList<TFolderEntry> entries;
        const bool ok = ReadFolders(job.path, m_stop, entries);
        if (m_stop)
            return;
        // The count drops on the context's thread, once the listing is in.
        const Done done = m_done;
        std::atomic<int>* pending = &m_pending;
        const quint64 ticket = job.ticket;
        if (m_context) {
            QMetaObject::invokeMethod(
                m_context,
                [done, pending, ticket, entries = std::move(entries), ok] {
                    // Dropped before done runs, so Busy can already be false inside the callback.
                    --*pending;
                    done(ticket, entries, ok);
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace tess
