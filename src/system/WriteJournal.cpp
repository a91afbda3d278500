/*
 * Keeps an append-only log of writes in progress and recovers the unfinished ones of earlier runs.
 * Begin and End append lines through Append, which opens the journal on first need, while m_open
 * mirrors what is still unclosed. Interrupted triggers a single scan of the folder, and what it
 * finds goes into both m_open and m_interrupted. The flock on each journal tells a live run from a
 * dead one, so the descriptor must stay open as long as the object lives.
 */
#include "system/WriteJournal.h"

#include "system/Descriptor.h"
#include "system/FileNames.h"
#include "system/JournalFields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>

namespace tess {

using namespace detail;

namespace {

const QByteArray kSuffix = ".journal";

QByteArray BeginLine(const TWriteJournal::Record& record)
{
    return "begin\t" + JournalField(record.file) + '\t' + JournalField(record.backup) + '\t'
           + QByteArray::number(record.originalSize) + '\n';
}

// The open records of a journal's text.
QHash<QString, TWriteJournal::Record> OpenRecords(const QByteArray& text)
{
    QHash<QString, TWriteJournal::Record> open;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArrayList fields = line.split('\t');
        if (fields.size() == 4 && fields[0] == "begin") {
            bool ok = false;
            TWriteJournal::Record record{FieldFileName(fields[1]), FieldFileName(fields[2]), fields[3].toLongLong(&ok)};
            if (ok)
                open.insert(record.file, record);
        } else if (fields.size() == 2 && fields[0] == "end") {
            open.remove(FieldFileName(fields[1]));
        }
    }
    return open;
}

} // namespace

TWriteJournal::TWriteJournal(const QString& folder) : m_folder(folder.isEmpty() ? DefaultFolder() : folder) {}

TWriteJournal::~TWriteJournal()
{
    if (m_fd < 0)
        return;
    // Unlinked while the lock is still held, so no other run can adopt it in between. With open
    // records the file stays for a later run to find.
    if (m_open.isEmpty())
        ::unlink(m_path.constData());
    ::close(m_fd);
}

QString TWriteJournal::DefaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored, as the XDG rules ask.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tessarin-32");
}

bool TWriteJournal::Open(int* error)
{
    if (m_fd >= 0)
        return true;
    if (!MakePath(m_folder, error))
        return false;
    // The counter keeps names apart when one process makes two journals in the same millisecond;
    // O_EXCL refuses a name that exists.
    static std::atomic<int> made{0};
    m_path = EncodeFileName(m_folder) + "/run-" + QByteArray::number(::getpid()) + '-'
             + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '-' + QByteArray::number(made++) + kSuffix;
    Fd fd(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
    // Held for the run's life: a journal that can be locked is no live run's.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fail(error);
    m_fd = fd.Release();
    return true;
}

bool TWriteJournal::Append(const QByteArray& line, bool sync, int* error)
{
    if (!Open(error))
        return false;
    // One write per line: a kill never leaves half of it.
    if (!WriteAll(m_fd, line.constData(), line.size()))
        return Fail(error);
    return !sync || ::fdatasync(m_fd) == 0 || Fail(error);
}

void TWriteJournal::AdoptEarlierRuns()
{
    // Set before the scan, so the folder is read once even if nothing can be adopted.
    m_adopted = true;
    const QDir folder(m_folder);
    const QStringList names = folder.entryList({QStringLiteral("*.journal")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QByteArray path = EncodeFileName(folder.filePath(name));
        if (path == m_path)
            continue;
        Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a run still going
        QFile file;
        if (!file.open(fd.get(), QIODevice::ReadOnly))
            continue;
        const QHash<QString, Record> open = OpenRecords(file.readAll());
        // Closing the QFile leaves the borrowed descriptor open, and with it the lock, while the
        // records are carried over.
        file.close();
        // Carried over before the old journal goes: a kill in between
        // leaves a record twice, never none.
        bool carried = true;
        for (const Record& record : open) {
            // After one failed append the rest are not tried and the old journal is kept, but the
            // records are still known to this run.
            carried = carried && Append(BeginLine(record), false, nullptr);
            m_open.insert(record.file, record);
            m_interrupted.insert(record.file, record);
        }
        if (carried)
            ::unlink(path.constData());
    }
}

std::optional<TWriteJournal::Record> TWriteJournal::Interrupted(const QString& file)
{
    if (!m_adopted)
        AdoptEarlierRuns();
    const auto it = m_interrupted.constFind(file);
    if (it == m_interrupted.constEnd())
        return std::nullopt;
    return *it;
}

bool TWriteJournal::Begin(const Record& record, bool sync, int* error)
{
    if (!Append(BeginLine(record), sync, error))
        return false;
    m_open.insert(record.file, record);
    return true;
}

void TWriteJournal::End(const QString& file)
{
    // An adopted record is in both maps, so ending it also writes an end line to this run's
    // journal.
    m_interrupted.remove(file);
    if (m_open.remove(file))
        Append("end\t" + JournalField(file) + '\n', false, nullptr);
}

} // namespace tess
