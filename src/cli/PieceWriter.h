#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// Writes pieces of bytes to a descriptor on a thread of its own, in the
// order they come: making the next piece overlaps writing one, whose share
// in the kernel (the pages of a file written) is about as large as the
// making. At most kWaiting pieces wait; one put beyond them waits for room.
// Once a write fails, the pieces after it are dropped.
class TPieceWriter {
public:
    static constexpr size_t kWaiting = 2;

    // Writes to out (not closed here).
    explicit TPieceWriter(int out);
    // Writes what is left first.
    ~TPieceWriter();
    TPieceWriter(const TPieceWriter&) = delete;
    TPieceWriter& operator=(const TPieceWriter&) = delete;

    // Takes piece over, leaving in it the room of one written (empty).
    void Put(QByteArray& piece);
    // Returns when every piece put is written out, or a write failed:
    // errno of the write that failed, 0 when none did.
    int Wait();
    // The same, without waiting: what is known so far.
    int Error() const { return m_error; }

private:
    void Run();

    const int m_out;
    std::atomic<int> m_error{0};
    std::mutex m_mutex;
    std::condition_variable m_changed; // a piece came or went, or the writer ends
    std::deque<QByteArray> m_waiting;
    std::vector<QByteArray> m_spare; // written, their room kept
    bool m_writing = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace tess
