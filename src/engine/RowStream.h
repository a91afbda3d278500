#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

namespace tess {

// Applies plain rows one after another to a text that comes in pieces: each
// row reads what the row before it gave out, a piece at a time, and only the
// last row's output leaves the chain. A row holds back no more than its
// source's length, so no row's whole result is ever kept: a huge text costs
// its own size and the final result, not a copy per row. The occurrences are
// the ones the rows would find in whole texts: leftmost first, never
// overlapping, whole words judged by the bytes around them in the row's own
// input.
class TRowStream {
public:
    struct Rule {
        QByteArray source; // not empty
        QByteArray target;
        bool caseSensitive = false;
        bool wholeWords = false;
    };
    struct Counts {
        qint64 found = 0;
        qint64 replaced = 0;
    };
    using Sink = std::function<void(QByteArrayView)>;

    // replace tells, per counted occurrence, whether it is replaced.
    TRowStream(std::vector<Rule> rules, Sink sink, std::function<bool()> replace);

    // The next piece of the text.
    void Feed(QByteArrayView piece);
    // The end of the text: what the rows held back goes out.
    void Finish();
    // From now on every row lets its input through unchanged.
    void PassThrough() { m_passThrough = true; }
    const std::vector<Counts>& RowCounts() const { return m_counts; }

private:
    struct Stage {
        Rule rule;
        QByteArray needle; // folded when the row ignores case
        bool firstIsWord = false;
        bool lastIsWord = false;
        QByteArray pending;     // input not given out yet; starts where a search resumes
        QByteArray out;         // output made from the last input, not passed on yet
        bool hasBefore = false; // the input byte before `pending`, for whole words
        char before = 0;
    };
    void Push(size_t stage, QByteArrayView input, bool final);
    // Works through the stage's pending input; returns how much of it is done.
    qsizetype Work(Stage& stage, Counts& counts, bool final);

    std::vector<Stage> m_stages;
    std::vector<Counts> m_counts;
    Sink m_sink;
    std::function<bool()> m_replace;
    bool m_passThrough = false;
};

} // namespace tess
