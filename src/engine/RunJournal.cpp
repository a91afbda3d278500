/*
 * Records the files of a run in a journal that grows by appending, and finds, reads and thins out
 * such journals. Add goes through Start, which creates the file and writes its header on the first
 * call; Failed later refers to an entry by the index Add gave it. The runjournals functions work
 * from file names: an id is the name without its suffix, and the order of the names is the order
 * of age.
 */
#include "engine/RunJournal.h"

#include "system/FileIo.h"
#include "system/SysError.h"
#include "system/WriteJournal.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>

namespace tess {

namespace {

const QString kSuffix = QStringLiteral(".run");

// Sortable by time, unique between processes and within one.
QString NewId()
{
    static std::atomic<int> made{0};
    // Fixed-width UTC digits come first, so sorting by name sorts by time; process id and counter
    // tell apart ids made in the same millisecond.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-')
           + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') + QString::number(made++);
}

} // namespace

TRunJournal::TRunJournal(const TRunHeader& header, const QString& folder)
    : m_header(header), m_folder(folder.isEmpty() ? DefaultFolder() : folder)
{
}

QString TRunJournal::DefaultFolder()
{
    return TWriteJournal::DefaultFolder() + QStringLiteral("/runs");
}

bool TRunJournal::Start(int* error)
{
    if (m_file.IsOpen())
        return true;
    if (!MakePath(m_folder, error))
        return false;
    const QString id = NewId();
    if (!m_file.Create(runjournals::PathOf(m_folder, id), error) || !m_file.Append(runlines::Header(m_header), error))
        return false;
    // Set after the header is written, so Id() stays empty when starting failed. The new journal
    // is already in the folder and counts among the kKept.
    m_id = id;
    runjournals::Prune(m_folder, kKept);
    return true;
}

bool TRunJournal::Add(TRunEntry& entry, int* error)
{
    if (!Start(error))
        return false;
    entry.index = m_next;
    if (!m_file.Append(runlines::File(entry), error))
        return false;
    // A line that could not be written uses up no index.
    ++m_next;
    return true;
}

void TRunJournal::Failed(const TRunEntry& entry)
{
    m_file.Append(runlines::FileFailed(entry));
}

namespace runjournals {

QString PathOf(const QString& folder, const QString& id)
{
    return folder + QLatin1Char('/') + id + kSuffix;
}

std::vector<QString> Ids(const QString& folder)
{
    std::vector<QString> ids;
    const QStringList names = QDir(folder).entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        ids.push_back(name.chopped(kSuffix.size()));
    std::reverse(ids.begin(), ids.end());
    return ids;
}

bool Read(const QString& folder, const QString& id, TRunRecord* record, QString* error)
{
    *record = TRunRecord{};
    record->id = id;
    const QString path = PathOf(folder, id);
    QByteArray text;
    int code = 0;
    // Read without the lock, so that a journal can be looked at while its run holds it.
    if (!TLockedFile::ReadUnlocked(path, &text, &code)) {
        *error = code == ENOENT ? QStringLiteral("there is no run %1").arg(id)
                                : QStringLiteral("the journal of run %1 cannot be read %2").arg(id, SysErrorText(code));
        return false;
    }
    record->running = TLockedFile::IsHeld(path);
    if (!runlines::Parse(text, record)) {
        *error = QStringLiteral("%1 is no run journal").arg(path);
        return false;
    }
    return true;
}

void Prune(const QString& folder, int kept)
{
    const std::vector<QString> ids = Ids(folder);
    // With 20 kept of 23, indexes 20 to 22 go, the oldest three; one that is still held stays.
    for (size_t i = size_t(kept); i < ids.size(); ++i)
        if (!TLockedFile::IsHeld(PathOf(folder, ids[i])))
            RemoveFile(PathOf(folder, ids[i]));
}

} // namespace runjournals

} // namespace tess
