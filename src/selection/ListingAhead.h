#pragma once

#include "selection/CollectFilter.h"
#include "system/DirectoryEntries.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// Lists the folders of a collection nested on one thread before it asks for
// them, on a thread of its own: the system's reading of one folder then
// overlaps the collection's work on the one before. It goes the way the
// collection goes: a folder, then each of its subfolders (in the order of
// the collection's listing, those the filter keeps) with all below them.
// At most kAhead listings wait to be taken, but for those it makes while the
// collection waits for one further on its way.
class TListingAhead {
public:
    struct Listing {
        std::vector<TDirEntry> entries; // as ListDirectory gives them
        int skipped = 0;                // a folder that could not be read, and why
        int error = 0;                  // the listing failed with this errno
    };

    TListingAhead(const QString& root, const TCollectFilter& filter);
    ~TListingAhead();
    TListingAhead(const TListingAhead&) = delete;
    TListingAhead& operator=(const TListingAhead&) = delete;

    // The listing of directory, waited for when it is on the thread's way;
    // false when it is not (the caller lists it itself).
    bool Take(const QString& directory, Listing* listing);

    static constexpr size_t kAhead = 64;

private:
    void Run();

    const TCollectFilter m_filter;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QString> m_toList;   // the way ahead, the next last
    QSet<QString> m_planned;         // on it, not yet listed
    QHash<QString, Listing> m_listed; // listed, not yet taken
    int m_waiting = 0;               // callers waiting for a planned folder
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace tess
