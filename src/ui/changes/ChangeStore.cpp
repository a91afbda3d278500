#include "ui/changes/ChangeStore.h"

#include "engine/TextLines.h"

namespace tess {

namespace {

// What a kept change costs besides its bytes.
constexpr qsizetype kChangeCost = qsizetype(sizeof(TShownChange)) + 64;

} // namespace

void TChangeStore::BeginRun(bool writes)
{
    const QMutexLocker lock(&m_mutex);
    m_files.clear();
    m_used = 0;
    m_writes = writes;
}

void TChangeStore::FileChanged(const QString& path, const QByteArray& original, const QByteArray& result,
                               const TTextChanges& changes)
{
    const QMutexLocker lock(&m_mutex);
    auto record = std::make_shared<TFileChangeRecord>();
    record->path = path;
    record->written = m_writes;
    record->originalSize = original.size();
    record->resultSize = result.size();
    record->total = qsizetype(changes.size());
    StampFile(path, &record->stamp);
    m_used += qsizetype(sizeof(TFileChangeRecord)) + path.size() * 2;
    // Lines counted as the changes go, on both sides.
    qsizetype oldAt = 0;
    qsizetype newAt = 0;
    qsizetype oldLine = 1;
    qsizetype newLine = 1;
    for (const TTextChange& c : changes) {
        const qsizetype cost = kChangeCost + (c.oldEnd - c.oldStart) + (c.newEnd - c.newStart);
        if (m_used + cost > m_budget)
            break;
        m_used += cost;
        oldLine += CountLineFeeds(original, oldAt, c.oldStart);
        newLine += CountLineFeeds(result, newAt, c.newStart);
        oldAt = c.oldStart;
        newAt = c.newStart;
        record->changes.push_back({c.oldStart, c.oldEnd, c.newStart, c.newEnd, oldLine, newLine,
                                   original.mid(c.oldStart, c.oldEnd - c.oldStart),
                                   result.mid(c.newStart, c.newEnd - c.newStart)});
    }
    m_files.insert(path, std::move(record));
}

std::shared_ptr<const TFileChangeRecord> TChangeStore::Find(const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_files.value(path);
}

void TChangeStore::Forget(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    // What the record cost stays counted: the budget is the run's.
    m_files.remove(path);
}

} // namespace tess
