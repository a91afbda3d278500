#include "cli/DiffText.h"

#include "engine/TextLines.h"

#include <QByteArrayView>

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tess {

namespace {

constexpr int kContext = 3;

const char* const kBold = "\x1b[1m";
const char* const kCyan = "\x1b[36m";
const char* const kRed = "\x1b[31m";
const char* const kGreen = "\x1b[32m";
const char* const kReset = "\x1b[m";

// The change without the bytes it keeps at its edges; false when it keeps
// all its bytes, which is no change.
bool Tighten(const QByteArray& original, const QByteArray& result, TTextChange& c)
{
    while (c.oldStart < c.oldEnd && c.newStart < c.newEnd && original[c.oldStart] == result[c.newStart]) {
        ++c.oldStart;
        ++c.newStart;
    }
    while (c.oldStart < c.oldEnd && c.newStart < c.newEnd && original[c.oldEnd - 1] == result[c.newEnd - 1]) {
        --c.oldEnd;
        --c.newEnd;
    }
    return c.oldStart < c.oldEnd || c.newStart < c.newEnd;
}

bool AtLineStart(const QByteArray& text, qsizetype at)
{
    return at == 0 || text[at - 1] == '\n';
}

// Whether [from, to), which ends at a line start, holds more than count
// lines; without counting them all.
bool MoreLinesThan(const QByteArray& text, qsizetype from, qsizetype to, int count)
{
    for (int lines = 0; from < to; ++lines) {
        if (lines == count)
            return true;
        from = LineEnd(text, from);
    }
    return false;
}

// The changes, tightened, become the stretches of whole lines that hold
// them, on both sides: the lines between them are the same in both texts.
// changeAt(i) gives the changes in turn; the blocks go to out, which may
// be where the changes are (a block never goes past the change it was made
// from): a file of many changes then takes no more room than they do.
// Returns the number of blocks.
template <typename ChangeAt>
size_t ToLineBlocks(const QByteArray& original, const QByteArray& result, size_t count, ChangeAt changeAt,
                    TTextChange* out)
{
    size_t blocks = 0;
    for (size_t i = 0; i < count; ++i) {
        TTextChange c = changeAt(i); // the block written below may take its place
        if (!Tighten(original, result, c))
            continue;
        // Changed lines next to each other make one block: their lines taken
        // out, then those put in. A block ends at a line start: a change
        // that begins no later is in it, its line needs no looking for (a
        // text of many changes has several on most lines).
        if (blocks == 0 || c.oldStart > out[blocks - 1].oldEnd) {
            const qsizetype start = LineStart(original, c.oldStart);
            if (blocks == 0 || start > out[blocks - 1].oldEnd)
                out[blocks++] = {start, start, start + (c.newStart - c.oldStart), 0};
        }
        TTextChange& block = out[blocks - 1];
        // The change ends at a line end on both sides, or its line goes on
        // to the next one, the same on both sides until then; a change
        // ending within the block leaves the block's end.
        qsizetype end = block.oldEnd;
        if (c.oldEnd >= end) {
            end = AtLineStart(original, c.oldEnd) && AtLineStart(result, c.newEnd) ? c.oldEnd
                                                                                 : LineEnd(original, c.oldEnd);
            end = qMax(end, block.oldEnd);
        }
        block.oldEnd = end;
        block.newEnd = c.newEnd + (end - c.oldEnd);
    }
    return blocks;
}

// The number of lines of [from, to), which ends at a line end or at the
// end of the text.
qsizetype LinesIn(const QByteArray& text, qsizetype from, qsizetype to)
{
    return CountLineFeeds(text, from, to) + (to > from && text[to - 1] != '\n');
}

// Writes into a buffer whose room it keeps: a diff is mostly short lines,
// which appending piece by piece to a byte array would cost more than
// making them.
class Writer {
public:
    Writer(QByteArray& out, bool colour) : m_out(out), m_colour(colour), m_data(out.data()), m_size(out.size()) {}
    ~Writer() { m_out.resize(m_size); }

    void Line(const char* colour, QByteArrayView line)
    {
        colour = m_colour ? colour : nullptr;
        Room(line.size() + 16);
        if (colour)
            Put(colour);
        Put(line.data(), line.size());
        if (colour)
            Put(kReset);
        m_data[m_size++] = '\n';
    }

    // The lines of [from, to) of text, each after prefix; to is a line end
    // or the end of the text.
    void Lines(const QByteArray& text, qsizetype from, qsizetype to, char prefix, const char* colour)
    {
        const char* data = text.constData();
        colour = m_colour ? colour : nullptr;
#if defined(__SSE2__)
        if (!colour) {
            // In pieces of whole lines, for which room is made at once.
            while (from < to) {
                const qsizetype cut = to - from > kPiece ? qMin(LineEnd(text, from + kPiece), to) : to;
                PlainLines(data + from, data + cut, prefix);
                from = cut;
            }
            return;
        }
#endif
        while (from < to) {
            const auto* feed = static_cast<const char*>(std::memchr(data + from, '\n', size_t(to - from)));
            const qsizetype end = feed ? feed - data : to;
            Room(end - from + 48);
            if (colour)
                Put(colour);
            m_data[m_size++] = prefix;
            Put(data + from, end - from);
            if (colour)
                Put(kReset);
            m_data[m_size++] = '\n';
            if (!feed)
                Put("\\ No newline at end of file\n");
            from = feed ? end + 1 : to;
        }
    }

    // A hunk's header: where its lines are, on each side. Made in place: a
    // diff of many small hunks would spend its time making the numbers'
    // texts.
    void Hunk(qsizetype oldLine, qsizetype oldCount, qsizetype newLine, qsizetype newCount)
    {
        Room(96);
        if (m_colour)
            Put(kCyan);
        Put("@@ -");
        Range(oldLine, oldCount);
        Put(" +");
        Range(newLine, newCount);
        Put(" @@");
        if (m_colour)
            Put(kReset);
        m_data[m_size++] = '\n';
    }

private:
#if defined(__SSE2__)
    // Lines without colour are many: a call or two for each would cost more
    // than the bytes they copy.
    static constexpr qsizetype kPiece = qsizetype(64) << 10;

    // The lines of [from, to) (not empty), each after prefix, copied 32
    // bytes at a time: a line feed among them ends the copy after it.
    void PlainLines(const char* from, const char* to, char prefix)
    {
        // At most a prefix for each byte, a line feed and the note after a
        // last line without one, and the 32 bytes a copy may write.
        Room(2 * (to - from) + 96);
        char* out = m_data + m_size;
        const __m128i feeds = _mm_set1_epi8('\n');
        *out++ = prefix;
        while (to - from >= 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
            const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(low, feeds)))
                                  | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(high, feeds))) << 16;
            if (mask == 0) {
                from += 32;
                out += 32;
                continue;
            }
            const int taken = __builtin_ctz(mask) + 1;
            from += taken;
            out += taken;
            if (from < to)
                *out++ = prefix;
        }
        // The last few: sixteen at a time, then one by one.
        while (to - from >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)));
            const int taken = mask == 0 ? 16 : __builtin_ctz(mask) + 1;
            from += taken;
            out += taken;
            if (mask != 0 && from < to)
                *out++ = prefix;
        }
        while (from < to) {
            const char c = *from++;
            *out++ = c;
            if (c == '\n' && from < to)
                *out++ = prefix;
        }
        m_size = out - m_data;
        if (from[-1] != '\n') {
            m_data[m_size++] = '\n';
            Put("\\ No newline at end of file\n");
        }
    }
#endif

    void Number(qsizetype value)
    {
        m_size = std::to_chars(m_data + m_size, m_data + m_out.size(), value).ptr - m_data;
    }
    void Range(qsizetype line, qsizetype count)
    {
        // An empty side names the line before it.
        if (count == 0) {
            Number(line - 1);
            Put(",0");
            return;
        }
        Number(line);
        if (count != 1) {
            m_data[m_size++] = ',';
            Number(count);
        }
    }
    void Room(qsizetype more)
    {
        if (m_size + more <= m_out.size())
            return;
        m_out.resize(qMax(m_out.size() * 2, m_size + more + 4096));
        m_data = m_out.data();
    }
    void Put(const char* bytes, qsizetype count)
    {
        std::memcpy(m_data + m_size, bytes, size_t(count));
        m_size += count;
    }
    void Put(const char* text) { Put(text, qsizetype(std::strlen(text))); }

    QByteArray& m_out;
    bool m_colour;
    char* m_data;
    qsizetype m_size;
};

} // namespace

namespace {

// The diff of the blocks of whole lines that differ, ascending.
void WriteDiff(const QByteArray& oldName, const QByteArray& newName, bool gitHeader, const QByteArray& original,
               const QByteArray& result, const TTextChange* blocks, size_t count, bool colour, QByteArray& out)
{
    Writer writer(out, colour);
    if (count == 0)
        return;
    if (gitHeader)
        writer.Line(kBold, "diff --git " + oldName + " " + newName);
    writer.Line(kBold, "--- " + oldName);
    writer.Line(kBold, "+++ " + newName);

    qsizetype counted = 0; // the lines of the original before it are counted
    qsizetype countedLines = 0;
    qsizetype linesGrown = 0; // by the hunks before
    for (size_t first = 0; first < count;) {
        // Blocks whose contexts meet make one hunk.
        size_t last = first;
        while (last + 1 < count && !MoreLinesThan(original, blocks[last].oldEnd, blocks[last + 1].oldStart, 2 * kContext))
            ++last;
        const TTextChange& head = blocks[first];
        const TTextChange& tail = blocks[last];
        const qsizetype from = LinesBack(original, head.oldStart, kContext);
        const qsizetype to = LinesForward(original, tail.oldEnd, kContext);
        const qsizetype oldCount = LinesIn(original, from, to);
        const qsizetype newCount = LinesIn(result, from + (head.newStart - head.oldStart), to + (tail.newEnd - tail.oldEnd));
        countedLines += CountLineFeeds(original, counted, from);
        counted = from;
        writer.Hunk(countedLines + 1, oldCount, countedLines + 1 + linesGrown, newCount);
        qsizetype at = from;
        for (size_t b = first; b <= last; ++b) {
            writer.Lines(original, at, blocks[b].oldStart, ' ', nullptr);
            writer.Lines(original, blocks[b].oldStart, blocks[b].oldEnd, '-', kRed);
            writer.Lines(result, blocks[b].newStart, blocks[b].newEnd, '+', kGreen);
            at = blocks[b].oldEnd;
        }
        writer.Lines(original, at, to, ' ', nullptr);
        linesGrown += newCount - oldCount;
        first = last + 1;
    }
}

} // namespace

void DiffText(const QByteArray& oldName, const QByteArray& newName, bool gitHeader, const QByteArray& original,
              const QByteArray& result, TTextChanges& changes, bool colour, QByteArray& out)
{
    const size_t blocks = ToLineBlocks(
        original, result, changes.size(), [&changes](size_t i) { return changes[i]; }, changes.data());
    changes.resize(blocks);
    WriteDiff(oldName, newName, gitHeader, original, result, changes.data(), blocks, colour, out);
}

void DiffReplacements(const QByteArray& oldName, const QByteArray& newName, bool gitHeader,
                      const QByteArray& original, const QByteArray& result, const TReplacement* replacements,
                      size_t count, const qsizetype* targetSizes, TScratch<TTextChange>& blocks, bool colour,
                      QByteArray& out)
{
    // Each replacement's change in the result, as the shift of those before
    // it tells: the changes are asked for in their order.
    qsizetype shift = 0;
    const auto changeAt = [&](size_t i) {
        const TReplacement r = replacements[i];
        const qsizetype start = r.start;
        const qsizetype inserted = targetSizes[r.row];
        const TTextChange change{start, qsizetype(r.end), start + shift, start + shift + inserted};
        shift += inserted - (qsizetype(r.end) - start);
        return change;
    };
    TTextChange* room = blocks.Room(count);
    blocks.size = ToLineBlocks(original, result, count, changeAt, room);
    WriteDiff(oldName, newName, gitHeader, original, result, room, blocks.size, colour, out);
}

} // namespace tess
