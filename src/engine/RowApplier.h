#pragma once

#include "engine/MatchState.h"
#include "engine/PatternScanner.h"
#include "engine/RegexRows.h"
#include "engine/Scratch.h"
#include "engine/TextChanges.h"
#include "system/CoarseTimer.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace tess {

class Host;
class TReplTable;
struct TCellProps;
struct RunFlags;

// Applies the rows of the replacements table to the whole text of one file:
// each enabled, non-empty row in table order, each to the result of the one
// before, counting per file and per row and asking where prompting is on.
class TRowApplier {
public:
    TRowApplier(TReplTable& table, const TMatchOptions& options, TMatchState& state,
                RunFlags& flags, Host& host);

    // scanned: what the applier's scanner found in text ahead of time (taken
    // over; one from another scanner is not used).
    QByteArray ApplyAllRows(const QByteArray& text, TScanResult* scanned = nullptr);
    // Whether applying the rows may ask the user: every row, or one of them.
    bool Asks() const;
    TReplTable& Table() const { return m_table; }
    // The same, for the counts and the size of the result only: where the
    // rows can go in one pass, the result is never built.
    qsizetype CountAllRows(QByteArray text, TScanResult* scanned = nullptr);
    // The scanner the files will be scanned with, ready to be used on other
    // threads: there it costs the operation nothing, so any number of rows
    // takes it, and a file scanned there is worked on from its positions.
    // Valid for the files until the table's sources change.
    std::shared_ptr<const TPatternScanner> ScannerForFiles();
    // Scans text with the applier's scanner ahead of the rows, looking for
    // zero bytes on the way: false (nothing found) when the rows search for
    // themselves (the one pass is off, or the text too large); zeroByte is
    // known only when the scan was complete.
    bool ScanFile(const QByteArray& text, TScanResult* scanned, bool* zeroByte);
    // With candidates, the row takes its occurrences from there (every start
    // of its source in text, folded, ascending) instead of searching. With
    // resultSize, only the counts and the result's size are wanted: the
    // result is not built, and text comes back as it is.
    QByteArray ApplyRow(const QByteArray& text, int row, const std::vector<qsizetype>* candidates = nullptr,
                        qsizetype* resultSize = nullptr);

    // One pass over the text finds the sources of all rows, and each row
    // works from the positions of its own; rows whose source is absent cost
    // nothing. The results are the same either way. Off only for tests that
    // compare both ways.
    void SetPrefilterEnabled(bool enabled) { m_usePrefilter = enabled; }
    // The size from which plain rows go over a text piece by piece, each
    // reading the one before it, instead of each making a whole copy, and
    // the size of a piece (tests lower both).
    void SetStreaming(qsizetype from, qsizetype piece)
    {
        m_streamingFrom = from;
        m_streamingPiece = piece;
    }
    // With changes, applying the rows to a text notes there where the
    // result differs from it: only the replacements made, those of later
    // rows inside earlier rows' targets as one change of the text. Null (the
    // default): nothing is noted, at no cost. With inserted as well,
    // CountAllRows notes there the bytes each change put in, valid until the
    // next text: where the rows go in one pass, those are their targets and
    // the result is still not built.
    // With replacements as well, where the rows go in one pass the changes
    // are not noted: the replacements are, and the targets of their rows
    // (ChangesAsReplacements).
    void SetChangeRecord(TTextChanges* changes, std::vector<QByteArrayView>* inserted = nullptr,
                         bool replacements = false)
    {
        m_changes = changes;
        m_inserted = changes ? inserted : nullptr;
        m_changesAsReplacements = changes && replacements;
    }
    // Whether the last text's changes were noted as its replacements: those,
    // valid (and to be taken) until the next text, and by row the targets of
    // the rows that replaced.
    bool ChangesAsReplacements() const { return m_replacementsNoted; }
    std::vector<TReplacement>& NotedReplacements() { return m_replacements; }
    const std::vector<QByteArrayView>& NotedTargets() const { return m_targets; }
    const std::vector<int>& NotedRows() const { return m_replacingRows; }

private:
    // Rows as regular expressions: each in table order over the text as the
    // rows before it left it, Perl's global replacement; a row whose literal
    // the text lacks is passed over.
    void ApplyRegex(const QByteArray& text, TScanResult* scanned, QByteArray* result, qsizetype& size);
    QByteArray ApplyRegexRow(const QByteArray& text, TRegexRows::Row& row);
    // Compiles the rows anew when the table or the options changed; throws
    // when one cannot be compiled (the job's validation refuses that first).
    TRegexRows& RegexRows();
    std::unique_ptr<TRegexRows> m_regex;
    quint64 m_regexRevision = 0;
    TMatchOptions m_regexOptions;
    std::vector<bool> m_literalFound;
    QByteArray m_expanded, m_expandedEnd;

    // clang-format off
    enum class Decision { Replace, Leave };
    // clang-format on
    Decision Decide(const QByteArray& text, qsizetype restStart, qsizetype matchStart,
                    qsizetype matchEnd, const QByteArray& replacement, bool prompt);
    bool ShouldStop() const;
    // Adds the file's counts per row (m_rowCounts) to the table.
    void CommitRowCounts();
    // Once per row and file: the counts so far in the status line.
    void SetWorkingStatus();
    static constexpr int StatusInterval = 15; // ms
    TCoarseTimer m_sinceStatus;
    // Builds the scanner anew when a row's source changed since last time,
    // and finds the rows to apply and whether they can go in one pass.
    void PlanRows();
    // Every occurrence of the rows' sources in text; false when there are
    // too many to keep (the rows then search for themselves).
    bool FindOccurrences(const QByteArray& text, TScanResult* scanned);
    // How many occurrences each pattern has, for the rows one after
    // another (the one pass needs no counts).
    void CountPatterns();
    bool m_patternsCounted = false;
    // The starts of one pattern, ascending.
    void TakeCandidates(int pattern, std::vector<qsizetype>& starts) const;
    // After row changed before into after: the occurrences it left alone are
    // moved to where they are now, the ones it broke dropped, and those its
    // replacements brought about added. False when there are too many.
    bool UpdateOccurrences(int row, const QByteArray& after);

    // When no row asks and none is split, and no replacement makes or joins
    // an occurrence of a later row's source (known from the targets, or seen
    // around the replacements), every occurrence a row meets was in the text
    // from the start: the rows then work on the original positions alone and
    // the result is built once. False, with nothing changed, when the text
    // needs the rows applied one after another.
    bool ApplyInOnePass(const QByteArray& text, QByteArray* result, qsizetype& size);
    // The one pass's result, of size bytes, from its replacements in order.
    QByteArray BuildResult(const QByteArray& text, qsizetype size);
    void Apply(QByteArray text, TScanResult* scanned, QByteArray* result, qsizetype& size);
    // The rows piece by piece when none asks and none is split: a large
    // text then costs its size and the result's, whatever the number of
    // rows. False, with nothing changed, when they do not qualify.
    bool ApplyStreaming(const QByteArray& text, QByteArray* result, qsizetype& size);
    bool ApplyRowInOnePass(const QByteArray& text, int row, int group);
    // Before the rows of the one pass: counts each occurrence that shares no
    // byte with any other and has none just before or after it, for its
    // row, the rows' order mattering only where occurrences meet. Those
    // replacements, when keep, go in order of start into m_isolated; the
    // other occurrences into m_clustered, for the rows in turn. False, with
    // nothing counted, when a target of the table may make or join an
    // occurrence: the rows then look around their replacements, which needs
    // all of them.
    bool CountIsolated(const QByteArray& text, bool replaces, bool keep);
    // Then the occurrences that meet others, a few at a time: each group of
    // them that meets no other is taken by the rows in turn there and then,
    // as the rows would take them, their replacements (when keep) going
    // into m_resolved; the groups of several rows' pattern, or of many
    // occurrences, are left in m_clustered.
    void ResolveClusters(const QByteArray& text, bool replaces, bool keep);
    static constexpr size_t kMostResolved = 8;
    std::vector<TReplacement> m_resolved;
    // Whether row's replacements from first on brought no occurrence of a
    // later row's source about.
    bool NothingNewAround(const QByteArray& text, int row, size_t first);
    // Appends up to count bytes of the text as it stands now, before or
    // after a place of the original text.
    void AppendCurrentBefore(const QByteArray& text, qsizetype at, qsizetype count, QByteArray& out);
    void AppendCurrentAfter(const QByteArray& text, qsizetype at, qsizetype count, QByteArray& out) const;
    bool AnyReplaced(qsizetype from, qsizetype to) const;
    // The byte after and the byte before a place of the original text, as
    // the text stands now (none at its ends).
    std::optional<char> CurrentByteAt(const QByteArray& text, qsizetype at) const;
    std::optional<char> CurrentByteBefore(const QByteArray& text, qsizetype at) const;
    // Twelve bytes, for the sort by start: the one pass takes texts shorter
    // than 4 GiB only.
    using Replacement = TReplacement;
    const Replacement& ReplacementAt(qsizetype at, bool byEnd) const;

    TReplTable& m_table;
    const TMatchOptions& m_options;
    TMatchState& m_state;
    RunFlags& m_flags;
    Host& m_host;
    bool m_usePrefilter = true;
    qsizetype m_streamingFrom = qsizetype(64) << 20;
    // Large enough that a row's search runs at full speed, small enough to
    // stay in the cache from one row to the next.
    qsizetype m_streamingPiece = qsizetype(1) << 20;
    // What the plan was made from, per row: its texts and flags, the pattern
    // number its source got, and what its target may do to the sources.
    struct RowKey {
        QByteArray source, target, sourceEnd, targetEnd;
        int flags = 0;
        int pattern = -1;
        // How the target may make or join an occurrence of a source.
        TPatternScanner::Touch targetTouch;
        bool touchKnown = false;
        bool Same(const TCellProps& row) const;
        static int Flags(const TCellProps& row);
    };
    std::vector<RowKey> m_rowKeys;
    // What the occurrences of a pattern need of their rows when counted
    // alone, by pattern.
    struct PatternPlan {
        const char* source = nullptr; // the row's, for the case-sensitive comparison
        int row = 0;                  // its one active row; 0 for none, -1 for several
        int length = 0;
        bool checkCase = false;  // the scan found it folded, the row wants it exactly
        bool wholeWords = false; // the row's own option
        bool firstIsWord = false, lastIsWord = false;
        const char* target = nullptr; // the row's, for the bytes beside a replacement
        int targetSize = 0;
        // Whether a target of its rows may make or join an occurrence,
        // worked out when it first occurs.
        enum class Touch : uint8_t { Unknown, No, Yes } touch = Touch::Unknown;
        // Some of the above to look at: no row, the case to compare, the
        // touch not known to be none.
        bool slow = true;
    };
    std::vector<PatternPlan> m_patternPlans;
    void PlanPatterns();
    bool PatternTouches(int pattern);
    // Off for the plan once a target was found that may make or join an
    // occurrence.
    bool m_countIsolated = true;
    TScratch<TPatternScanner::Occurrence> m_clustered;
    std::vector<qint64> m_isolatedFound; // by row, zero between files
    // How a row's target may make or join an occurrence, worked out once.
    const TPatternScanner::Touch& TargetTouch(int row);
    // Whether a row after `row` whose source is the pattern could match with
    // its own rule where it would start at `start` of text, knowing only the
    // bytes [from, to) there: a case-sensitive row needs them exactly.
    bool LaterRowMayMatch(int row, int pattern, QByteArrayView text, qsizetype start, qsizetype from,
                          qsizetype to) const;
    // Some comparisons per target are worth it; a huge table of long texts
    // is simply taken the cautious way.
    static constexpr qsizetype kTouchBudget = 64 * 1024 * 1024;
    qsizetype m_touchBudget = kTouchBudget;
    bool m_planned = false;
    bool m_plannedPrompt = false;
    bool m_plannedCaseSensitive = false;
    quint64 m_plannedRevision = 0;
    std::vector<int> m_lastRowOfPattern; // after it, a pattern is not looked for
    // The rows of each pattern, ascending: those of pattern p are
    // m_rowsOfPattern[m_patternRowStart[p] .. m_patternRowStart[p + 1]).
    std::vector<int> m_rowsOfPattern;
    std::vector<uint32_t> m_patternRowStart;
    std::vector<int> m_activeRows; // enabled, not empty, with a source
    std::vector<int> m_activePatterns; // the pattern of each, at hand once per file and row
    bool m_onePass = false;
    std::shared_ptr<TPatternScanner> m_scanner = std::make_shared<TPatternScanner>();
    // The occurrences in the current text of the patterns later rows need,
    // ascending by start, and how many each pattern has.
    std::vector<TPatternScanner::Occurrence> m_occurrences;
    std::vector<TPatternScanner::Occurrence> m_found;
    std::vector<int> m_patternCounts;
    std::vector<qsizetype> m_candidates;
    // What the last ApplyRow replaced: [oldStart, oldEnd) of its input became
    // [newStart, newEnd) of its result.
    using Edit = TTextChange;
    std::vector<Edit> m_edits;
    TTextChanges* m_changes = nullptr;
    std::vector<QByteArrayView>* m_inserted = nullptr;
    bool m_changesAsReplacements = false;
    bool m_replacementsNoted = false;
    // A counted text's result, where it had to be built for the bytes the
    // changes put in.
    QByteArray m_countedResult;
    TChangeComposer m_composer; // the rows' edits, while a text goes through them
    std::vector<Edit> m_activeEdits; // those around which new occurrences may arise
    // One pass: the occurrences grouped by pattern (each group ascending),
    // the replaced bytes of the original text as bits, and what replaced them.
    std::vector<uint32_t> m_grouped;
    std::vector<uint32_t> m_groupStart;
    std::vector<uint32_t> m_groupFill;
    std::vector<int> m_patternGroups; // -1 between files
    std::vector<uint64_t> m_replacedBits;
    std::vector<Replacement> m_replacements;
    TScratch<Replacement> m_isolated;
    std::vector<Replacement> m_sortBuffer;
    std::vector<QByteArrayView> m_targets; // by row, of the rows that replaced in the current text
    std::vector<char> m_paddedTargets;     // the same, each with room after it
    std::vector<size_t> m_paddedAt;        // by row: where its target is there
    std::vector<int> m_replacingRows;      // the rows that replaced in the current text
    std::vector<std::pair<size_t, size_t>> m_rowReplacements; // per row that replaced: its part of the above
    struct RowCounts {
        int row;
        qint64 found, replaced;
    };
    std::vector<RowCounts> m_rowCounts;
    QByteArray m_window;
    struct Window {
        qsizetype start, targetStart, targetEnd, end;
    };
    std::vector<Window> m_windows;
    std::vector<QByteArrayView> m_pieces;
};

} // namespace tess
