#pragma once

#include "cli/PieceWriter.h"
#include "engine/ChangeSink.h"
#include "engine/Scratch.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// Prints the unified diff of each file a run changes (a preview: would
// change) as the run goes: the names relative to the current folder behind
// a/ and b/, as version control tools take them; a file outside it by its
// absolute name on both sides.
//
// The diffs are made on a thread of the printer's own, in the order the
// files come, and written out on its writer's: the run hands a file's text
// over (shared, not copied) with its changes and the bytes they put in, and
// goes on; the result is made on the printer's thread. The files waiting
// are bounded by their bytes; a run that gets ahead waits for room.
class DiffPrinter : public TChangeSink {
public:
    // The bytes of the files that may wait (their texts and changes); a file
    // larger than that waits alone.
    static constexpr qsizetype kQueueBytes = qsizetype(16) << 20;

    // Prints on the descriptor out (not closed here).
    explicit DiffPrinter(bool colour, int out = 1, qsizetype queueBytes = kQueueBytes);
    // Prints what is left first.
    ~DiffPrinter() override;
    DiffPrinter(const DiffPrinter&) = delete;
    DiffPrinter& operator=(const DiffPrinter&) = delete;

    // The run need not build a preview's result: the printer makes it again
    // from the bytes the changes put in, on its own thread.
    bool NeedsResult() const override { return false; }
    bool TakesReplacements() const override { return true; }
    void ChangesNoted(const TFileChanges& file) override;

    // Returns when every file handed over is written out, or printing failed.
    void Drain();

    // Once a write fails, the files after it are dropped and the run is
    // stopped as a cancel stops it: cancel is raised before interrupt, so
    // that the file at hand, whose rows see the interrupt, is left as it
    // was rather than written half replaced.
    void StopOnFailure(std::atomic<bool>* cancel, std::atomic<bool>* interrupt)
    {
        m_cancel = cancel;
        m_stop = interrupt;
    }
    // errno of the write that failed (EPIPE: the reader went away), 0 while
    // none did.
    int Error() const { return m_error; }

private:
    // The rows' targets one after another, each with room after it for
    // copies with slack, and by row where each lies and its size (-1 where
    // none is kept). Shared by the files handed over, and made anew only
    // when a row's target is not the one kept: the rows are the same for
    // most runs.
    struct Targets {
        QByteArray bytes;
        std::vector<qsizetype> at;
        std::vector<qsizetype> sizes;
    };
    struct File {
        QString path;
        QByteArray original;
        QByteArray inserted; // the bytes the changes put in, one after another
        TTextChanges changes;
        // Or, from the one pass, its replacements (the changes are made from
        // them here), and the targets of their rows.
        std::vector<TReplacement> replacements;
        std::shared_ptr<const Targets> targets;
        qsizetype bytes = 0; // what it holds, counted against the bound
    };

    // The room a file printed before left, for the next one's changes.
    struct Room {
        TTextChanges changes;
        QByteArray inserted;
        std::vector<TReplacement> replacements;
        qsizetype bytes = 0;
    };
    // A file's result, made from its replacements.
    void FromReplacements(const File& file);
    // Whether the targets kept are those of the rows that replaced in noted;
    // keeps them when not. On the run's thread.
    void KeepTargets(const TFileChanges& noted);
    std::shared_ptr<const Targets> m_targets; // the run's thread's

    // A file to fill, with the room of one printed before where there is.
    File WithSpareRoom();

    // The printing thread's loop, until the printer ends.
    void Print();
    // The name a file is given after --- (side "a") or +++ (side "b"), and
    // whether it is one below the current folder.
    QByteArray NameOf(const QString& path, const char* side, bool* below) const;

    QString m_folder; // the current folder, with a trailing slash
    const bool m_colour;
    const int m_out;
    const qsizetype m_queueBytes;
    std::atomic<bool>* m_cancel = nullptr;
    std::atomic<bool>* m_stop = nullptr;
    std::atomic<int> m_error{0};

    std::mutex m_mutex;
    std::condition_variable m_work; // a file came, or the printer ends
    std::condition_variable m_room; // a file was taken, or printing failed
    std::condition_variable m_done; // files were written out
    std::deque<File> m_queue;
    qsizetype m_queued = 0; // bytes of the files in m_queue
    qint64 m_handed = 0;    // files handed over
    qint64 m_printed = 0;   // of which written out (or dropped)
    bool m_ending = false;
    // The printer sleeps for want of files: it is woken for a few of them
    // at once, or when it must go on (the queue full, a drain, the end).
    bool m_printerWaits = false;
    std::vector<Room> m_spare; // emptied, their room kept
    qsizetype m_spareBytes = 0;

    // The printing thread's own.
    QByteArray m_result;  // room for the result of a file
    TScratch<TTextChange> m_blocks; // for the lines of a file's diff
    QByteArray m_pending; // diffs made and not yet handed to the writer (less than a piece)
    TPieceWriter m_writer;
    std::thread m_thread;
};

} // namespace tess
