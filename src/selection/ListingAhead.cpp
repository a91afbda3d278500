#include "selection/ListingAhead.h"

#include "selection/MaskScan.h"

#include <cerrno>

namespace tess {

TListingAhead::TListingAhead(const QString& root, const TCollectFilter& filter) : m_filter(filter)
{
    m_toList.push_back(root);
    m_planned.insert(root);
    m_thread = std::thread(&TListingAhead::Run, this);
}

TListingAhead::~TListingAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool TListingAhead::Take(const QString& directory, Listing* listing)
{
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_changed.notify_all(); // a reader waiting for room goes on for it
    m_changed.wait(lock, [&] { return m_stop || m_listed.contains(directory) || !m_planned.contains(directory); });
    --m_waiting;
    const auto found = m_listed.find(directory);
    if (found == m_listed.end())
        return false;
    *listing = std::move(*found);
    m_listed.erase(found);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void TListingAhead::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop && !m_toList.empty()) {
        // Room for the next, or a caller waits for a folder on the way.
        m_changed.wait(lock, [&] { return m_stop || size_t(m_listed.size()) < kAhead || m_waiting > 0; });
        if (m_stop)
            break;
        const QString directory = m_toList.back();
        m_toList.pop_back();
        lock.unlock();
        Listing listing;
        std::vector<QString> below;
        try {
            if (!ListDirectory(directory, listing.entries, &listing.error, &listing.skipped) && listing.error == 0)
                listing.error = EIO;
            // Its subfolders next, the first of them first.
            for (const TDirEntry& entry : listing.entries) {
                if (entry.isDirectory && !m_filter.SkipsFolder(entry.name))
                    below.push_back(JoinPath(directory, entry.name));
            }
        } catch (...) {
            // Out of memory: the collection reports it for this folder.
            listing = Listing{};
            listing.error = ENOMEM;
            below.clear();
        }
        lock.lock();
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            m_toList.push_back(*it);
            m_planned.insert(*it);
        }
        m_planned.remove(directory);
        m_listed.insert(directory, std::move(listing));
        m_changed.notify_all();
    }
    // What is not listed now never will be: callers list it themselves.
    m_planned.clear();
    m_changed.notify_all();
}

} // namespace tess
