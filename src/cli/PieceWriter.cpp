/*
 * Passes byte buffers to one writer thread under a single mutex and condition variable, and passes
 * emptied ones back for reuse. Put queues at the back, Run writes from the front, and the first
 * errno stored releases both Put and Wait.
 */
#include "cli/PieceWriter.h"

#include "system/Descriptor.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>

namespace tess {

TPieceWriter::TPieceWriter(int out) : m_out(out)
{
    m_thread = std::thread(&TPieceWriter::Run, this);
}

TPieceWriter::~TPieceWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TPieceWriter::Put(QByteArray& piece)
{
    std::unique_lock lock(m_mutex);
    // With one piece being written and two queued, a further Put blocks here until room or an
    // error comes.
    m_changed.wait(lock, [&] { return m_waiting.size() < kWaiting || m_error != 0; });
    if (m_error != 0) {
        piece.resize(0);
        return;
    }
    m_waiting.push_back(std::move(piece));
    piece = QByteArray();
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
}

int TPieceWriter::Wait()
{
    std::unique_lock lock(m_mutex);
    // Run unqueues a piece before writing it, so an empty queue alone does not mean the last one
    // is out.
    m_changed.wait(lock, [&] { return (m_waiting.empty() && !m_writing) || m_error != 0; });
    return m_error;
}

void TPieceWriter::Run()
{
    // A reader that goes away (output piped to head) fails the write with
    // EPIPE here, in place of the signal ending the program wherever it is.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return !m_waiting.empty() || m_ending; });
        // m_ending takes effect only on an empty queue, so destruction still drains it.
        if (m_waiting.empty())
            return;
        QByteArray piece = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_writing = true;
        // Unlocked during the write, so that Put can queue meanwhile.
        lock.unlock();
        const int error = detail::WriteAll(m_out, piece.constData(), piece.size()) ? 0 : errno;
        lock.lock();
        m_writing = false;
        if (error != 0 && m_error == 0) {
            m_error = error;
            m_waiting.clear();
        }
        piece.resize(0);
        if (m_spare.size() < kWaiting)
            m_spare.push_back(std::move(piece));
        m_changed.notify_all();
    }
}

} // namespace tess
