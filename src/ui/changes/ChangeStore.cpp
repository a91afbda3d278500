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
    m_full = false;
    m_writes = writes;
}

void TChangeStore::ChangesNoted(const TFileChanges& file)
{
    auto record = std::make_shared<TFileChangeRecord>();
    record->path = file.path;
    record->originalSize = file.original.size();
    record->resultSize = file.resultSize;
    record->replaced = file.replaced;
    record->total = qsizetype(file.changes.size());
    // Go changed the file: it is looked at as it is now.
    if (file.stamp)
        record->stamp = *file.stamp;
    else
        StampFile(file.path, &record->stamp);
    const QMutexLocker lock(&m_mutex);
    record->written = m_writes;
    m_used += qsizetype(sizeof(TFileChangeRecord)) + file.path.size() * 2;
    // The lines of the original counted as the changes go; those of the
    // result follow from them and the line feeds each change took out and
    // put in.
    qsizetype oldAt = 0;
    qsizetype oldLine = 1;
    qsizetype shift = 0; // line feeds the changes so far put in, less those they took out
    const QByteArray& original = file.original;
    // Room for as many as the budget may take at once: growing it change by
    // change would cost more than keeping them.
    if (!m_full && !file.changes.empty())
        record->changes.reserve(qMin(file.changes.size(), size_t(qMax<qsizetype>(m_budget - m_used, 0) / kChangeCost) + 1));
    for (size_t i = 0; i < file.changes.size() && !m_full; ++i) {
        const TTextChange& c = file.changes[i];
        const QByteArrayView inserted = file.inserted[i];
        const qsizetype cost = kChangeCost + (c.oldEnd - c.oldStart) + inserted.size();
        if (m_used + cost > m_budget) {
            m_full = true;
            break;
        }
        m_used += cost;
        oldLine += CountLineFeeds(original, oldAt, c.oldStart);
        oldAt = c.oldStart;
        const QByteArrayView removed = QByteArrayView(original).sliced(c.oldStart, c.oldEnd - c.oldStart);
        record->changes.push_back(
            {c.oldStart, c.oldEnd, c.newStart, c.newEnd, oldLine, oldLine + shift, removed.toByteArray(),
             inserted.toByteArray()});
        shift += inserted.count('\n') - removed.count('\n');
    }
    m_files.insert(file.path, std::move(record));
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
