// What the run journal adds to a Go, alone: for each file a run wrote (read
// from that run's journal), the two hashes and the journal line, the files'
// bytes held in memory beforehand, as the run holds them. Run on demand:
//   build/bench/bench_run_journal RUN_JOURNAL SCRATCH_FOLDER
// Prints the files, their megabytes and the best of three rounds in seconds.
#include "engine/RunJournal.h"
#include "system/ContentHash.h"
#include "system/FileIo.h"
#include "system/LockedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace tess;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_run_journal RUN_JOURNAL SCRATCH_FOLDER\n");
        return 2;
    }
    QByteArray text;
    TRunRecord run;
    if (!TLockedFile::ReadUnlocked(args[1], &text) || !runlines::Parse(text, &run)) {
        std::fprintf(stderr, "bench_run_journal: %s is no run journal\n", qPrintable(args[1]));
        return 1;
    }
    struct Written {
        TRunEntry entry;
        QByteArray original;
        QByteArray result;
    };
    std::vector<Written> files;
    qint64 bytes = 0;
    for (const TRunEntry& entry : run.entries) {
        Written w{entry, {}, {}};
        if (!ReadWholeFile(entry.backup, &w.original) || !ReadWholeFile(entry.path, &w.result))
            continue;
        bytes += w.original.size() + w.result.size();
        files.push_back(std::move(w));
    }
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const QString folder = args[2] + QStringLiteral("/round%1").arg(round);
        QDir(folder).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        TRunJournal journal(run.header, folder);
        for (Written& w : files) {
            TRunEntry entry = w.entry;
            entry.originalHash = ContentHash(w.original);
            entry.resultHash = ContentHash(w.result);
            if (!journal.Add(entry))
                return 1;
        }
        best = qMin(best, timer.nsecsElapsed() / 1e9);
        QDir(folder).removeRecursively();
    }
    std::printf("%zu %.1f %.4f\n", files.size(), bytes / 1e6, best);
    return 0;
}
