#pragma once

#include "engine/PatternScanner.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// Reads the files of an operation on a thread of its own, some files before
// they are needed, so that reading one overlaps the work on the one
// before. Only for operations that write nothing: a file read ahead must not
// be one the operation changes meanwhile. Large files are left to be read
// when their turn comes, so that memory stays bounded by the largest file.
class TReadAhead {
public:
    // paths in the order the operation will ask for them. At most
    // filesAhead files and bytesAhead bytes wait to be taken; the reader
    // refills when half of them were, so that the threads seldom wake each
    // other. Files larger than largestAhead are not read ahead.
    // With a scanner, each text file read is scanned too, on the same thread.
    explicit TReadAhead(std::vector<QString> paths, std::shared_ptr<const TPatternScanner> scanner = nullptr,
                        qsizetype largestAhead = 16 * 1024 * 1024, size_t filesAhead = 64,
                        qsizetype bytesAhead = 32 * 1024 * 1024);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The file at path as read ahead, and true; false when it was not read
    // ahead (not in the list, too large, or reading failed): the caller reads
    // it itself, and reports what goes wrong. The files before it in the
    // list that were not asked for are dropped.
    struct File {
        QByteArray content;
        int mode = 0;        // permission bits when it was read
        bool binary = false; // holds a zero byte
        TScanResult scanned; // scanner null when it was not scanned
    };
    bool Take(const QString& path, File* file);

private:
    struct Entry {
        qsizetype index;
        bool read;
        File file;
    };
    void Run();
    bool RoomToRead() const; // under the lock

    const std::vector<QString> m_paths;
    const std::shared_ptr<const TPatternScanner> m_scanner;
    QHash<QString, qsizetype> m_indexes;
    const qsizetype m_largestAhead;
    const size_t m_filesAhead;
    const qsizetype m_bytesAhead;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_ready; // in list order
    qsizetype m_readUpTo = 0;  // entries before it are in m_ready or taken
    qsizetype m_bytesReady = 0;
    bool m_waiting = false;       // the operation waits for the next file
    bool m_readerWaiting = false; // the reader waits for room
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace tess
