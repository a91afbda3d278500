/*
 * Reads a folder on a worker thread and posts the outcome to the thread of a context object. run()
 * hands the work to the static ReadEntries, which also works without a thread, and wraps the
 * callbacks in queued calls. The atomic stop flag is the one thing both threads change or watch
 * during a read.
 */
#include "ui/browse/PFBThread.h"

#include "selection/WildcardMask.h"
#include "system/DirectoryEntries.h"

#include <QPointer>

#include <algorithm>

namespace tess {

namespace {

constexpr size_t kWorkingThreshold = 100;

// Names that differ in case alone, such as "a.txt" and "A.TXT", compare equal and keep the order
// in which they were read.
void SortByName(std::vector<TFileListEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const TFileListEntry& a, const TFileListEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

TPFBThread::TPFBThread(QObject* context, const QString& directory, const QString& masks, Working working, Done done)
    : m_context(context), m_directory(directory), m_masks(masks), m_working(std::move(working)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("TPFBThread"));
}

TPFBThread::~TPFBThread()
{
    // run() uses the members, so the thread must have ended before they are destroyed; this can
    // block until the read notices the flag.
    Stop();
    wait();
}

std::vector<TFileListEntry> TPFBThread::ReadEntries(const QString& directory, const QString& masks,
                                                    const std::atomic<bool>& stop, const std::function<void()>& working)
{
    std::vector<TWildcardMask> patterns;
    for (const QString& mask : SplitMasks(masks))
        patterns.emplace_back(mask);

    std::vector<TFileListEntry> files;
    std::vector<TFileListEntry> folders;
    bool told = false;
    // Folders are taken whatever the masks say; entries that are neither folder nor regular file
    // are left out. Without a single pattern no file matches and the folders alone remain.
    BrowseDirectory(directory, [&](const TBrowseEntry& entry) {
        if (entry.isDirectory) {
            folders.push_back({entry.name, true});
        } else if (entry.isFile
                   && std::any_of(patterns.begin(), patterns.end(),
                                  [&entry](const TWildcardMask& mask) { return mask.Matches(entry.name); })) {
            files.push_back({entry.name, false});
        }
        // Counts kept entries, not those read: the 101st one triggers the note, once per read.
        if (!told && working && files.size() + folders.size() > kWorkingThreshold) {
            told = true;
            working();
        }
        return !stop;
    });
    // A partial list is dropped, not returned as if it were the whole folder.
    if (stop)
        return {};
    SortByName(files);
    SortByName(folders);
    files.insert(files.end(), std::make_move_iterator(folders.begin()), std::make_move_iterator(folders.end()));
    return files;
}

void TPFBThread::run()
{
    const QPointer<QObject> context(m_context);
    auto working = [this, context] {
        if (context && !m_stop)
            QMetaObject::invokeMethod(context, m_working, Qt::QueuedConnection);
    };
    std::vector<TFileListEntry> entries = ReadEntries(m_directory, m_masks, m_stop, working);
    if (m_stop || !context)
        return;
    // The queued call owns a copy of the function and the moved entries, so it needs nothing from
    // this thread object when it runs later.
    QMetaObject::invokeMethod(
        context, [done = m_done, entries = std::move(entries)]() mutable { done(std::move(entries)); },
        Qt::QueuedConnection);
}

} // namespace tess
