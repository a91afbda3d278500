#include "engine/ReadAhead.h"

#include "system/FileIo.h"

namespace tess {

TReadAhead::TReadAhead(std::vector<QString> paths, std::shared_ptr<const TPatternScanner> scanner,
                       qsizetype largestAhead, size_t filesAhead, qsizetype bytesAhead)
    : m_paths(std::move(paths)), m_scanner(std::move(scanner)), m_largestAhead(largestAhead), m_filesAhead(qMax<size_t>(filesAhead, 2)),
      m_bytesAhead(bytesAhead)
{
    m_indexes.reserve(qsizetype(m_paths.size()));
    for (size_t i = 0; i < m_paths.size(); ++i)
        m_indexes.insert(m_paths[i], qsizetype(i));
    m_thread = std::thread([this] { Run(); });
}

TReadAhead::~TReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TReadAhead::Run()
{
    for (qsizetype index = 0; index < qsizetype(m_paths.size()); ++index) {
        {
            std::unique_lock lock(m_mutex);
            if (m_ready.size() >= m_filesAhead || m_bytesReady >= m_bytesAhead) {
                m_readerWaiting = true;
                m_changed.wait(lock, [this] { return m_stop || RoomToRead(); });
                m_readerWaiting = false;
            }
            if (m_stop)
                return;
        }
        Entry entry{index, false, {}};
        File& file = entry.file;
        entry.read = ReadWholeFile(m_paths[size_t(index)], &file.content, nullptr, m_largestAhead, &file.mode);
        file.binary = entry.read && file.content.contains('\0');
        // A binary file is refused before its rows are applied.
        if (entry.read && m_scanner && !file.binary) {
            file.scanned.scanner = m_scanner.get();
            file.scanned.complete = m_scanner->Scan(file.content, 0, file.scanned.occurrences,
                                                    TPatternScanner::OccurrenceLimit(file.content.size()));
        }
        std::lock_guard lock(m_mutex);
        m_bytesReady += entry.file.content.size();
        m_ready.push_back(std::move(entry));
        m_readUpTo = index + 1;
        // The operation waits for a file: wake it once a few are there, so
        // that it does not sleep again at the next one.
        const size_t batch = qMin<size_t>(8, m_filesAhead / 2);
        if (m_waiting
            && (m_ready.size() >= batch || m_bytesReady >= m_bytesAhead / 2 || m_readUpTo == qsizetype(m_paths.size())))
            m_changed.notify_all();
    }
}

bool TReadAhead::RoomToRead() const
{
    return m_ready.size() <= m_filesAhead / 2 && m_bytesReady <= m_bytesAhead / 2;
}

bool TReadAhead::Take(const QString& path, File* file)
{
    const auto known = m_indexes.constFind(path);
    if (known == m_indexes.cend())
        return false;
    const qsizetype index = *known;
    std::unique_lock lock(m_mutex);
    auto pop = [this] {
        Entry entry = std::move(m_ready.front());
        m_ready.pop_front();
        m_bytesReady -= entry.file.content.size();
        if (m_readerWaiting && RoomToRead())
            m_changed.notify_all(); // the reader may go on
        return entry;
    };
    for (;;) {
        while (!m_ready.empty() && m_ready.front().index < index)
            pop(); // not asked for: skipped by the operation
        if (!m_ready.empty()) {
            if (m_ready.front().index != index)
                return false; // asked for again, or out of turn
            Entry entry = pop();
            if (!entry.read)
                return false;
            *file = std::move(entry.file);
            return true;
        }
        if (m_readUpTo > index)
            return false; // taken before
        m_waiting = true;
        m_changed.wait(lock);
        m_waiting = false;
    }
}

} // namespace tess
