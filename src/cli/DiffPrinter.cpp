#include "cli/DiffPrinter.h"

#include "cli/DiffText.h"
#include "engine/ByteBuilder.h"
#include "system/Descriptor.h"
#include "system/FileNames.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <utility>

namespace tess {

namespace {

// Diffs made are written out in pieces of about this size (or sooner, when
// no file waits): small files' diffs do not take a write each.
constexpr qsizetype kWriteBytes = qsizetype(256) << 10;
// A sleeping printer is woken once this many files wait.
constexpr size_t kWakeFiles = 8;

// The result of original: the bytes between its changes as they are, each
// change's put in from inserted. Into out, whose room is kept.
void MakeResult(const QByteArray& original, const TTextChanges& changes, const QByteArray& inserted,
                QByteArray& out)
{
    qsizetype size = original.size();
    for (const TTextChange& c : changes)
        size += (c.newEnd - c.newStart) - (c.oldEnd - c.oldStart);
    out.resize(size + kCopySlack);
    char* to = out.data();
    const char* put = inserted.constData();
    const char* putEnd = put + inserted.size();
    const char* text = original.constData();
    const char* textEnd = text + original.size();
    qsizetype from = 0;
    for (const TTextChange& c : changes) {
        to = CopyWithSlack(to, text + from, c.oldStart - from, textEnd);
        to = CopyWithSlack(to, put, c.newEnd - c.newStart, putEnd);
        put += c.newEnd - c.newStart;
        from = c.oldEnd;
    }
    std::memcpy(to, text + from, size_t(original.size() - from));
    out.resize(size);
}

// A name holding a line break, a tab or another control byte cannot stand
// in a diff as it is: it is quoted in C's way, as version control tools do.
// Other bytes, those that are not UTF-8 too, stay as they are.
QByteArray Quoted(const QByteArray& name)
{
    bool plain = !name.startsWith('"');
    for (const char c : name)
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    if (plain)
        return name;
    QByteArray out = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                out += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

} // namespace

DiffPrinter::DiffPrinter(bool colour, int out, qsizetype queueBytes)
    : m_colour(colour), m_out(out), m_queueBytes(queueBytes), m_writer(out)
{
    m_folder = QDir::currentPath();
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    // What was put on stdout before comes first.
    std::fflush(stdout);
    m_thread = std::thread(&DiffPrinter::Print, this);
}

DiffPrinter::~DiffPrinter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_work.notify_one();
    m_thread.join();
}

QByteArray DiffPrinter::NameOf(const QString& path, const char* side, bool* below) const
{
    *below = path.startsWith(m_folder) && path.size() > m_folder.size();
    if (*below)
        return Quoted(side + ("/" + EncodeFileName(path.mid(m_folder.size()))));
    return Quoted(EncodeFileName(path));
}

void DiffPrinter::ChangesNoted(const TFileChanges& noted)
{
    Q_ASSERT(noted.inserted.size() == noted.changes.size());
    File file = WithSpareRoom();
    file.path = noted.path;
    file.original = noted.original;
    if (noted.replacements) {
        // Taken likewise; of the targets, those of the rows that replaced.
        file.replacements.swap(*noted.replacements);
        KeepTargets(noted);
        file.targets = m_targets;
        file.bytes = noted.original.size() + qsizetype(file.replacements.size() * sizeof(TReplacement));
    } else {
        // Taken, not copied: the run is given the room of one printed before.
        file.changes.swap(noted.changes);
        // The bytes are the rows' targets, or a result about to go: copied.
        qsizetype size = 0;
        for (const QByteArrayView bytes : noted.inserted)
            size += bytes.size();
        file.inserted.resize(size);
        char* to = file.inserted.data();
        for (const QByteArrayView bytes : noted.inserted) {
            CopyShortBytes(to, bytes.data(), bytes.size());
            to += bytes.size();
        }
        file.bytes = noted.original.size() + size + qsizetype(file.changes.size() * sizeof(TTextChange));
    }
    std::unique_lock lock(m_mutex);
    const auto room = [&] { return m_error != 0 || m_queue.empty() || m_queued + file.bytes <= m_queueBytes; };
    if (!room()) {
        if (m_printerWaits)
            m_work.notify_one();
        m_room.wait(lock, room);
    }
    if (m_error != 0)
        return;
    m_queued += file.bytes;
    ++m_handed;
    m_queue.push_back(std::move(file));
    // Each wake costs the run a system call, and the printer a sleep and a
    // wake: it is woken once a few files wait, or half the queue's bytes.
    const bool wake = m_printerWaits && (m_queue.size() >= kWakeFiles || 2 * m_queued >= m_queueBytes);
    lock.unlock();
    if (wake)
        m_work.notify_one();
}

DiffPrinter::File DiffPrinter::WithSpareRoom()
{
    // The room a file printed before was given, enough at most times:
    // copying into fresh memory costs more than the copy itself.
    File file;
    const std::lock_guard lock(m_mutex);
    if (!m_spare.empty()) {
        file.changes = std::move(m_spare.back().changes);
        file.inserted = std::move(m_spare.back().inserted);
        file.replacements = std::move(m_spare.back().replacements);
        m_spareBytes -= m_spare.back().bytes;
        m_spare.pop_back();
    }
    return file;
}

void DiffPrinter::KeepTargets(const TFileChanges& noted)
{
    const auto kept = [&](int row) {
        if (!m_targets || size_t(row) >= m_targets->sizes.size())
            return false;
        const QByteArrayView target = (*noted.targets)[size_t(row)];
        return m_targets->sizes[size_t(row)] == target.size()
               && (target.isEmpty()
                   || std::memcmp(m_targets->bytes.constData() + m_targets->at[size_t(row)], target.data(),
                                  size_t(target.size()))
                          == 0);
    };
    if (std::all_of(noted.rows->begin(), noted.rows->end(), kept))
        return;
    // The rows kept before stay, the rows of this file with their targets
    // now; the files handed over keep the targets they were given.
    auto targets = std::make_shared<Targets>();
    size_t rows = m_targets ? m_targets->sizes.size() : 0;
    for (const int row : *noted.rows)
        rows = std::max(rows, size_t(row) + 1);
    targets->at.assign(rows, 0);
    targets->sizes.assign(rows, -1);
    auto keep = [&](size_t row, QByteArrayView target) {
        targets->at[row] = targets->bytes.size();
        targets->sizes[row] = target.size();
        targets->bytes.append(target);
        targets->bytes.resize(targets->bytes.size() + kCopySlack);
    };
    std::vector<bool> fresh(rows);
    for (const int row : *noted.rows)
        fresh[size_t(row)] = true;
    for (size_t row = 0; m_targets && row < m_targets->sizes.size(); ++row) {
        const qsizetype size = m_targets->sizes[row];
        if (!fresh[row] && size >= 0)
            keep(row, QByteArrayView(m_targets->bytes.constData() + m_targets->at[row], size));
    }
    for (const int row : *noted.rows)
        keep(size_t(row), (*noted.targets)[size_t(row)]);
    m_targets = std::move(targets);
}

void DiffPrinter::FromReplacements(const File& file)
{
    // The pieces between the replacements and the targets, copied with slack.
    const Targets& targets = *file.targets;
    qsizetype size = file.original.size();
    for (const TReplacement& r : file.replacements)
        size += targets.sizes[size_t(r.row)] - qsizetype(r.end - r.start);
    m_result.resize(size + kCopySlack);
    const char* bytes = targets.bytes.constData();
    WriteReplaced(m_result.data(), file.original, file.replacements.data(), file.replacements.size(),
                  [&](int row) { return std::pair(bytes + targets.at[size_t(row)], targets.sizes[size_t(row)]); });
    m_result.resize(size);
}

void DiffPrinter::Drain()
{
    std::unique_lock lock(m_mutex);
    if (m_printerWaits)
        m_work.notify_one();
    m_done.wait(lock, [&] { return m_printed == m_handed || m_error != 0; });
}

void DiffPrinter::Print()
{
    // A reader that goes away (a diff piped to head) fails the write with
    // EPIPE here, in place of the signal ending the program wherever the
    // run is, maybe in the middle of writing a file.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    qint64 made = 0; // files whose diffs are made (written out or pending)
    std::unique_lock lock(m_mutex);
    for (;;) {
        int error = 0;
        if (m_queue.empty()) {
            // No file waits: what was made goes out now, not when the next
            // piece is full, after the pieces handed over. It is written
            // here: the writer's thread would cost two wakes for it, and
            // the printer often catches up with the run.
            if (made > m_printed && m_error == 0) {
                lock.unlock();
                error = m_writer.Wait();
                if (error == 0 && !detail::WriteAll(m_out, m_pending.constData(), m_pending.size()))
                    error = errno;
                m_pending.resize(0);
                lock.lock();
            } else if (m_ending) {
                return;
            } else {
                m_printerWaits = true;
                m_work.wait(lock);
                m_printerWaits = false;
                continue;
            }
        } else {
            File file = std::move(m_queue.front());
            m_queue.pop_front();
            m_queued -= file.bytes;
            lock.unlock();
            m_room.notify_one();
            bool below = false;
            const QByteArray oldName = NameOf(file.path, "a", &below);
            const QByteArray newName = NameOf(file.path, "b", &below);
            if (file.replacements.empty()) {
                MakeResult(file.original, file.changes, file.inserted, m_result);
                DiffText(oldName, newName, below, file.original, m_result, file.changes, m_colour, m_pending);
            } else {
                FromReplacements(file);
                DiffReplacements(oldName, newName, below, file.original, m_result, file.replacements.data(),
                                 file.replacements.size(), file.targets->sizes.data(), m_blocks, m_colour,
                                 m_pending);
            }
            // Its texts are let go of before waiting for the next.
            file.original = {};
            ++made;
            const bool full = m_pending.size() >= kWriteBytes;
            if (full) {
                // Written while the next files' diffs are made.
                m_writer.Put(m_pending);
                error = m_writer.Error();
            }
            lock.lock();
            // Its room is kept for the files to come, as much of it as may
            // wait in the queue.
            const qsizetype room = qsizetype(file.changes.capacity() * sizeof(TTextChange))
                                   + file.inserted.capacity()
                                   + qsizetype(file.replacements.capacity() * sizeof(TReplacement));
            if (m_spareBytes + room <= m_queueBytes) {
                file.changes.clear();
                file.inserted.resize(0);
                file.replacements.clear();
                m_spare.push_back({std::move(file.changes), std::move(file.inserted), std::move(file.replacements),
                                   room});
                m_spareBytes += room;
            }
            // A piece handed over counts once it is written out.
            if (error == 0)
                continue;
        }
        if (error == 0) {
            m_printed = made;
        } else {
            // Nothing more is printed: the files waiting are dropped, the
            // run is told to stop, and one waiting for room goes on.
            m_error = error;
            m_queue.clear();
            m_queued = 0;
            m_printed = m_handed;
            if (m_cancel)
                m_cancel->store(true);
            if (m_stop)
                m_stop->store(true);
            m_room.notify_all();
        }
        m_done.notify_all();
    }
}

} // namespace tess
