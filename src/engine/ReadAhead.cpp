#include "engine/ReadAhead.h"

#include "system/FileIo.h"

namespace tess {

namespace {

constexpr qsizetype kWakeBatch = 8;
// Files the operation may pass over before a path is looked up by hashing.
constexpr qsizetype kLookedAtFirst = 4;
constexpr qsizetype kScanAhead = 4;
// Room given back and not yet taken by a reader: beyond these, the
// operation lets go of it itself.
constexpr size_t kMostSpares = 64;
// Larger lists of occurrences are let go of: the next files seldom need
// that much.
constexpr size_t kLargestSpareOccurrences = 16 * 1024;

} // namespace

TReadAhead::TReadAhead(std::vector<QString> paths, std::shared_ptr<const TPatternScanner> scanner,
                       TReadAheadLimits limits, bool forChange, CopyMaker copyMaker)
    : m_paths(std::move(paths)), m_scanner(std::move(scanner)), m_largestAhead(limits.largestFile),
      m_filesAhead(qMax<qsizetype>(qsizetype(limits.files), 2)), m_bytesAhead(limits.bytes),
      m_readerCount(qMax(limits.readers, 1)), m_forChange(forChange),
      m_copyMaker(forChange ? std::move(copyMaker) : nullptr), m_entries(m_paths.size()),
      m_readerWaitsFor(size_t(m_readerCount), -1)
{
    for (int reader = 0; reader < m_readerCount; ++reader)
        m_readers.emplace_back([this, reader] { Run(reader); });
}

TReadAhead::~TReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_readerCanGo.notify_all();
    for (std::thread& reader : m_readers)
        reader.join();
}

bool TReadAhead::RoomFor(qsizetype index, bool half) const
{
    const qsizetype files = half ? m_filesAhead / 2 : m_filesAhead;
    const qsizetype bytes = half ? m_bytesAhead / 2 : m_bytesAhead;
    // The file asked for next is always worth reading.
    return index <= m_next || (index < m_next + files && m_bytesReady < bytes);
}

void TReadAhead::Drop(Entry& entry)
{
    if (entry.state == State::Read)
        m_bytesReady -= entry.file->content.size();
    entry.file.reset();
    entry.state = State::Taken;
}

void TReadAhead::WakeOperation()
{
    if (m_waitingFor < 0)
        return;
    const State state = m_entries[size_t(m_waitingFor)].state;
    if (state == State::Read || state == State::Failed)
        m_fileReady.notify_all();
}

void TReadAhead::WakeReaders()
{
    for (const qsizetype index : m_readerWaitsFor) {
        if (index >= 0 && RoomFor(index, true)) {
            m_readerCanGo.notify_all();
            return;
        }
    }
}

void TReadAhead::Scan(File& file) const
{
    // The scan looks for zero bytes on the way.
    file.scanned.scanner = m_scanner;
    file.scanned.complete = m_scanner->Scan(file.content, 0, file.scanned.occurrences,
                                            TPatternScanner::OccurrenceLimit(file.content.size()), &file.binary);
    if (!file.scanned.complete)
        file.binary = file.content.contains('\0');
    if (file.binary)
        file.scanned = TScanResult{}; // refused before its rows are applied
    file.tested = true;
}

bool TReadAhead::NeedsWork(const File& file) const
{
    if (!file.tested)
        return m_scanner || m_copyMaker;
    return m_copyMaker && !file.copyAsked && !file.binary;
}

bool TReadAhead::WorkOnOneLeft(std::unique_lock<std::mutex>& lock)
{
    if ((!m_scanner && !m_copyMaker) || m_stop)
        return false;
    // The farthest from the operation first: it is the least likely to be
    // asked for while it is worked on (it would wait for it).
    const qsizetype last = qMin(m_next + m_filesAhead, qsizetype(m_entries.size()) - 1);
    for (qsizetype index = last; index > m_next; --index) {
        Entry& entry = m_entries[size_t(index)];
        if (entry.state != State::Read || !NeedsWork(*entry.file))
            continue;
        File file = std::move(*entry.file);
        entry.file.reset();
        m_bytesReady -= file.content.size();
        entry.state = State::Reading;
        lock.unlock();
        if (!file.tested && m_scanner) {
            Scan(file);
        } else if (!file.tested) {
            // No copy of a binary file: it is never written.
            file.binary = file.content.contains('\0');
            file.tested = true;
        }
        if (m_copyMaker && !file.binary) {
            m_copyMaker(m_paths[size_t(index)], file);
            file.copyAsked = true;
        }
        lock.lock();
        Put(index, std::move(file), true);
        return true;
    }
    return false;
}

void TReadAhead::Put(qsizetype index, File file, bool read, std::unique_ptr<File> holder)
{
    Entry& entry = m_entries[size_t(index)];
    if (index < m_next) {
        entry.state = State::Taken; // passed over meanwhile
        return;
    }
    entry.state = read ? State::Read : State::Failed;
    if (read) {
        if (holder) {
            *holder = std::move(file);
            entry.file = std::move(holder);
        } else {
            entry.file = std::make_unique<File>(std::move(file));
        }
        m_bytesReady += entry.file->content.size();
    }
}

TReadAhead::Spare TReadAhead::TakeSpare()
{
    Spare spare;
    auto pop = [](auto& stack, auto& into) {
        if (!stack.empty()) {
            into = std::move(stack.back());
            stack.pop_back();
        }
    };
    pop(m_spares.holders, spare.holder);
    pop(m_spares.contents, spare.content);
    pop(m_spares.occurrences, spare.occurrences);
    return spare;
}

void TReadAhead::Run(int reader)
{
    for (qsizetype index = reader; index < qsizetype(m_paths.size()); index += m_readerCount) {
        bool scan = false;
        Spare spare;
        {
            std::unique_lock lock(m_mutex);
            if (!RoomFor(index, false)) {
                WakeOperation(); // it is not to wait for more
                // The operation is behind: the files it will take next are
                // scanned (and their copies made) here meanwhile.
                while (!m_stop && !RoomFor(index, true) && WorkOnOneLeft(lock))
                    WakeOperation();
                m_readerWaitsFor[size_t(reader)] = index;
                m_readerCanGo.wait(lock, [this, index] { return m_stop || RoomFor(index, true); });
                m_readerWaitsFor[size_t(reader)] = -1;
            }
            if (m_stop)
                return;
            if (index < m_next)
                continue; // passed over meanwhile
            m_entries[size_t(index)].state = State::Reading;
            // Scanning is shared: while the operation has few files read and
            // not scanned before it, the reader leaves this one to it and
            // reads on.
            if (m_scanner) {
                qsizetype unscanned = 0;
                for (qsizetype i = m_next; i < index; ++i) {
                    const Entry& e = m_entries[size_t(i)];
                    unscanned += e.state == State::Read && !e.file->tested ? 1 : 0;
                }
                scan = unscanned >= kScanAhead;
            }
            spare = TakeSpare();
        }
        File file;
        file.content = std::move(spare.content);
        bool read = false;
        if (m_forChange) {
            bool zero = false;
            read = ReadFileToChange(m_paths[size_t(index)], &file.content, &file.stamp, true, &zero, nullptr,
                                    m_largestAhead);
            file.mode = file.stamp.mode;
            file.tested = zero; // binary, and read only up to its first zero
            file.binary = zero;
        } else {
            // Nothing is written from these bytes: up to the size the file
            // had when opened is enough.
            read = ReadWholeFile(m_paths[size_t(index)], &file.content, nullptr, m_largestAhead, &file.stamp, true);
            file.mode = file.stamp.mode;
        }
        if (read && scan && !file.tested) {
            file.scanned.occurrences = std::move(spare.occurrences);
            file.scanned.occurrences.clear();
            Scan(file);
        }
        std::lock_guard lock(m_mutex);
        Put(index, std::move(file), read, std::move(spare.holder));
        // What was not used goes back for the next file.
        if (spare.occurrences.capacity() > 0)
            m_spares.occurrences.push_back(std::move(spare.occurrences));
        // Woken once a few files are there, the operation does not sleep
        // again at the next one.
        if (index >= m_waitingFor + kWakeBatch - 1 || index + m_readerCount >= qsizetype(m_paths.size())
            || m_bytesReady >= m_bytesAhead / 2)
            WakeOperation();
    }
    // All read: the files waiting for the operation are scanned here
    // meanwhile.
    std::unique_lock lock(m_mutex);
    while (WorkOnOneLeft(lock))
        WakeOperation();
}

void TReadAhead::GiveBack(QByteArray content, std::vector<TPatternScanner::Occurrence> occurrences)
{
    // What is not kept is let go of here, after the lock.
    std::lock_guard lock(m_mutex);
    if (content.isDetached() && content.capacity() > 0 && m_spares.contents.size() < kMostSpares)
        m_spares.contents.push_back(std::move(content));
    if (occurrences.capacity() > 0 && occurrences.capacity() <= kLargestSpareOccurrences
        && m_spares.occurrences.size() < kMostSpares)
        m_spares.occurrences.push_back(std::move(occurrences));
}

qsizetype TReadAhead::IndexOf(const QString& path)
{
    // Mostly the one after the last taken: only this thread changes m_next.
    const qsizetype near = qMin(m_next + kLookedAtFirst, qsizetype(m_paths.size()));
    for (qsizetype index = m_next; index < near; ++index) {
        if (m_paths[size_t(index)] == path)
            return index;
    }
    if (m_indexes.isEmpty()) {
        m_indexes.reserve(qsizetype(m_paths.size()));
        for (size_t i = 0; i < m_paths.size(); ++i)
            m_indexes.insert(m_paths[i], qsizetype(i));
    }
    return m_indexes.value(path, -1);
}

bool TReadAhead::Take(const QString& path, File* file)
{
    const qsizetype index = IndexOf(path);
    if (index < 0)
        return false;
    std::unique_lock lock(m_mutex);
    if (index < m_next)
        return false; // taken before
    // The files before it were passed over by the operation.
    for (qsizetype skipped = m_next; skipped < index; ++skipped) {
        if (m_entries[size_t(skipped)].state != State::Reading)
            Drop(m_entries[size_t(skipped)]);
    }
    m_next = index;
    WakeReaders(); // the one asked for is worth reading now
    Entry& entry = m_entries[size_t(index)];
    if (entry.state != State::Read && entry.state != State::Failed) {
        m_waitingFor = index;
        m_fileReady.wait(lock, [&entry] { return entry.state == State::Read || entry.state == State::Failed; });
        m_waitingFor = -1;
    }
    const bool read = entry.state == State::Read;
    if (read) {
        m_bytesReady -= entry.file->content.size();
        *file = std::move(*entry.file);
        // For a reader's next file.
        if (m_spares.holders.size() < kMostSpares)
            m_spares.holders.push_back(std::move(entry.file));
    }
    entry.file.reset();
    entry.state = State::Taken;
    m_next = index + 1;
    WakeReaders();
    return read;
}

} // namespace tess
