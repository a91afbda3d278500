/*
 * Replaces rows in a text that arrives in pieces by handing it down a chain of stages. Feed and
 * Finish both enter Push at stage 0; Push adds the input to the stage's pending bytes, lets Work
 * move what is settled into out, then calls itself with out as the next stage's input until the
 * sink is reached. Bytes that may still belong to an occurrence stay in pending, so Finish has to
 * come last to flush them.
 */
#include "engine/RowStream.h"

#include "engine/ByteSearch.h"
#include "engine/WordBytes.h"

#include <utility>

namespace tess {

TRowStream::TRowStream(std::vector<Rule> rules, Sink sink, std::function<bool()> replace)
    : m_counts(rules.size()), m_sink(std::move(sink)), m_replace(std::move(replace))
{
    m_stages.reserve(rules.size());
    for (Rule& rule : rules) {
        Stage stage;
        // The needle is made while rule still holds the source, which is moved away below; front()
        // and back() rely on a source that is not empty.
        stage.needle = rule.caseSensitive ? rule.source : FoldAscii(rule.source);
        stage.firstIsWord = IsWordByte(uchar(rule.source.front()));
        stage.lastIsWord = IsWordByte(uchar(rule.source.back()));
        stage.rule = std::move(rule);
        m_stages.push_back(std::move(stage));
    }
}

void TRowStream::Feed(QByteArrayView piece)
{
    Push(0, piece, false);
}

void TRowStream::Finish()
{
    Push(0, {}, true);
}

void TRowStream::Push(size_t index, QByteArrayView input, bool final)
{
    if (index == m_stages.size()) {
        if (!input.isEmpty())
            m_sink(input);
        return;
    }
    Stage& stage = m_stages[index];
    stage.pending.append(input);
    qsizetype done = stage.pending.size();
    if (m_passThrough)
        stage.out.append(stage.pending);
    else
        done = Work(stage, m_counts[index], final);
    if (done > 0) {
        // Taken from the input, not from out, so that a replacement cannot affect the whole-word
        // test of the next occurrence.
        stage.before = stage.pending[done - 1];
        stage.hasBefore = true;
        stage.pending.remove(0, done);
    }
    // Runs even when out is empty, as later stages need final to release what they hold.
    Push(index + 1, stage.out, final);
    stage.out.truncate(0); // the room serves the next piece
}

qsizetype TRowStream::Work(Stage& stage, Counts& counts, bool final)
{
    const QByteArray& text = stage.pending;
    const Rule& rule = stage.rule;
    const qsizetype length = stage.needle.size();
    // Whole words look at the byte after an occurrence: one at the end of
    // the piece waits for the next.
    const bool needsAfter = rule.wholeWords && stage.lastIsWord;
    qsizetype rest = 0;
    for (;;) {
        const qsizetype start = rule.caseSensitive ? FindBytes(text, stage.needle, rest)
                                                   : FindBytesFolded(text, stage.needle, rest);
        if (start < 0) {
            // The last bytes may begin an occurrence that the next piece ends.
            const qsizetype kept = final ? 0 : qMin(length - 1, text.size() - rest);
            // With a needle of 4 bytes and "xxab" pending from rest 0, kept is 3: "x" goes out and
            // "xab" waits.
            const qsizetype upTo = text.size() - kept;
            stage.out.append(text.constData() + rest, upTo - rest);
            return upTo;
        }
        const qsizetype end = start + length;
        if (needsAfter && end == text.size() && !final) {
            stage.out.append(text.constData() + rest, start - rest);
            // Nothing was counted yet, so finding it again at the front of pending counts it once.
            return start;
        }
        bool counted = true;
        if (rule.wholeWords) {
            const bool wordBefore = start > 0 ? IsWordByte(uchar(text[start - 1]))
                                              : stage.hasBefore && IsWordByte(uchar(stage.before));
            if (stage.firstIsWord && wordBefore)
                counted = false;
            if (needsAfter && end < text.size() && IsWordByte(uchar(text[end])))
                counted = false;
        }
        stage.out.append(text.constData() + rest, start - rest);
        if (counted) {
            ++counts.found;
            if (m_replace()) {
                ++counts.replaced;
                stage.out.append(rule.target);
                rest = end;
                continue;
            }
        }
        // An uncounted or declined occurrence is copied whole, and the search goes on behind it,
        // not inside.
        stage.out.append(text.constData() + start, length);
        rest = end;
    }
}

} // namespace tess
