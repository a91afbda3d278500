// The rows of a table over the files of a folder, all held in memory, so
// that the figures are those of the engine alone. Run on demand:
//   build/bench/bench_scan_corpus TABLE.tsv FOLDER [--whole-words] [--case-sensitive] [--scan-only]
// TABLE.tsv holds "source<TAB>target" lines. Prints, best of three rounds:
// the one-pass scan of all sources, and (unless --scan-only) ApplyAllRows
// with and without it.
#include "QuietHost.h"

#include "engine/PatternScanner.h"
#include "engine/ReplTable.h"
#include "engine/RowApplier.h"
#include "system/FileIo.h"
#include "system/HeapTuning.h"
#include "system/RunFlags.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace tess;

namespace {

// Calls the round three times and returns the shortest time. Whatever a round adds to variables
// outside itself piles up over the three calls, so the caller must reset it in the round or divide
// it afterwards.
double BestSeconds(const std::function<void()>& round)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        round();
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's name counts as the first argument. Table and folder are taken by position, so
    // the flags, which are looked up anywhere in the list, have to come after them.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_scan_corpus TABLE.tsv FOLDER [--whole-words] [--case-sensitive] "
                             "[--scan-only]\n");
        return 2;
    }
    KeepLargeBuffersInHeap();
    QFile tableFile(args[1]);
    if (!tableFile.open(QIODevice::ReadOnly))
        return 1;
    TReplTable table;
    table.ClearTable();
    TPatternScanner scanner;
    int rows = 0;
    for (const QByteArray& line : tableFile.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Also drops the empty piece after a final line break. Only kept lines advance the row
        // number, so the rows run from 1 without gaps and the scanner receives the sources in the
        // same order.
        if (fields.size() < 2 || fields[0].isEmpty())
            continue;
        ++rows;
        table.SetSource(rows, fields[0]);
        table.SetTarget(rows, fields[1]);
        scanner.Add(fields[0]);
    }
    QList<QByteArray> texts;
    qint64 bytes = 0;
    // The loop has no step of its own: it.next() in the body advances the iterator, so it must be
    // called exactly once per pass. Files that cannot be read or that contain a zero byte are left
    // out of both the texts and the byte count.
    for (QDirIterator it(args[2], QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QByteArray content;
        if (ReadWholeFile(it.next(), &content) && !content.contains('\0')) {
            bytes += content.size();
            texts.append(content);
        }
    }
    // These options reach only the applier. The scanner is given none, so the flags do not alter
    // the scan figure.
    TMatchOptions options;
    options.wholeWords = args.contains(QStringLiteral("--whole-words"));
    options.caseSensitive = args.contains(QStringLiteral("--case-sensitive"));
    std::printf("%d rows, %lld files, %.1f MB\n", rows, qlonglong(texts.size()), bytes / 1e6);

    std::vector<TPatternScanner::Occurrence> found;
    size_t occurrences = 0;
    const double scan = BestSeconds([&] {
        // Reset in each round, so the printed count is that of one pass over the texts.
        occurrences = 0;
        for (const QByteArray& text : texts) {
            // Clearing keeps the vector's capacity, so later texts and rounds seldom have to
            // allocate for it.
            found.clear();
            scanner.Scan(text, 0, found, SIZE_MAX);
            occurrences += found.size();
        }
    });
    std::printf("%-28s %8.3f s %8.0f MB/s  (%zu occurrences)\n", "scan of all sources", scan, bytes / 1e6 / scan,
                occurrences);
    if (args.contains(QStringLiteral("--scan-only")))
        return 0;
    for (const bool positions : {true, false}) {
        qint64 replaced = 0;
        // State and applier are made inside the round, so their construction is measured too, but
        // one applier serves all the texts, which spreads whatever it prepares over the whole
        // folder.
        const double apply = BestSeconds([&] {
            TMatchState state;
            RunFlags flags;
            QuietHost host;
            TRowApplier applier(table, options, state, flags, host);
            applier.SetPrefilterEnabled(positions);
            for (const QByteArray& text : texts) {
                state.BeginFile(QStringLiteral("f"));
                applier.ApplyAllRows(text);
                replaced += state.fileReplaced;
            }
        });
        // The total was never reset between rounds, hence the division: 50 replacements per round
        // add up to 150 and are printed as 50.
        std::printf("%-28s %8.3f s %8.0f MB/s  (%lld replaced)\n",
                    positions ? "apply from the positions" : "apply, each row searching", apply, bytes / 1e6 / apply,
                    replaced / 3);
    }
    return 0;
}
