// Throughput of ApplyAllRows on a generated text. Run on demand:
//   build/bench/bench_apply_rows [megabytes] [part of a scenario name]
// Each figure is the best of three rounds over the same text.
#include "QuietHost.h"

#include "engine/ReplTable.h"
#include "engine/RowApplier.h"
#include "system/HeapTuning.h"
#include "system/RunFlags.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

using namespace tess;

namespace {

// Words of ordinary prose with line breaks; "marker" appears about every 100 bytes.
QByteArray GenerateText(qsizetype size)
{
    static const char* const words[] = {
        "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem", "ipsum",
        "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do", "eiusmod",
        "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna", "aliqua", "Enim",
        "ad", "minim", "veniam", "quis", "nostrud", "exercitation", "ullamco", "laboris"};
    constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));
    // The fixed seed gives the same text for the same size on every run, so figures from different
    // builds can be compared. Words and separators draw from this one generator, so an extra draw
    // anywhere changes all the text after it.
    QRandomGenerator rng(20261215);
    QByteArray text;
    // The loop may pass the size by a little: the last step starts at size - 1 at most and adds up
    // to 14 bytes, "exercitation" and a line break. The 64 spare bytes cover that without a
    // reallocation.
    text.reserve(size + 64);
    qsizetype nextMarker = 100;
    while (text.size() < size) {
        if (text.size() >= nextMarker) {
            text.append("marker");
            // Counted from the previous threshold, not from the text's present size, so overshoot
            // does not add up: a marker placed at byte 104 is still followed by one at the first
            // word boundary from 200 on.
            nextMarker += 100;
        } else {
            text.append(words[rng.bounded(wordCount)]);
        }
        text.append(rng.bounded(12) == 0 ? "\r\n" : " ");
    }
    return text;
}

// The name is both the printed label and what the command line filter is matched against. As fill
// is a plain function pointer, the lambdas given for it cannot capture anything.
struct Scenario {
    const char* name;
    void (*fill)(TReplTable&, TMatchOptions&);
};

// Table, options, state, flags and host are set up once and shared by the three rounds; only the
// applier is made anew. Filling the table is therefore outside the measured time.
void Run(const Scenario& scenario, const QByteArray& text)
{
    TReplTable table;
    table.ClearTable();
    TMatchOptions options;
    scenario.fill(table, options);
    TMatchState state;
    RunFlags flags;
    QuietHost host;

    double best = 0;
    qint32 found = 0;
    for (int round = 0; round < 3; ++round) {
        // A fresh applier each round: nothing it caches may carry over.
        TRowApplier applier(table, options, state, flags, host);
        state.BeginFile(QStringLiteral("bench"));
        QElapsedTimer timer;
        timer.start();
        // The result lives until the end of the round, past the reading of the timer, so freeing
        // it is not measured.
        const QByteArray result = applier.ApplyAllRows(text);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Megabytes are decimal here, while the size printed by main counts units of 2^20 bytes:
        // the default 64 is 67.1 MB in this formula, so a round of 0.05 s gives about 1342 MB/s.
        best = qMax(best, text.size() / 1e6 / seconds);
        found = state.fileFound;
        Q_UNUSED(result);
    }
    std::printf("%-44s %9.0f MB/s  (%d found)\n", scenario.name, best, found);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // As the programs do; TESS_BENCH_COLD=1 measures with fresh pages for every buffer.
    if (!qEnvironmentVariableIsSet("TESS_BENCH_COLD"))
        KeepLargeBuffersInHeap();
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    const QByteArray text = GenerateText(megabytes << 20);
    std::printf("text: %lld MB\n", static_cast<long long>(text.size() >> 20));

    // The case-insensitive scenarios leave caseSensitive at its default, so their names hold only
    // as long as that default is false.
    const Scenario scenarios[] = {
        {"never matching, case-sensitive", [](TReplTable& t, TMatchOptions& o) {
             o.caseSensitive = true;
             t.SetSource(1, "supercalifragilistic");
             t.SetTarget(1, "x");
         }},
        {"never matching, case-insensitive", [](TReplTable& t, TMatchOptions&) {
             t.SetSource(1, "supercalifragilistic");
             t.SetTarget(1, "x");
         }},
        {"dense (every ~100 bytes), case-sensitive", [](TReplTable& t, TMatchOptions& o) {
             o.caseSensitive = true;
             t.SetSource(1, "marker");
             t.SetTarget(1, "replaced");
         }},
        {"dense, case-insensitive", [](TReplTable& t, TMatchOptions&) {
             // Upper case on purpose: the text has only "marker", so a nonzero count shows that
             // case was really ignored.
             t.SetSource(1, "MARKER");
             t.SetTarget(1, "replaced");
         }},
        {"whole words on, case-insensitive", [](TReplTable& t, TMatchOptions& o) {
             o.wholeWords = true;
             // The word list also has "dolore", which starts with this source, so the whole-word
             // test has candidates to reject.
             t.SetSource(1, "dolor");
             t.SetTarget(1, "pain");
         }},
        {"100 rows, none matching, case-sensitive", [](TReplTable& t, TMatchOptions& o) {
             o.caseSensitive = true;
             for (int row = 1; row <= 100; ++row) {
                 // The generated text has no hyphen, so none of these can match. All share their
                 // first 12 characters, and some are prefixes of others, such as those of rows 1
                 // and 10.
                 t.SetSource(row, "absent-word-" + QByteArray::number(row));
                 t.SetTarget(row, "x");
             }
         }},
        {"100 rows, none matching, case-insensitive", [](TReplTable& t, TMatchOptions&) {
             for (int row = 1; row <= 100; ++row) {
                 t.SetSource(row, "absent-word-" + QByteArray::number(row));
                 t.SetTarget(row, "x");
             }
         }},
    };
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (const Scenario& scenario : scenarios) {
        // The filter is case-sensitive and may pick several: "dense" runs two scenarios, and
        // "case-sensitive" leaves out those named "case-insensitive".
        if (only.isEmpty() || QByteArray(scenario.name).contains(only))
            Run(scenario, text);
    }
    return 0;
}
