#include "ScriptedHost.h"

#include "engine/ByteSearch.h"
#include "engine/ReplTable.h"
#include "engine/PatternScanner.h"
#include "engine/RowApplier.h"
#include "system/RunFlags.h"

#include <QRandomGenerator>
#include <map>
#include <set>
#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

// A table, its options and the state of one file, applied with a scripted host.
struct Fixture {
    TReplTable table;
    TMatchOptions options;
    TMatchState state;
    RunFlags flags;
    ScriptedHost host;
    // Members are built in the order they are declared, so the applier comes after the five
    // objects it is given. It goes on seeing later changes to them: tests alter rows, options and
    // flags between two calls of Apply.
    TRowApplier applier{table, options, state, flags, host};

    Fixture()
    {
        // ClearTable leaves the header and one empty row, which is what lets AddRow write row 1 at
        // once. The file name given to BeginFile turns up again as the status of a confirmation.
        table.ClearTable();
        state.BeginFile(QStringLiteral("/data/file.txt"));
    }
    // Counts rows itself, so that the number passed to SetSource is either the existing row 1 or
    // the one just past the end, which appends. The returned reference is the table's own record:
    // flags set through it take effect on the next Apply.
    TCellProps& AddRow(const QByteArray& source, const QByteArray& target)
    {
        const int row = ++m_rows; // row 1 exists already, later ones are appended
        table.SetSource(row, source);
        table.SetTarget(row, target);
        return table.Row(row);
    }
    QByteArray Apply(const QByteArray& text) { return applier.ApplyAllRows(text); }

private:
    int m_rows = 0;
};

// clang-format off
enum Flag { CaseSensitive = 1, WholeWords = 2, IncludeSource = 4, Split = 8, Bound = 16 };
// clang-format on

} // namespace

class TestRowApplier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void singleRow_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("sourceEnd");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("targetEnd");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("found");

        const QByteArray none;
        // Without whole words the "cat" inside "concatenate" counts as well, hence 2 finds.
        QTest::newRow("inside words too") << QByteArray("cat") << none << QByteArray("dog") << none << 0
                                          << QByteArray("concatenate cat") << QByteArray("condogenate dog") << 2;
        QTest::newRow("whole words") << QByteArray("cat") << none << QByteArray("dog") << none << int(WholeWords)
                                     << QByteArray("concatenate cat") << QByteArray("concatenate dog") << 1;
        QTest::newRow("no overlap aaaa") << QByteArray("aa") << none << QByteArray("b") << none << 0
                                         << QByteArray("aaaa") << QByteArray("bb") << 2;
        // The search goes on after the end of a match: "aa" is taken at 0, the next try starts at
        // 2, and the single "a" left there is copied as it is.
        QTest::newRow("no overlap aaa") << QByteArray("aa") << none << QByteArray("b") << none << 0
                                        << QByteArray("aaa") << QByteArray("ba") << 1;
        // Three finds, not an endless run: a row reads on in its input and doesn't search the "aa"
        // it has just put out.
        QTest::newRow("inserted text not searched") << QByteArray("a") << none << QByteArray("aa") << none << 0
                                                    << QByteArray("aaa") << QByteArray("aaaaaa") << 3;
        // At a whole-word edge, two word bytes must not meet. In "a-x" the "a" touches the hyphen
        // that starts the source, so this one is refused, while the second "-x" follows a space.
        // Were the hyphen a separator, both would be replaced.
        QTest::newRow("hyphen is a word byte") << QByteArray("-x") << none << QByteArray("y") << none << int(WholeWords)
                                               << QByteArray("a-x -x") << QByteArray("a-x y") << 1;
        // Byte 0xC9 matches only itself, while the letters "caf" match "CAF". The two texts with
        // 0xE9 stay, as bytes above ASCII are not folded even where some encoding pairs them as
        // upper and lower case.
        QTest::newRow("only ascii folds") << QByteArray("caf\xc9") << none << QByteArray("X") << none << 0
                                          << QByteArray("CAF\xc9 caf\xe9 CAF\xe9") << QByteArray("X caf\xe9 CAF\xe9") << 1;
        QTest::newRow("case-insensitive keeps file bytes elsewhere") << QByteArray("cat") << none << QByteArray("dog") << none << 0
                                                                     << QByteArray("Cat CAT cAt") << QByteArray("dog dog dog") << 3;
        QTest::newRow("case-sensitive") << QByteArray("cat") << none << QByteArray("dog") << none << int(CaseSensitive)
                                        << QByteArray("Cat cat") << QByteArray("Cat dog") << 1;
        // Both halves of "catcat" are refused, the first for the "c" after it and the second for
        // the "t" before it.
        QTest::newRow("whole words beside glued occurrence") << QByteArray("cat") << none << QByteArray("dog") << none << int(WholeWords)
                                                             << QByteArray("catcat cat") << QByteArray("catcat dog") << 1;
        QTest::newRow("whole words after a replaced one") << QByteArray("ab") << none << QByteArray("X") << none << int(WholeWords)
                                                          << QByteArray("ab abab ab") << QByteArray("X abab X") << 2;
        // The source brings its own separators, so the "a" and "b" next to it don't spoil the
        // match: an edge passes when either side of it is a separator.
        QTest::newRow("separator-edged source") << QByteArray(" x ") << none << QByteArray("_") << none << int(WholeWords)
                                                << QByteArray("a x b") << QByteArray("a_b") << 1;
        // A split row matches from its source through its end text, and the whole stretch, middle
        // included, gives way to the target. IncludeSource in the next case keeps the two markers
        // and replaces only what lies between them.
        QTest::newRow("split") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << none << int(Split)
                               << QByteArray("a<b>hi</b>c") << QByteArray("aXc") << 1;
        QTest::newRow("split include source") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << none << int(Split | IncludeSource)
                                              << QByteArray("a<b>hi</b>c") << QByteArray("a<b>X</b>c") << 1;
        // A bound row has a target for each marker. Alone it drops the middle and puts both
        // targets side by side, "XY"; with IncludeSource the middle stays and each marker is
        // exchanged for its own target, "XhiY".
        QTest::newRow("bound") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << QByteArray("Y") << int(Split | Bound)
                               << QByteArray("a<b>hi</b>c") << QByteArray("aXYc") << 1;
        QTest::newRow("bound include source") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << QByteArray("Y") << int(Split | Bound | IncludeSource)
                                              << QByteArray("a<b>hi</b>c") << QByteArray("aXhiYc") << 1;
        // A start without an end after it is no match and stays in the text, along with everything
        // behind it.
        QTest::newRow("split without end part") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << none << int(Split)
                                                << QByteArray("<b>x</b> <b>y") << QByteArray("X <b>y") << 1;
        // The only end text stands before the first start, and an end counts only after its start,
        // so nothing is found.
        QTest::newRow("split end never follows") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("X") << none << int(Split)
                                                 << QByteArray("</b> <b>a <b>b") << QByteArray("</b> <b>a <b>b") << 0;
        // The first start is paired with the first end behind it. The second "<b>" is then plain
        // middle text and is not counted, which leaves 1 find.
        QTest::newRow("split pairs with first end") << QByteArray("<b>") << QByteArray("</b>") << QByteArray("[") << QByteArray("]") << int(Split | Bound | IncludeSource)
                                                    << QByteArray("<b>x<b>y</b>") << QByteArray("[x<b>y]") << 1;
        QTest::newRow("split empty middle") << QByteArray("(") << QByteArray(")") << QByteArray("X") << none << int(Split)
                                            << QByteArray("f() g(x)") << QByteArray("fX gX") << 2;
        // An empty end text on a split row matches nothing; it is not taken as an end found right
        // behind the start.
        QTest::newRow("split empty end never matches") << QByteArray("<") << none << QByteArray("X") << none << int(Split)
                                                       << QByteArray("a<b") << QByteArray("a<b") << 0;
        // The first two stretches pass. "rebe in" fails because "e" touches the start from the
        // left, and "be inx" because "x" touches the end from the right.
        QTest::newRow("split whole words outer edge") << QByteArray("be") << QByteArray("in") << QByteArray("X") << none << int(Split | WholeWords)
                                                      << QByteArray("be in, be x in, rebe in, be inx") << QByteArray("X, X, rebe in, be inx") << 2;
        // The sides facing the middle are checked too: in "a-z", "abz" and "az" a word byte
        // follows the "a" directly, so only "a z" passes.
        QTest::newRow("split whole words inner edges") << QByteArray("a") << QByteArray("z") << QByteArray("X") << none << int(Split | WholeWords)
                                                       << QByteArray("a z|a-z|abz|az") << QByteArray("X|a-z|abz|az") << 1;
        QTest::newRow("no match") << QByteArray("zz") << none << QByteArray("y") << none << 0
                                  << QByteArray("abc") << QByteArray("abc") << 0;
        QTest::newRow("empty text") << QByteArray("a") << none << QByteArray("b") << none << 0
                                    << QByteArray() << QByteArray() << 0;
        QTest::newRow("line breaks and tabs") << QByteArray("\r\n\t") << none << QByteArray(";") << none << 0
                                              << QByteArray("a\r\n\tb") << QByteArray("a;b") << 1;
    }

    void singleRow()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, sourceEnd);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, targetEnd);
        QFETCH(int, flags);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(int, found);

        Fixture f;
        TCellProps& row = f.AddRow(source, target);
        row.SourceEnd = sourceEnd;
        row.TargetEnd = targetEnd;
        // The masked value is some power of two, and turning it into a bool makes any non-zero one
        // true.
        row.Split = flags & Split;
        row.Bound = flags & Bound;
        row.CaseSensitive = flags & CaseSensitive;
        row.WholeWords = flags & WholeWords;
        row.IncludeSource = flags & IncludeSource;

        QCOMPARE(f.Apply(text), expected);
        // With no prompt, whatever is found is replaced, and with one row and one file the file's
        // totals equal the row's. One number therefore serves all four counters.
        QCOMPARE(f.state.fileFound, found);
        QCOMPARE(f.state.fileReplaced, found);
        QCOMPARE(f.table.Row(1).Found, found);
        QCOMPARE(f.table.Row(1).Replaced, found);
    }

    void tableWideOptionsApplyToEveryRow()
    {
        Fixture f;
        f.AddRow("cat", "dog");
        // The row's own flags stay off here, so the options alone must bring about the case and
        // whole-word rules.
        f.options.caseSensitive = true;
        f.options.wholeWords = true;
        QCOMPARE(f.Apply("Cat cat cats"), QByteArray("Cat dog cats"));
        f.options = {};
        f.options.includeSource = true;
        f.table.Row(1).Split = true;
        // In "cats" the start "cat" and the end "s" meet with an empty middle. IncludeSource keeps
        // both, and the target goes in between: "cat" + "dog" + "s".
        f.table.Row(1).SourceEnd = "s";
        QCOMPARE(f.Apply("cats"), QByteArray("catdogs"));
    }

    void rowsApplyInOrderAndCountPerRow()
    {
        Fixture f;
        f.AddRow("a", "b");
        f.AddRow("b", "c");
        // Row 1 turns "ab" into "bb", and row 2 then finds both, the one made and the one already
        // there. That gives 1 and 2 finds per row and 3 for the file.
        QCOMPARE(f.Apply("ab"), QByteArray("cc"));
        QCOMPARE(f.table.Row(1).Found, 1);
        QCOMPARE(f.table.Row(2).Found, 2);
        QCOMPARE(f.state.fileFound, 3);
        // Counters of rows add up over files.
        f.state.BeginFile(QStringLiteral("/data/other.txt"));
        QCOMPARE(f.Apply("a"), QByteArray("c"));
        // Row 1 adds 1 to its earlier 1. Row 2 adds 1 to its earlier 2, because it again replaces
        // the "b" that row 1 made.
        QCOMPARE(f.table.Row(1).Found, 2);
        QCOMPARE(f.table.Row(2).Replaced, 3);
    }

    void disabledAndEmptyRowsAreSkipped()
    {
        Fixture f;
        f.AddRow("a", "b").Disabled = true;
        f.AddRow("", "");
        f.AddRow("a", "c");
        QCOMPARE(f.Apply("aa"), QByteArray("cc"));
        QCOMPARE(f.table.Row(1).Found, 0);
        // Had the disabled row run, it would have turned both "a" into "b" and left row 3 nothing
        // to find.
        QCOMPARE(f.table.Row(3).Found, 2);
        // One progress text per row applied, with the file's totals so far.
        QCOMPARE(f.host.statusTexts[0],
                 QStringList{QStringLiteral("Still working, (total of 2 occurrence(s) found - 2 replaced)")});
        QCOMPARE(f.host.statusRepaints, 1);
    }

    void emptySourceNeverMatches()
    {
        Fixture f;
        // A row with only a target is not an empty row by the table's rule, so it isn't skipped on
        // that ground. It still must not match at each position of the text.
        f.AddRow("", "x");
        QCOMPARE(f.Apply("abc"), QByteArray("abc"));
        QCOMPARE(f.state.fileFound, 0);
    }

    void promptAnswers_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<bool>("interrupted");
        // "No to all in file" ends the questions but not the search: the third "a" is left alone
        // and never asked about, yet still counted as found.
        QTest::newRow("yes, no to all in file") << QList<int>{crYes, crNoToAllInFile} << QByteArray("X a a") << 2 << 1 << false;
        QTest::newRow("no, yes, no") << QList<int>{crNo, crYes, crNo} << QByteArray("a X a") << 3 << 1 << false;
        QTest::newRow("yes to all in file") << QList<int>{crNo, crYesToAllInFile} << QByteArray("a X X") << 2 << 2 << false;
        QTest::newRow("yes to all files") << QList<int>{crYesToAllFiles} << QByteArray("X X X") << 1 << 3 << false;
        // This answer also raises the interrupt flag, which is what sets it apart from "no to all
        // in file" and what stops the rows that follow.
        QTest::newRow("no to all files") << QList<int>{crYes, crNoToAllFiles} << QByteArray("X a a") << 2 << 1 << true;
        // The value 2 is none of the answers the applier acts on. It is taken as a plain "no": the
        // text stays and the next occurrence is asked about again.
        QTest::newRow("unknown answer leaves it") << QList<int>{2, 2, 2} << QByteArray("a a a") << 3 << 0 << false;
    }

    void promptAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QByteArray, expected);
        QFETCH(int, asked);
        QFETCH(int, replaced);
        QFETCH(bool, interrupted);
        Fixture f;
        f.AddRow("a", "X").Prompt = true;
        for (int answer : answers)
            f.host.confirmAnswers.enqueue(answer);
        QCOMPARE(f.Apply("a a a"), expected);
        QCOMPARE(f.host.confirmations.size(), asked);
        QCOMPARE(f.state.fileReplaced, replaced);
        // On "no to all files" the second occurrence has been found and asked about, and the third
        // is never reached, hence 2 in the check below.
        QCOMPARE(f.flags.interruptRequested.load(), interrupted);
        // Stopping leaves the rest unseen; otherwise every occurrence counts.
        QCOMPARE(f.state.fileFound, interrupted ? 2 : 3);
    }

    void noToAllFilesStopsFollowingRowsButYesToAllFilesGoesOn()
    {
        Fixture f;
        f.AddRow("a", "X").Prompt = true;
        // This row doesn't prompt and would change "b" unasked. The unchanged result shows that
        // the interrupt raised in row 1 holds for it as well.
        f.AddRow("b", "Y");
        f.host.confirmAnswers.enqueue(crNoToAllFiles);
        QCOMPARE(f.Apply("a b"), QByteArray("a b"));

        // With "yes to all files" an interrupt no longer stops the matching.
        Fixture g;
        g.AddRow("a", "X");
        g.flags.interruptRequested = true;
        QCOMPARE(g.Apply("a"), QByteArray("a"));
        g.state.yesToAllFiles = true;
        QCOMPARE(g.Apply("a"), QByteArray("X"));
        // Shutting down ranks above "yes to all files": it stops the work even though that answer
        // has just overridden the interrupt.
        g.host.shuttingDown = true;
        QCOMPARE(g.Apply("a"), QByteArray("a"));
    }

    void promptShowsContextAndReplacement()
    {
        Fixture f;
        TCellProps& row = f.AddRow("<b>", "[");
        row.Split = true;
        row.Bound = true;
        row.SourceEnd = "</b>";
        row.TargetEnd = "]";
        f.options.prompt = true;
        f.options.includeSource = true;
        // Both stretches are longer than the 200 bytes of context a question shows on each side,
        // so the limit is seen cutting the 250 "p" before the first match and the 300 "t" after
        // it.
        const QByteArray longPrefix(250, 'p');
        const QByteArray longTail(300, 't');
        f.host.confirmAnswers << crYes << crYes;
        QCOMPARE(f.Apply(longPrefix + "<b>mid</b>" + longTail + "<b>2</b>"),
                 longPrefix + "[mid]" + longTail + "[2]");
        QCOMPARE(f.host.confirmations.size(), 2);
        const auto& first = f.host.confirmations[0];
        QCOMPARE(first.fromBefore, QByteArray(200, 'p'));
        QCOMPARE(first.occurrence, QByteArray("<b>mid</b>"));
        QCOMPARE(first.fromAfter, QByteArray(200, 't'));
        // The text around an occurrence is the same in the "from" and "to" views; they differ only
        // in the occurrence and its replacement.
        QCOMPARE(first.toBefore, first.fromBefore);
        QCOMPARE(first.replacement, QByteArray("[mid]"));
        QCOMPARE(first.toAfter, first.fromAfter);
        QCOMPARE(first.status, QStringLiteral("/data/file.txt"));
        // The context before an occurrence begins after the previous match.
        const auto& second = f.host.confirmations[1];
        // Of the 300 "t" the 200 nearest to the second match are shown. That match ends the text,
        // so nothing follows it.
        QCOMPARE(second.fromBefore, QByteArray(200, 't'));
        QCOMPARE(second.fromAfter, QByteArray());
    }

    void promptAtTheVeryStartShowsNothingBefore()
    {
        Fixture f;
        f.AddRow("a", "b").Prompt = true;
        f.host.confirmAnswers.enqueue(crYes);
        QCOMPARE(f.Apply("ax"), QByteArray("bx"));
        QCOMPARE(f.host.confirmations[0].fromBefore, QByteArray());
        QCOMPARE(f.host.confirmations[0].fromAfter, QByteArray("x"));
    }

    void rejectedOccurrencesAreNeitherCountedNorAsked()
    {
        Fixture f;
        TCellProps& row = f.AddRow("cat", "dog");
        row.Prompt = true;
        row.WholeWords = true;
        // One answer is enough: "cats" fails the whole-word rule before any question is put, so
        // only the second word asks.
        f.host.confirmAnswers.enqueue(crYes);
        QCOMPARE(f.Apply("cats cat"), QByteArray("cats dog"));
        QCOMPARE(f.host.confirmations.size(), 1);
        QCOMPARE(f.state.fileFound, 1);
    }

    // Skipping the rows whose source is absent must give exactly what the
    // rows give one by one: random tables over small alphabets, where
    // replacements often create or destroy later rows' sources.
    void prefilterChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("targetBytes");
        QTest::addColumn<bool>("splitRows");
        QTest::addColumn<int>("shortestTarget");
        // Each target some row's source with its letters' case changed, then
        // bytes of targetBytes: folded, targets hold sources that a
        // case-sensitive row never meets, and a case-insensitive one does.
        QTest::addColumn<bool>("caseChangedTargets");
        QTest::addColumn<int>("longestTarget");
        // Targets that make and break sources, with split rows.
        QTest::newRow("targets like sources") << QByteArray("abAB -\n") << true << 0 << false << 3;
        // Without split rows the rows try one pass, which must notice when
        // a replacement made or joined an occurrence.
        QTest::newRow("targets like sources, one pass tried") << QByteArray("abAB -\n") << false << 0 << false << 3;
        // Targets that can never touch a source: the rows work in one pass.
        QTest::newRow("targets of other bytes") << QByteArray("XY#") << false << 1 << false << 3;
        // Targets longer than the pieces the one pass copies at once.
        QTest::newRow("long targets of other bytes") << QByteArray("XY#") << false << 0 << false << 70;
        // Some of them can, some cannot.
        QTest::newRow("targets sharing some bytes") << QByteArray("bX-") << false << 0 << false << 3;
        QTest::newRow("case-changed sources") << QByteArray() << false << 0 << true << 3;
        QTest::newRow("case-changed sources and more") << QByteArray("_a") << false << 0 << true << 3;
    }

    void prefilterChangesNothing()
    {
        QFETCH(QByteArray, targetBytes);
        QFETCH(bool, splitRows);
        QFETCH(int, shortestTarget);
        QFETCH(bool, caseChangedTargets);
        QFETCH(int, longestTarget);
        QRandomGenerator rng(99);
        auto random = [&](const QByteArray& alphabet, int min, int max) {
            QByteArray bytes;
            for (int i = min + rng.bounded(max - min + 1); i > 0; --i)
                bytes.append(alphabet[rng.bounded(int(alphabet.size()))]);
            return bytes;
        };
        const QByteArray alphabet("abAB -\n");
        for (int round = 0; round < 600; ++round) {
            Fixture with;
            Fixture without;
            Fixture counting; // as a preview counts: the size of the result only
            Fixture countingByRows; // the same, each row searching for itself
            // Each row reading the one before it in pieces, cut anywhere.
            Fixture streamed;
            Fixture countingStreamed;
            without.applier.SetPrefilterEnabled(false);
            countingByRows.applier.SetPrefilterEnabled(false);
            for (Fixture* f : {&streamed, &countingStreamed}) {
                f->applier.SetPrefilterEnabled(false);
                f->applier.SetStreaming(0, 1 + round % 9);
            }
            const int rows = 1 + rng.bounded(round % 3 ? 8 : 30);
            QByteArrayList sources;
            for (int r = 0; caseChangedTargets && r < rows; ++r)
                sources += random(alphabet, 1, 3);
            auto caseChanged = [&] {
                QByteArray target = sources[rng.bounded(int(sources.size()))];
                for (char& c : target) {
                    if (QChar::isLetter(uchar(c)) && rng.bounded(2))
                        c ^= 0x20;
                }
                return targetBytes.isEmpty() ? target : target + random(targetBytes, 0, 2);
            };
            for (int r = 0; r < rows; ++r) {
                const QByteArray source = caseChangedTargets ? sources[r] : random(alphabet, 0, 3);
                const QByteArray target = caseChangedTargets ? caseChanged() : random(targetBytes, shortestTarget, longestTarget);
                const int flags = rng.bounded(32) & (splitRows ? 31 : ~(4 | 8));
                const bool disabled = rng.bounded(12) == 0;
                for (Fixture* f : {&with, &without, &counting, &countingByRows, &streamed, &countingStreamed}) {
                    TCellProps& row = f->AddRow(source, target);
                    row.CaseSensitive = flags & 1;
                    row.WholeWords = flags & 2;
                    row.Split = flags & 4;
                    row.Bound = (flags & 12) == 12;
                    row.SourceEnd = "b";
                    row.TargetEnd = "X";
                    row.Disabled = disabled;
                }
            }
            for (Fixture* f : {&with, &without, &counting, &countingByRows, &streamed, &countingStreamed}) {
                if (round % 2)
                    f->options.includeSource = true;
                if (caseChangedTargets && round % 7 == 0)
                    f->options.caseSensitive = true;
            }
            const QByteArray text = random(alphabet, 0, round % 3 ? 40 : 300);
            const QByteArray expected = without.Apply(text);
            QCOMPARE(with.Apply(text), expected);
            QCOMPARE(counting.applier.CountAllRows(text), expected.size());
            QCOMPARE(counting.state.fileReplaced, without.state.fileReplaced);
            QCOMPARE(countingByRows.applier.CountAllRows(text), expected.size());
            QCOMPARE(countingByRows.state.fileFound, without.state.fileFound);
            QCOMPARE(countingByRows.state.fileReplaced, without.state.fileReplaced);
            for (int r = 1; r <= rows; ++r)
                QCOMPARE(countingByRows.table.Row(r).Found, without.table.Row(r).Found);
            QCOMPARE(with.state.fileFound, without.state.fileFound);
            QCOMPARE(with.state.fileReplaced, without.state.fileReplaced);
            for (int r = 1; r <= rows; ++r)
                QCOMPARE(with.table.Row(r).Found, without.table.Row(r).Found);
            QCOMPARE(streamed.Apply(text), expected);
            QCOMPARE(countingStreamed.applier.CountAllRows(text), expected.size());
            for (const Fixture* f : {&streamed, &countingStreamed}) {
                QCOMPARE(f->state.fileFound, without.state.fileFound);
                QCOMPARE(f->state.fileReplaced, without.state.fileReplaced);
                for (int r = 1; r <= rows; ++r) {
                    QCOMPARE(f->table.Row(r).Found, without.table.Row(r).Found);
                    QCOMPARE(f->table.Row(r).Replaced, without.table.Row(r).Replaced);
                }
            }
        }
    }

    // Every occurrence of every pattern, overlapping ones included, folded,
    // with the first start offset by the base. Only letters have two cases:
    // '@' and '`', 0xDF and 0xFF differ in the same bit and stay apart. An
    // exact pattern occurs only as its own bytes, as long as nothing else
    // was added under its number.
    void scannerFindsEveryOccurrence_data()
    {
        QTest::addColumn<bool>("fingerprints");
        QTest::newRow("a few patterns by their fingerprints") << true;
        QTest::newRow("every number of patterns by their keys") << false;
    }

    void scannerFindsEveryOccurrence()
    {
        QFETCH(bool, fingerprints);
        QRandomGenerator rng(7);
        for (int round = 0; round < 300; ++round) {
            TPatternScanner scanner;
            scanner.AllowFingerprints(fingerprints);
            QByteArrayList patterns;
            QHash<QByteArray, bool> exactOnes; // folded -> still exact
            // Every other round no pattern is shorter than a key; some
            // rounds have patterns longer than two words, and some have
            // hundreds, whose keys share their hashes.
            const int shortest = round % 2 ? 4 : 0;
            const int longer = round % 4 == 1 ? 21 : 7;
            const bool many = round % 10 == 9;
            for (int i = many ? 400 : rng.bounded(12); i >= 0; --i) {
                QByteArray pattern;
                for (int n = shortest + rng.bounded(longer); n > 0; --n)
                    pattern.append(many ? "aBc\xff@dEf"[rng.bounded(8)] : "aBc\xff@"[rng.bounded(5)]);
                const bool exact = rng.bounded(2);
                const int number = scanner.Add(pattern, exact);
                QCOMPARE(number < 0, pattern.isEmpty());
                if (number < 0)
                    continue;
                const QByteArray folded = FoldAscii(pattern);
                const bool known = exactOnes.contains(folded);
                bool& stillExact = exactOnes[folded];
                stillExact = (known ? stillExact && patterns.contains(pattern) : true) && exact;
                patterns.append(pattern);
                // The same once folded; another case of it is no longer exact.
                if (rng.bounded(3) == 0) {
                    const QByteArray upper = pattern.toUpper();
                    QCOMPARE(scanner.Add(upper, exact), number);
                    stillExact = stillExact && upper == pattern;
                    patterns.append(upper);
                }
                QCOMPARE(scanner.Exact(number), stillExact);
            }
            QByteArray text;
            for (int n = many ? 3000 : rng.bounded(round % 10 ? 60 : 40000); n > 0; --n)
                text.append("AbCxaB\xff\xdf@`"[rng.bounded(10)]);
            // Long patterns occur only where they are put, in one case or
            // another, and some at the very end.
            for (int n = patterns.isEmpty() ? 0 : rng.bounded(text.size() / 8 + 3); n > 0; --n) {
                const QByteArray& pattern = patterns[rng.bounded(int(patterns.size()))];
                const QByteArray put = rng.bounded(2) ? pattern : pattern.toLower();
                text.insert(n == 1 ? text.size() : rng.bounded(int(text.size()) + 1), put);
            }
            if (round % 3 == 0 && !text.isEmpty())
                text[rng.bounded(int(text.size()))] = '\0';

            std::vector<TPatternScanner::Occurrence> found;
            bool zeroByte = false;
            QVERIFY(scanner.Scan(text, 5, found, SIZE_MAX, &zeroByte));
            QCOMPARE(zeroByte, text.contains('\0'));
            for (size_t i = 1; i < found.size(); ++i)
                QVERIFY(found[i - 1].start <= found[i].start);
            std::set<std::pair<qsizetype, int>> got;
            for (const auto& o : found)
                QVERIFY(got.insert({o.start, o.pattern}).second);
            std::set<std::pair<qsizetype, int>> expected;
            const QByteArray folded = FoldAscii(text);
            for (const QByteArray& pattern : patterns) {
                const bool exact = exactOnes.value(FoldAscii(pattern));
                const int number = scanner.Add(pattern, exact);
                const QByteArray& in = exact ? text : folded;
                const QByteArray sought = exact ? pattern : FoldAscii(pattern);
                for (qsizetype at = in.indexOf(sought); at >= 0; at = in.indexOf(sought, at + 1))
                    expected.insert({at + 5, number});
            }
            QCOMPARE(got, expected);

            if (expected.size() > 2) {
                found.clear();
                QVERIFY(!scanner.Scan(text, 5, found, 2)); // stops at the limit
                QCOMPARE(found.size(), size_t(2));
            }

            // Asked only which patterns the text holds: the first of each
            // (of a few patterns: many go in one pass anyway).
            if (many)
                continue;
            scanner.SetFirstOccurrencesOnly(true);
            found.clear();
            zeroByte = !text.contains('\0');
            QVERIFY(scanner.Scan(text, 5, found, SIZE_MAX, &zeroByte));
            QCOMPARE(zeroByte, text.contains('\0'));
            for (size_t i = 1; i < found.size(); ++i)
                QVERIFY(found[i - 1].start <= found[i].start);
            std::map<int, qsizetype> firstOf;
            for (const auto& [start, pattern] : expected)
                firstOf.try_emplace(pattern, start);
            std::map<int, qsizetype> firstFound;
            for (const auto& o : found)
                QVERIFY(firstFound.try_emplace(o.pattern, qsizetype(o.start)).second);
            QCOMPARE(firstFound, firstOf);
        }
    }

    // The applier keeps what it learnt of the table between files; a change
    // of the table in between is seen at the next file.
    void tableChangesBetweenFilesAreSeen()
    {
        Fixture f;
        f.AddRow("cat", "dog");
        f.AddRow("cow", "pig");
        QCOMPARE(f.Apply("cat cow"), QByteArray("dog pig"));
        f.table.Row(1).Disabled = true;
        QCOMPARE(f.Apply("cat cow"), QByteArray("cat pig"));
        f.table.Row(1).Disabled = false;
        f.table.SetTarget(2, "cat");
        // The "cat" that row 2 now writes stays, since row 1 has already run by then.
        QCOMPARE(f.Apply("cat cow"), QByteArray("dog cat"));
        f.table.Row(2).Source = "dog"; // made by row 1, changed by row 2
        // Row 1 makes "dog cow" and row 2 turns that "dog" back into "cat". The text looks
        // untouched although two replacements were made.
        QCOMPARE(f.Apply("cat cow"), QByteArray("cat cow"));
        // Whether row 2 finds its source in row 1's target follows its case rule.
        f.table.SetTarget(1, "DOG");
        f.table.Row(2).CaseSensitive = true;
        // A case-sensitive "dog" doesn't find the "DOG" of row 1. Once the flag is off it does,
        // and the table-wide option then forbids it again.
        QCOMPARE(f.Apply("cat cow"), QByteArray("DOG cow"));
        f.table.Row(2).CaseSensitive = false;
        QCOMPARE(f.Apply("cat cow"), QByteArray("cat cow"));
        f.options.caseSensitive = true;
        QCOMPARE(f.Apply("cat cow"), QByteArray("DOG cow"));
        f.options.caseSensitive = false;
        f.table.SetTarget(1, "dog");
        f.options.prompt = true;
        f.host.confirmAnswers.enqueue(crYes);
        // The second question exists only because row 1's "dog" was accepted: row 2 finds it, asks
        // and is told no.
        f.host.confirmAnswers.enqueue(crNo);
        QCOMPARE(f.Apply("cat cow"), QByteArray("dog cow"));
        QCOMPARE(f.host.confirmations.size(), 2);
    }

    // The scan takes a case-sensitive source exactly: a case rule changed
    // between files changes what it looks for.
    void caseRuleChangesBetweenFilesAreSeen()
    {
        Fixture f;
        f.AddRow("cat", "dog").CaseSensitive = true;
        QCOMPARE(f.Apply("Cat cat"), QByteArray("Cat dog"));
        f.table.Row(1).CaseSensitive = false;
        QCOMPARE(f.Apply("Cat cat"), QByteArray("dog dog"));
        f.options.caseSensitive = true;
        // Here the rule comes from the table-wide option while the row's flag is off, so a change
        // in either place must reach the scan.
        QCOMPARE(f.Apply("Cat cat"), QByteArray("Cat dog"));
        f.options.caseSensitive = false;
        QCOMPARE(f.Apply("Cat cat"), QByteArray("dog dog"));
    }

    // Replacements that make or join a later row's source, next to each
    // other or across a deletion: the one pass must notice and give way.
    void replacementsMakingLaterSources_data()
    {
        QTest::addColumn<QByteArrayList>("rows"); // source, target, source, target...
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("caseSensitive"); // per row, '1' for case-sensitive
        // Each "b" becomes "a", and only the two results together form the "aa" that row 2 looks
        // for; neither target holds it alone.
        QTest::newRow("one row's neighbours") << QByteArrayList{"b", "a", "aa", "X"} << false << QByteArray("bb")
                                              << QByteArray("X")
                                              << QByteArray();
        QTest::newRow("two rows' neighbours") << QByteArrayList{"x", "a", "y", "b", "ab", "Z"} << false
                                              << QByteArray("xy") << QByteArray("Z")
                                              << QByteArray();
        // The text goes "xzy", "abzy", "abzc", and then "bzc" gives "aZ". The source spans two
        // targets and the untouched "z" between them.
        QTest::newRow("a neighbour a byte away") << QByteArrayList{"x", "ab", "y", "c", "bzc", "Z"} << false
                                                 << QByteArray("xzy") << QByteArray("aZ")
                                                 << QByteArray();
        QTest::newRow("inside a target") << QByteArrayList{"x", "cabc", "ab", "Z"} << false << QByteArray("x")
                                         << QByteArray("cZc")
                                         << QByteArray();
        // An empty target adds no byte, yet it brings "a" and "b" together, so a deletion can make
        // a source as well.
        QTest::newRow("joined by a deletion") << QByteArrayList{"-", "", "ab", "Z"} << false << QByteArray("a-b")
                                              << QByteArray("Z")
                                              << QByteArray();
        // The reverse case: "ab" is a whole word in the input, but with the space gone it runs
        // into "c" and no longer counts for row 2.
        QTest::newRow("deletion glues words") << QByteArrayList{" ", "", "ab", "Z"} << true << QByteArray("ab c")
                                              << QByteArray("abc")
                                              << QByteArray();
        QTest::newRow("nothing made") << QByteArrayList{"x", "a", "ab", "Z"} << false << QByteArray("x b")
                                      << QByteArray("a b")
                                      << QByteArray();
        // Whether a later row finds its source in a target is its own rule.
        QTest::newRow("case-insensitive row in a case-changed target")
            << QByteArrayList{"define", "DEFINE_X", "define_x", "y"} << false << QByteArray("define Define")
            << QByteArray("y Define") << QByteArray("10");
        // Both rows are case-sensitive: "Define_x" passes over the new "DEFINE_X" and takes only
        // the word that was in the text already.
        QTest::newRow("case-sensitive row in a case-changed target")
            << QByteArrayList{"define", "DEFINE_X", "Define_x", "y"} << false << QByteArray("define Define_x")
            << QByteArray("DEFINE_X y") << QByteArray("11");
        QTest::newRow("case-sensitive row, exact in a target")
            << QByteArrayList{"define", "DEFINE_X", "DEFINE", "y"} << false << QByteArray("define")
            << QByteArray("y_X") << QByteArray("11");
        // The first "a" becomes "xB", which with the "c" behind it forms "Bc" for row 2: "xBc bc"
        // becomes "xy bc". Row 3 wants "bc" exactly, so it finds only the second word.
        QTest::newRow("case-sensitive row across a target's end")
            << QByteArrayList{"a", "xB", "Bc", "y", "bc", "z"} << false << QByteArray("ac bc")
            << QByteArray("xy z") << QByteArray("111");
    }

    void replacementsMakingLaterSources()
    {
        QFETCH(QByteArrayList, rows);
        QFETCH(bool, wholeWords);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, caseSensitive);
        Fixture with;
        Fixture without;
        without.applier.SetPrefilterEnabled(false);
        for (Fixture* f : {&with, &without}) {
            f->options.wholeWords = wholeWords;
            // Row i / 2 takes its flag from the byte at that index. Past the end mid gives an
            // empty string, so an empty column means that no row is case-sensitive.
            for (qsizetype i = 0; i + 1 < rows.size(); i += 2)
                f->AddRow(rows[i], rows[i + 1]).CaseSensitive = caseSensitive.mid(i / 2, 1) == "1";
        }
        // The reference is first held against the hand-worked result; agreement between the two
        // appliers alone would not show that either is right.
        QCOMPARE(without.Apply(text), expected);
        QCOMPARE(with.Apply(text), expected);
        QCOMPARE(with.state.fileFound, without.state.fileFound);
    }

    // Occurrences found ahead by the applier's own scanner stand in for its
    // scan; those of another scanner, or of one the table has moved past,
    // are not used.
    void occurrencesFoundAhead()
    {
        Fixture f;
        f.AddRow("cat", "dog");
        f.AddRow("dog", "cow");
        const QByteArray text("cat dog cat");
        // Held through a shared pointer, so the scanner outlives the change of the table further
        // down and can still be used to build the stale result.
        const std::shared_ptr<const TPatternScanner> scanner = f.applier.ScannerForFiles();
        QVERIFY(scanner);
        TScanResult ahead;
        ahead.scanner = scanner;
        ahead.complete = scanner->Scan(text, 0, ahead.occurrences, SIZE_MAX);
        QCOMPARE(f.applier.ApplyAllRows(text, &ahead), QByteArray("cow cow cow"));

        auto other = std::make_shared<TPatternScanner>();
        other->Add("zzz");
        // Marked complete with no occurrences. Were it believed, the text would come back
        // unchanged.
        TScanResult foreign{other, {}, true}; // would find nothing
        QCOMPARE(f.applier.ApplyAllRows(text, &foreign), QByteArray("cow cow cow"));

        TScanResult stale;
        stale.scanner = scanner;
        stale.complete = scanner->Scan(text, 0, stale.occurrences, SIZE_MAX);
        // Row 1 turns both "cat" into "dog" before row 2 looks for "cat", so three "dog" remain.
        // The stale scan was made while "dog" was still row 2's source, and using it would give
        // "cow".
        f.table.SetSource(2, "cat");
        QCOMPARE(f.applier.ApplyAllRows(text, &stale), QByteArray("dog dog dog"));
    }

    // Whether a target put anywhere could make or join an occurrence, and
    // which bytes next to it a source reaching out of it would need.
    void targetMayTouchAPattern_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<qsizetype>("budget");
        QTest::addColumn<bool>("touches");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const qsizetype plenty = 1000;
        QTest::newRow("no byte in common") << QByteArray("foo") << QByteArray("bar") << plenty << false << false
                                           << QByteArray() << QByteArray();
        // The "b" is common to both, but the "x" on each side of it keeps any occurrence from
        // reaching out of the target or lying inside it.
        QTest::newRow("common bytes, no overlap")
            << QByteArray("abc") << QByteArray("xbx") << plenty << false << false << QByteArray() << QByteArray();
        // The target's last "a" can be the start of "abc", provided the byte after it is a "b"; no
        // byte before the target matters.
        QTest::newRow("target ends as pattern starts")
            << QByteArray("abc") << QByteArray("xa") << plenty << true << false << QByteArray() << QByteArray("B");
        QTest::newRow("pattern ends as target starts")
            << QByteArray("abc") << QByteArray("cx") << plenty << true << false << QByteArray("B") << QByteArray();
        QTest::newRow("pattern inside target")
            << QByteArray("abc") << QByteArray("xabcx") << plenty << true << true << QByteArray() << QByteArray();
        // The target fills the middle of "abcd", so it takes an "a" before it or a "d" after it
        // for an occurrence to reach across.
        QTest::newRow("target inside pattern")
            << QByteArray("abcd") << QByteArray("bc") << plenty << true << false << QByteArray("A") << QByteArray("D");
        QTest::newRow("folded") << QByteArray("ABC") << QByteArray("xa") << plenty << true << false << QByteArray()
                                << QByteArray("B");
        QTest::newRow("several ways") << QByteArray("abab") << QByteArray("ba") << plenty << true << false
                                      << QByteArray("A") << QByteArray("B");
        // An empty target can join a pattern at any inner point: "a" or "b" may stand before it
        // and "b" or "c" after it. The "Z" on both sides comes from the "zzzz" that the test adds
        // to each scanner.
        QTest::newRow("empty target joins")
            << QByteArray("abc") << QByteArray() << plenty << true << false << QByteArray("ABZ") << QByteArray("BCZ");
        // When the budget runs out, the answer is the cautious one: the target counts as touching
        // and as always doing so, although a full check of the same pair above says neither.
        QTest::newRow("out of budget")
            << QByteArray("abc") << QByteArray("xbx") << qsizetype(1) << true << true << QByteArray() << QByteArray();
    }

    void targetMayTouchAPattern()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, target);
        QFETCH(qsizetype, budget);
        QFETCH(bool, touches);
        QFETCH(bool, always);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        TPatternScanner scanner;
        scanner.Add("zzzz");
        scanner.Add(pattern);
        qsizetype left = budget;
        QCOMPARE(scanner.MayTouch(target, left), touches);
        // Filled up again, so that the second question starts with the full budget whatever the
        // first has used.
        left = budget;
        const TPatternScanner::Touch touch = scanner.Touching(target, left);
        QCOMPARE(touch.always, always);
        // Each byte in both cases.
        auto members = [](auto in) {
            QByteArray bytes;
            for (int c = 1; c < 256; ++c) {
                if (in(char(c)) && !(c >= 'a' && c <= 'z')) {
                    bytes += char(c);
                    if (c >= 'A' && c <= 'Z' && !in(char(c + 32)))
                        bytes += "(no lower case)";
                }
            }
            return bytes;
        };
        QCOMPARE(members([&](char c) { return touch.Before(c); }), before);
        QCOMPARE(members([&](char c) { return touch.After(c); }), after);
    }

    // Many replacements of several rows in one pass come out in text order,
    // however many there are and however far into the text.
    void manyReplacementsInOnePass_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("lead"); // bytes before the first
        QTest::newRow("a few dozen") << 40 << 0;
        QTest::newRow("thousands, far into the text") << 1500 << 40000;
        QTest::newRow("ten thousand") << 6000 << 0;
    }

    void manyReplacementsInOnePass()
    {
        QFETCH(int, units);
        QFETCH(int, lead);
        Fixture with;
        Fixture without;
        without.applier.SetPrefilterEnabled(false);
        for (Fixture* f : {&with, &without}) {
            f->AddRow("dog", "1");
            f->AddRow("cat", "22");
            f->AddRow("cow", "");
        }
        QByteArray text(lead, '.');
        // Each unit has two replacements, so 40, 1500 and 6000 units make 80, 3000 and 12000. One
        // row lengthens nothing but shortens, as does the next, and the third deletes, so
        // positions shift all along the text.
        for (int i = 0; i < units; ++i) // sparse enough for their positions to be kept
            text += i % 3 ? "cat dog-........................................" : "cow cat ";
        const QByteArray expected = without.Apply(text);
        QCOMPARE(with.Apply(text), expected);
        // Units 0 and 1 worked by hand: "cow cat " becomes " 22 " and "cat dog-" becomes "22 1-".
        // This keeps the test from passing when both appliers go wrong alike.
        QVERIFY(expected.mid(lead).startsWith(" 22 22 1-....."));
    }

    // Too many occurrences to keep, at the start or after a row multiplied
    // them: the rows search for themselves and the results stay the same.
    void crowdedTextsGiveTheSameResults_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("count");
        // Row 1 turns each "ab" into "aaa", and row 2 makes that "ccc": 20000 units end as 60000
        // "c", with rows 3 and 4 finding nothing.
        QTest::newRow("crowded from the start") << QByteArray("ab") << 20000;
        // Only 5000 occurrences at first, but row 1 writes two "a" for each "b". The unit goes
        // "xb", "xaa", "xcc" and at last "yc", so a later row depends on what the earlier ones
        // made.
        QTest::newRow("crowded by a row") << QByteArray("xb") << 5000;
    }

    void crowdedTextsGiveTheSameResults()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, count);
        Fixture with;
        Fixture without;
        without.applier.SetPrefilterEnabled(false);
        for (Fixture* f : {&with, &without}) {
            f->AddRow("b", "aa");
            f->AddRow("a", "c");
            f->AddRow("xc", "y");
            f->AddRow("zz", "never");
        }
        const QByteArray text = unit.repeated(count);
        const QByteArray result = with.Apply(text);
        QCOMPARE(result, without.Apply(text));
        QCOMPARE(with.state.fileReplaced, without.state.fileReplaced);
        // Two appliers that both did nothing would agree as well, so the text must have changed.
        QVERIFY(result != text);
    }

    // The search never looks back, so a long text with many matches stays
    // linear; this also checks the output is assembled right across growth.
    void manyMatchesInALongText()
    {
        Fixture f;
        f.AddRow("ab", "xyz");
        QByteArray text;
        QByteArray expected;
        // Each unit grows from 3 bytes to 4, so 60000 bytes of input become 80000 and the output
        // can't fit into a buffer of the input's size.
        for (int i = 0; i < 20000; ++i) {
            text += "ab-";
            expected += "xyz-";
        }
        QCOMPARE(f.Apply(text), expected);
        QCOMPARE(f.state.fileFound, 20000);
    }
};

QTEST_GUILESS_MAIN(TestRowApplier)
#include "tst_rowapplier.moc"
