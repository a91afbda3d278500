#pragma once

#include "engine/PatternScanner.h"
#include "system/FileIo.h"
#include "system/SideFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// Reads the files of an operation on threads of their own, some files before
// they are needed, so that reading (and scanning) them overlaps the work on
// the ones before. Large files are left to be read when their turn comes, so
// that memory stays bounded by the largest file. For an operation that
// writes, each file comes with its stamp as it was read: a file changed
// after it was read ahead (by another program, or by the operation itself)
// is then refused at its write, as one changed while it was worked on.
// How far a TReadAhead reads before the operation. At most files files are
// read beyond the one asked for and bytes bytes wait to be taken; a reader
// waiting for room goes on when half of it is free, so that the threads
// seldom wake each other. Files larger than largestFile are not read ahead.
// readers threads take turns (file 0, 1, 2... to reader 0, 1, 0...).
struct TReadAheadLimits {
    qsizetype largestFile = 16 * 1024 * 1024;
    size_t files = 64;
    qsizetype bytes = 32 * 1024 * 1024;
    int readers = 1;
};

class TReadAhead {
public:
    // paths in the order the operation will ask for them. With a scanner, a
    // text file read well ahead of the operation is scanned too, by its
    // reader; one the operation is about to take is left for it to scan,
    // unless the reader has nothing else to do (waiting for room, or all
    // read). forChange: the files are read as files to be changed (with
    // their stamps, up to the first zero byte).
    struct File {
        QByteArray content;
        int mode = 0;        // permission bits when it was read
        bool tested = false; // looked for zero bytes
        bool binary = false; // and found one
        TScanResult scanned; // scanner null when it was not scanned
        FileStamp stamp;     // the file as it was read
        // Made by the copy maker, when it had the time; removed with the
        // file unless the operation places it.
        TSideFile copy;
        bool copyAsked = false;
        // The hash of content the run's journal notes, made with the copy.
        QByteArray contentHash;
    };
    // Called on a reader's thread for a file read for a change, scanned
    // where there is a scanner: may write beside it what its change will
    // need (its backup's copy) into file.copy.
    using CopyMaker = std::function<void(const QString& path, File& file)>;

    // copyMaker: asked for the files read for a change while the readers
    // wait for the operation, farthest first, so that the copies cost the
    // operation nothing where the readers are ahead.
    explicit TReadAhead(std::vector<QString> paths, std::shared_ptr<const TPatternScanner> scanner = nullptr,
                        TReadAheadLimits limits = {}, bool forChange = false, CopyMaker copyMaker = nullptr);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The file at path as read ahead, and true; false when it was not read
    // ahead (not in the list, too large, or reading failed): the caller reads
    // it itself, and reports what goes wrong. The files before it in the
    // list that were not asked for are dropped.
    bool Take(const QString& path, File* file);
    // What the operation is done with of a file it took: the readers read
    // and scan the next files into that room. They then allocate next to
    // nothing, and the operation frees nothing they allocated: a block
    // freed on another thread than the one that made it takes the lock of
    // that thread's heap, and the two threads then wait for each other at
    // nearly every file.
    void GiveBack(QByteArray content, std::vector<TPatternScanner::Occurrence> occurrences);

private:
    // clang-format off
    enum class State { Waiting, Reading, Read, Failed, Taken };
    // clang-format on
    // Small while it waits: a run of a million files holds as many.
    struct Entry {
        State state = State::Waiting;
        std::unique_ptr<File> file; // while read and not taken
    };
    void Run(int reader);
    qsizetype IndexOf(const QString& path);          // on the operation's thread; -1 when not in the list
    bool RoomFor(qsizetype index, bool half) const;  // under the lock
    void Drop(Entry& entry);                         // under the lock
    void WakeReaders();                              // under the lock: those with room again
    void WakeOperation();                            // under the lock: when its file is there
    // Under the lock: a file read (or scanned), held in holder when given.
    void Put(qsizetype index, File file, bool read, std::unique_ptr<File> holder = nullptr);
    void Scan(File& file) const;
    bool NeedsWork(const File& file) const; // scanning or a copy
    // Scans the farthest file read and not scanned, if any, for the
    // operation, and has its copy made (the lock is let go meanwhile); false
    // when there was none.
    bool WorkOnOneLeft(std::unique_lock<std::mutex>& lock);

    const std::vector<QString> m_paths;
    const std::shared_ptr<const TPatternScanner> m_scanner;
    QHash<QString, qsizetype> m_indexes; // built when first needed, on the operation's thread
    const qsizetype m_largestAhead;
    const qsizetype m_filesAhead;
    const qsizetype m_bytesAhead;
    const int m_readerCount;
    const bool m_forChange;
    const CopyMaker m_copyMaker;

    std::mutex m_mutex;
    std::condition_variable m_readerCanGo;
    std::condition_variable m_fileReady;
    std::vector<Entry> m_entries;
    qsizetype m_next = 0;                    // the first not yet asked for; all before are taken or dropped
    qsizetype m_bytesReady = 0;              // of the files read and not taken
    qsizetype m_waitingFor = -1;             // the file the operation waits for
    std::vector<qsizetype> m_readerWaitsFor; // per reader, -1 when it does not wait
    // Room given back, for the next files (under the lock).
    struct Spares {
        std::vector<std::unique_ptr<File>> holders; // of files taken
        std::vector<QByteArray> contents;
        std::vector<std::vector<TPatternScanner::Occurrence>> occurrences;
    };
    Spares m_spares;
    // One of each, for a reader's next file (under the lock).
    struct Spare {
        std::unique_ptr<File> holder;
        QByteArray content;
        std::vector<TPatternScanner::Occurrence> occurrences;
    };
    Spare TakeSpare();
    bool m_stop = false;
    std::vector<std::thread> m_readers;
};

} // namespace tess
