/*
 * Checks the expression rows of the replacement table against Perl as a reference. Each data row
 * builds a list of RegexRow; Perl() writes it to files and runs a script that returns the expected
 * text and match count, while Fixture loads the same list into a table and applies it through
 * TRowApplier. The two results must agree byte for byte. Separate tests cover the errors for
 * invalid rows, the prompting, and the two analyses of an expression that say which literal a
 * match must hold and where a match can begin.
 */
#include "ScriptedHost.h"
#include "TreeBuilder.h"

#include "engine/RegexLiteral.h"
#include "engine/RegexRows.h"
#include "engine/RegexStarts.h"
#include "engine/ReplTable.h"
#include "engine/RowApplier.h"
#include "engine/WordBytes.h"
#include "system/RunFlags.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

// clang-format off
enum Flag { CaseSensitive = 1, WholeWords = 2, IncludeSource = 4, Split = 8, Bound = 16 };
// clang-format on

struct RegexRow {
    // Has to be declared, since the constructor below suppresses the implicit default one.
    RegexRow() = default;
    // The defaults let a plain row be written as {"cat", "dog"}; flags and end parts are given
    // only where a case needs them.
    RegexRow(QByteArray s, QByteArray t, int f = 0, QByteArray se = {}, QByteArray te = {})
        : source(std::move(s)), target(std::move(t)), flags(f), sourceEnd(std::move(se)), targetEnd(std::move(te))
    {
    }
    QByteArray source, target;
    // Flag values joined with |. The end parts below count only with Split, and in the Perl script
    // targetEnd only with Bound as well.
    int flags = 0;
    QByteArray sourceEnd, targetEnd;
};

// The word bytes as a class of the expression language.
QByteArray WordClass()
{
    // Each byte is written as a hex escape, the hyphen as \x2d, so that no byte can be read as a
    // range, a negation or the end of the class.
    QByteArray cls = "[";
    for (int c = 0; c < 256; ++c) {
        if (IsWordByte(uchar(c)))
            cls += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
    }
    return cls + "]";
}

// What Perl makes of the same rows over the same bytes: each row a global
// substitution with /m (and /i unless case-sensitive) on the whole text, the
// next row over its result. Targets are expanded by the rules of the rows
// ($0-$9, ${N}, ${name}, $$); whole words are lookarounds over the word bytes
// at both edges of each part. Returns the text and the number of matches.
QPair<QByteArray, int> Perl(const QList<RegexRow>& rows, const QByteArray& text)
{
    // expand() goes over the target once, so text put in from a group is not expanded again. For
    // ${1} it adds 3 to the index and the loop adds 1, which passes the four characters. $edge
    // holds where the byte on at least one side is not a word byte. In a split row the middle is
    // captured by a group of its own; matching '' against /|$p/ always succeeds and tells how many
    // groups the start part has, so after <(b|i)> the middle is group 2.
    static const char script[] = R"PERL(
use strict; use warnings; no warnings 'uninitialized';
sub slurp { open(my $f, '<:raw', $_[0]) or die "$_[0]: $!"; local $/; my $d = <$f>; defined $d ? $d : '' }
sub expand {
    my ($t, $g, $n) = @_;
    my $r = '';
    for (my $i = 0; $i < length $t; ++$i) {
        my $c = substr($t, $i, 1);
        my $rest = substr($t, $i);
        if ($c ne '$' || $i + 1 >= length $t) { $r .= $c; next }
        if ($rest =~ /^\$\$/) { $r .= '$'; $i += 1; next }
        if ($rest =~ /^\$(\d)/) { $r .= $g->[$1]; $i += 1; next }
        if ($rest =~ /^\$\{(\d+)\}/) { $r .= $g->[$1]; $i += 2 + length $1; next }
        if ($rest =~ /^\$\{([A-Za-z_]\w*)\}/) { $r .= $n->{$1}; $i += 2 + length $1; next }
        $r .= '$';
    }
    return $r;
}
my ($dir, $count, $wc) = @ARGV;
my $text = slurp("$dir/text");
my $found = 0;
my $edge = "(?:(?<!$wc)|(?!$wc))";
for my $k (0 .. $count - 1) {
    my ($p, $t, $flags, $pe, $te) = map { slurp("$dir/$k.$_") } qw(source target flags end targetend);
    my $ww = $flags =~ /w/;
    my $ci = $flags =~ /c/ ? '' : '(?i)';
    ($p, $pe) = map { $ww ? "$edge(?:$_)$edge" : "(?:$_)" } ($p, $pe);
    if ($flags =~ /s/) {
        my $re = qr/$ci$p((?s:.*?))$pe/m;
        my $inc = $flags =~ /i/;
        my $bound = $flags =~ /b/;
        my $mid = do { '' =~ /|$p/; $#+ } + 1; # the middle's group follows the start part's
        $text =~ s{$re}{
            $found++;
            my $m = substr($&, $-[$mid] - $-[0], $+[$mid] - $-[$mid]);
            my ($s, $e) = (substr($&, 0, $-[$mid] - $-[0]), substr($&, $+[$mid] - $-[0]));
            my $tx = expand($t, [], {});
            $bound ? ($inc ? $tx . $m . expand($te, [], {}) : $tx . expand($te, [], {}))
                   : ($inc ? $s . $tx . $e : $tx)
        }ge;
    } else {
        my $re = qr/$ci$p/m;
        $text =~ s{$re}{
            no strict 'refs';
            my @g = ($&, map { ${$_} } 1 .. $#+);
            my %n = %+;
            $found++;
            expand($t, \@g, \%n)
        }ge;
    }
}
binmode STDOUT;
print "$found\n$text";
)PERL";
    // Text and rows travel as files, because arbitrary bytes would not survive as command line
    // arguments. The folder goes away when the function returns, after Perl has ended.
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) { test::WriteFile(dir.filePath(name), bytes); };
    write(QStringLiteral("text"), text);
    // Rows are numbered from 0 here, as in the script's loop, but from 1 in the table. Five files
    // are written for each row even if a part is empty, because the script opens all five and dies
    // where one is missing.
    for (int k = 0; k < rows.size(); ++k) {
        const RegexRow& r = rows[k];
        QByteArray letters;
        if (r.flags & CaseSensitive)
            letters += 'c';
        if (r.flags & WholeWords)
            letters += 'w';
        if (r.flags & IncludeSource)
            letters += 'i';
        if (r.flags & Split)
            letters += 's';
        if (r.flags & Bound)
            letters += 'b';
        write(QStringLiteral("%1.source").arg(k), r.source);
        write(QStringLiteral("%1.target").arg(k), r.target);
        write(QStringLiteral("%1.flags").arg(k), letters);
        write(QStringLiteral("%1.end").arg(k), r.sourceEnd);
        write(QStringLiteral("%1.targetend").arg(k), r.targetEnd);
    }
    QProcess perl;
    // The arguments after the script arrive as $dir, $count and $wc, in this order.
    perl.start(QStringLiteral("perl"), {QStringLiteral("-e"), QString::fromLatin1(script), dir.path(),
                                        QString::number(rows.size()), QString::fromLatin1(WordClass())});
    if (!perl.waitForFinished(60000) || perl.exitCode() != 0) {
        qWarning() << "perl failed:" << perl.readAllStandardError();
        // A count of -1 cannot come from a real run, which counts up from 0, so likePerl() can
        // tell a failed run from a text without matches.
        return {QByteArray("(perl failed)"), -1};
    }
    const QByteArray out = perl.readAllStandardOutput();
    // Only the first LF separates the count from the text, and the text may hold more of them:
    // "2\na\nb" gives the count 2 and the text "a\nb".
    const qsizetype line = out.indexOf('\n');
    return {out.mid(line + 1), out.left(line).toInt()};
}

// A table of expression rows applied by the engine with a scripted host.
struct Fixture {
    TReplTable table;
    TMatchOptions options;
    TMatchState state;
    RunFlags flags;
    ScriptedHost host;
    // Declared last because members are initialised in order of declaration and this one is built
    // from the five above. It has to see changes made to them afterwards: the constructor body
    // fills the table, and promptShowsTheMatch() sets options.prompt later still.
    TRowApplier applier{table, options, state, flags, host};

    explicit Fixture(const QList<RegexRow>& rows)
    {
        // Without this the sources would not be taken as expressions.
        options.regex = true;
        table.ClearTable();
        for (int k = 0; k < rows.size(); ++k) {
            const RegexRow& r = rows[k];
            // Table rows count from 1, so list index k is row k + 1; the row numbers in error
            // messages follow the same count.
            table.SetSource(k + 1, r.source);
            table.SetTarget(k + 1, r.target);
            table.SetSourceEnd(k + 1, r.sourceEnd);
            table.SetTargetEnd(k + 1, r.targetEnd);
            TCellProps& row = table.Row(k + 1);
            row.CaseSensitive = r.flags & CaseSensitive;
            row.WholeWords = r.flags & WholeWords;
            row.IncludeSource = r.flags & IncludeSource;
            row.Split = r.flags & Split;
            row.Bound = r.flags & Bound;
        }
        // Begins the file whose fileFound and fileReplaced the tests read after applying the rows.
        state.BeginFile(QStringLiteral("/data/file.txt"));
    }
};

} // namespace

// Lets a list of rows be a column of test data for addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QList<RegexRow>)

class TestRegexRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs initTestCase() first and skips the other tests if it fails, so a missing
        // Perl shows as one clear failure.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("perl")).isEmpty(), "perl is needed");
    }

    // Each case is checked against Perl on the same bytes: the text and the
    // number of matches.
    void likePerl_data()
    {
        QTest::addColumn<QList<RegexRow>>("rows");
        QTest::addColumn<QByteArray>("text");

        auto row = [](QByteArray source, QByteArray target, int flags = 0) {
            return QList<RegexRow>{{source, target, flags, {}, {}}};
        };
        // Adds Split itself, so callers pass only the further flags. The order here is start, end,
        // then the two targets, unlike the order of the RegexRow members.
        auto split = [](QByteArray source, QByteArray end, QByteArray target, QByteArray targetEnd, int flags) {
            return QList<RegexRow>{{source, target, flags | Split, end, targetEnd}};
        };
        // Groups and targets.
        QTest::newRow("numbered groups") << row(R"((\w+)@(\w+)\.com)", "$2 at $1") << QByteArray("joe@example.com, ann@test.com.");
        QTest::newRow("named groups") << row(R"((?<year>\d{4})-(?<m>\d\d))", "${m}/${year}") << QByteArray("1999-12 and 2024-02");
        // Each digit is a match, so "a1" becomes "a[110]$ $x $": $0 and ${1} both give 1, the
        // braces keep the following 0 out of the group number, $$ gives one dollar, and $x and the
        // last $ name no group and stay.
        QTest::newRow("whole match, braces, dollars") << row(R"((\d))", "[$0${1}0]$$ $x $") << QByteArray("a1 b22");
        // A group that took no part expands to nothing: the result is "[a|][|b]c".
        QTest::newRow("group that took no part") << row("(a)|(b)", "[$1|$2]") << QByteArray("abc");
        QTest::newRow("back reference") << row(R"((\w)\1)", "$1") << QByteArray("aabbcdd");
        // The first alternative that fits wins, not the longest, so "category" becomes
        // "<cat>egory".
        QTest::newRow("alternation leftmost first") << row("cat|category|dog", "<$0>") << QByteArray("category cat dogs");
        QTest::newRow("lazy") << row("<.+?>", "") << QByteArray("<a><b>c<d");
        // Lines: LF ends a line, a CR before it is a byte like any.
        QTest::newRow("anchors with CR LF and LF") << row(R"(^(\w+)$)", "<$1>") << QByteArray("one\r\ntwo\nthree\r\nfour");
        // $ holds before each LF and at the very end, so the last CR goes too although no LF
        // follows it.
        QTest::newRow("CR before LF removed") << row("\\r$", "") << QByteArray("a\r\nb\r\nc\r");
        // Four matches: the empty line has a start, but there is none after the final LF, where
        // the text ends.
        QTest::newRow("line starts") << row("^", "> ") << QByteArray("a\nb\n\nc\n");
        QTest::newRow("dot stops at LF") << row("a.b", "X") << QByteArray("a\nb a-b a\rb");
        QTest::newRow("to the end of the line") << row("#.*", "") << QByteArray("x # c\ny\n#z\r\n");
        // Three matches, unlike the line starts above: before each LF and once more at the end of
        // the text, giving "a;\nb;\n;".
        QTest::newRow("line ends") << row("$", ";") << QByteArray("a\nb\n");
        // Case: ASCII letters fold, other bytes are themselves.
        QTest::newRow("caseless folds ASCII only") << row("caf\xe9", "X") << QByteArray("CAF\xe9 caf\xc9 Caf\xe9");
        QTest::newRow("case-sensitive") << row("Cat", "X", CaseSensitive) << QByteArray("Cat cat CAT");
        QTest::newRow("caseless class") << row("[a-c]+", "X") << QByteArray("ABC abc \xc1\xe1");
        QTest::newRow("word class is ASCII") << row(R"(\w+)", "w") << QByteArray("ab\xe9\xc9 c_1");
        QTest::newRow("high bytes") << row(R"([\x80-\xff]+)", "?") << QByteArray("a\x80\xff b\xa0");
        // Whole words with the program's word bytes: hyphen and apostrophe
        // are word bytes, the full stop is not.
        QTest::newRow("whole words") << row(R"(\w+ing)", "V", WholeWords) << QByteArray("sing singing string-ing king_ing, bring.");
        // The full stop is not a word byte, so an edge holds after it even when a letter follows:
        // "x.a" becomes "Ya". In "ax." the edge before the x fails.
        QTest::newRow("whole words, separator at the edge") << row(R"(x\.)", "Y", WholeWords) << QByteArray("x. ax. x.a");
        // In "abc" the alternative ab fits first but has a word byte on both sides of its end, so
        // matching must go back and take abc. The result is "Z Z abcd".
        QTest::newRow("whole words, alternative taken") << row("ab|abc", "Z", WholeWords) << QByteArray("abc ab abcd");
        // \b goes by \w, where the apostrophe is no word character, so the cat in "cat's" matches
        // here though it would not as a whole word.
        QTest::newRow("word boundary") << row(R"(\bcat\b)", "X") << QByteArray("cat concat cat's");
        // Empty matches follow Perl's global replacement.
        QTest::newRow("empty and non-empty") << row("b*", "-") << QByteArray("abc");
        QTest::newRow("empty only") << row("x*", "-") << QByteArray("a\nb");
        // Seven matches: an empty one at each of the four positions and, since an empty match may
        // not repeat at the same place, each a by itself in between.
        QTest::newRow("lazy empty first") << row("a*?", "-") << QByteArray("aaa");
        // The result is "-a---": empty before a, empty before b, then b itself because a second
        // empty match there is not allowed, and empty at the end.
        QTest::newRow("empty then alternative") << row("x*|b", "-") << QByteArray("ab");
        QTest::newRow("lookahead") << row("(?=b)", "^") << QByteArray("abab");
        // The lookbehind sees the text as it was, not the b just put in, so the result is "abbb"
        // and not "abab".
        QTest::newRow("lookbehind sees the original") << row("(?<=a)a", "b") << QByteArray("aaaa");
        QTest::newRow("empty text") << row("^", "x") << QByteArray();
        // Split rows: from a start match to the nearest end match after it.
        QTest::newRow("split") << split("<b>", "</b>", "X", {}, 0) << QByteArray("a<b>hi</b>c<b>x</b>");
        QTest::newRow("split expressions") << split(R"(<(b|i)>)", R"(</\w>)", "X", {}, 0) << QByteArray("a<b>hi</i>c<i></b>");
        QTest::newRow("split include source") << split(R"(<\w>)", R"(</\w>)", "X", {}, IncludeSource) << QByteArray("a<b>hi</b>c");
        // The nearest end is taken from the first start, so the inner <b> belongs to the middle.
        // Bound replaces both delimiters and IncludeSource keeps the middle: "[x<b>y] [z]".
        QTest::newRow("split nearest end") << split(R"(<\w>)", R"(</\w>)", "[", "]", Bound | IncludeSource) << QByteArray("<b>x<b>y</b> <i>z</i>");
        // Without IncludeSource the middle goes as well, so the result is "gf() hf()".
        QTest::newRow("bound") << split(R"(\()", R"(\))", "f(", ")", Bound) << QByteArray("g(x) h()");
        // The first begin has a CR before its LF, so $ does not hold after it and the match starts
        // at the second one: "begin\r\nx\nB\nz".
        QTest::newRow("split across lines") << split("^begin$", "^end$", "B", {}, 0) << QByteArray("begin\r\nx\nbegin\ny\nend\nz");
        // Both parts need their own edges: "rebe" gives no start and "inx" no end, so only the
        // first two pairs are replaced.
        QTest::newRow("split whole words") << split("be", "in", "X", {}, WholeWords) << QByteArray("be in, be x in, rebe in, be inx");
        QTest::newRow("split end never follows") << split("<b>", "</b>", "X", {}, 0) << QByteArray("</b> <b>a <b>b");
        // Expressions tried only where a match can begin: after their
        // opening literals (folded), or before a line end.
        QTest::newRow("opening literal, tries that fail") << row("abab(c|d)", "X") << QByteArray("abababc ababd abab ABABC");
        // The search goes on after the end of a match, not one byte further, so seven bytes give
        // "bba".
        QTest::newRow("opening literal, overlapping") << row("aaa", "b") << QByteArray("aaaaaaa");
        QTest::newRow("opening literal, case") << row("Kane ([0-9]+)", "K$1", CaseSensitive) << QByteArray("kane 1 Kane 2 KANE 3 Kane");
        QTest::newRow("opening literal at line starts") << row("^trisu", "T") << QByteArray("trisu\ntrisu trisu\r\ntrisu");
        QTest::newRow("opening literal, whole words") << row(R"(kane \d+)", "K", WholeWords) << QByteArray("kane 12 jukane 3 kane 4x kane 5");
        QTest::newRow("opening literal, lookbehind after it") << row("abc(?<=c)d", "X") << QByteArray("abcd abce abcd");
        QTest::newRow("openings through a group") << row("tri(ju|su)ka?", "T$1") << QByteArray("trijuka trisu trika trijuk TRISUKA tri");
        QTest::newRow("alternatives' openings") << row("corcor|lanlan", "CC") << QByteArray("corcorcor LanLanlan lancor corco");
        // (?i) lasts to the end of the enclosing group, later alternatives included: XYZ matches,
        // while ABCdef does not because its abc comes before the switch.
        QTest::newRow("caseless from inside an alternative") << row("abc(?i)def|xyz", "X", CaseSensitive)
                                                             << QByteArray("abcDEF ABCdef XYZ xyz");
        // Two matches, the first line and the last. The line with 54321 fails because a CR stands
        // between the digits and the LF.
        QTest::newRow("fixed width to a line end") << row(R"( ([0-9]{5})$)", " <$1>")
                                                   << QByteArray("a 12345\nb 123456\r\nc 54321\r\nd 1234\n 11111");
        QTest::newRow("fixed width, assertions") << row(R"(\bab\d\z)", "Z") << QByteArray("ab1\nxab2\nab3");
        // The lines that are empty or hold only b are shorter than the three bytes of a match, so
        // looking back from their ends by that width would reach into the line before.
        QTest::newRow("fixed width, short lines") << row(R"([a-z](?:x|y)\d$)", "-") << QByteArray("\nax1\nb\ncy2\r\nzz3");
        // Rows one after another, each over the result of the one before.
        QTest::newRow("chained rows") << QList<RegexRow>{{R"(a(\d))", "b$1"}, {R"(b(\d))", "c${1}c"}, {"x+", "y"}}
                                      << QByteArray("a1 b2 xx a3");
        // The second row also changes what the first one made: "cat dog" becomes "dog dog" and
        // then "cat cat", with 1 + 2 = 3 matches counted.
        QTest::newRow("a row undoes another") << QList<RegexRow>{{"cat", "dog"}, {"dog", "cat"}} << QByteArray("cat dog");
    }
    void likePerl()
    {
        QFETCH(QList<RegexRow>, rows);
        QFETCH(QByteArray, text);
        const QPair<QByteArray, int> expected = Perl(rows, text);
        QVERIFY(expected.second >= 0);
        // With the literals' scan and without it.
        for (const bool prefilter : {true, false}) {
            // A new fixture for each pass, so that the counts start afresh and nothing compiled
            // for one pass serves the other.
            Fixture f(rows);
            f.applier.SetPrefilterEnabled(prefilter);
            QCOMPARE(f.applier.ApplyAllRows(text), expected.first);
            QCOMPARE(f.state.fileFound, qint64(expected.second));
            // Nothing prompts here, so each match found is also replaced.
            QCOMPARE(f.state.fileReplaced, qint64(expected.second));
        }
    }

    // Invalid rows refuse the table: the row, the part, the library's message
    // and where in the expression it stopped. Perl refuses them too.
    void invalidRows_data()
    {
        QTest::addColumn<QList<RegexRow>>("rows");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("perlRefuses");

        QTest::newRow("missing parenthesis") << QList<RegexRow>{{"ok", "x"}, {"a(b", "x"}}
                                             << QStringLiteral("row 2: missing closing parenthesis at offset 3") << true;
        QTest::newRow("nothing to repeat") << QList<RegexRow>{{"*a", "x"}}
                                           << QStringLiteral("row 1: quantifier does not follow a repeatable item at offset 0") << true;
        QTest::newRow("range out of order") << QList<RegexRow>{{"[z-a]", "x"}}
                                            << QStringLiteral("row 1: range out of order in character class at offset 3") << true;
        QTest::newRow("end part") << QList<RegexRow>{{"<b>", "x", Split, "(?<", {}}}
                                  << QStringLiteral("row 1, end part: subpattern name expected at offset 3") << true;
        // Perl is given only the expression, which is valid by itself; the fault lies between
        // target and expression, so the last column is false.
        QTest::newRow("target names a missing group") << QList<RegexRow>{{"(a)", "$2"}}
                                                      << QStringLiteral("row 1: the target refers to $2, which the expression does not have")
                                                      << false;
        QTest::newRow("target names a missing name") << QList<RegexRow>{{"(?<x>a)", "${y}"}}
                                                     << QStringLiteral("row 1: the target refers to ${y}, which the expression does not have")
                                                     << false;
    }
    void invalidRows()
    {
        QFETCH(QList<RegexRow>, rows);
        QFETCH(QString, error);
        QFETCH(bool, perlRefuses);
        Fixture f(rows);
        TRegexRows compiled;
        const std::optional<TRegexRowError> found = compiled.Compile(f.table, f.options);
        QVERIFY(found);
        QCOMPARE(found->Text(), error);
        if (perlRefuses) {
            // The reported row counts from 1, the list from 0.
            const RegexRow& bad = rows[found->row - 1];
            QProcess perl;
            // The expression is passed as an argument and compiled when the script runs, so it
            // needs no quoting; one that Perl refuses ends it with a non-zero exit code.
            perl.start(QStringLiteral("perl"), {QStringLiteral("-e"), QStringLiteral("qr/$ARGV[0]/ or 1"),
                                                QString::fromLatin1(found->endPart ? bad.sourceEnd : bad.source)});
            QVERIFY(perl.waitForFinished(60000));
            QVERIFY(perl.exitCode() != 0);
        }
        // Applying such a table is refused as a whole: nothing is changed.
        QVERIFY_THROWS_EXCEPTION(std::exception, f.applier.ApplyAllRows("ok a(b *a"));
    }

    // Prompting asks per match with the matched text and its expansion.
    void promptShowsTheMatch()
    {
        Fixture f({{R"((\d+)px)", "${1}pt", 0}});
        f.options.prompt = true;
        // One answer for each question, in the order of the matches: 12px stays and 7px becomes
        // 7pt.
        f.host.confirmAnswers << crNo << crYes;
        QCOMPARE(f.applier.ApplyAllRows("a 12px b 7px c"), QByteArray("a 12px b 7pt c"));
        // Checked before the entries are indexed, as a failed comparison leaves the test at once.
        QCOMPARE(f.host.confirmations.size(), 2);
        QCOMPARE(f.host.confirmations[0].occurrence, QByteArray("12px"));
        QCOMPARE(f.host.confirmations[0].replacement, QByteArray("12pt"));
        // The text before reaches back to the end of the last match, as for literal rows.
        QCOMPARE(f.host.confirmations[1].fromBefore, QByteArray(" b "));
        QCOMPARE(f.host.confirmations[1].occurrence, QByteArray("7px"));
        QCOMPARE(f.host.confirmations[1].fromAfter, QByteArray(" c"));
        // A refused match still counts as found, but not as replaced.
        QCOMPARE(f.state.fileFound, qint64(2));
        QCOMPARE(f.state.fileReplaced, qint64(1));
    }

    // The literal is one unbroken run of bytes that any match must contain, the longest if there
    // are several. An empty result means that none is known, as with alternatives at the top
    // level.
    void requiredLiteral_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("plain") << QByteArray("colour") << QByteArray("colour");
        // The u may be missing, so the run ends before it; "colo" is longer than the r that
        // remains.
        QTest::newRow("optional byte") << QByteArray("colou?r") << QByteArray("colo");
        QTest::newRow("longest run") << QByteArray(R"(\d+ apples? and pears)") << QByteArray(" and pears");
        QTest::newRow("escapes") << QByteArray(R"(a\.b\x41\n)") << QByteArray("a.bA\n");
        QTest::newRow("anchors take no bytes") << QByteArray(R"(^foo\b$)") << QByteArray("foo");
        // The runs on either side of the group are equally long, and the first is kept.
        QTest::newRow("group breaks the run") << QByteArray("ab(c|d)ef") << QByteArray("ab");
        // A ] right after the opening bracket belongs to the class, which therefore ends at the
        // second one and leaves "yz" as the longer run.
        QTest::newRow("class") << QByteArray("x[]a]yz") << QByteArray("yz");
        // b is there at least once and may be counted, but more of them can follow, so the run
        // ends with it; c may be missing altogether.
        QTest::newRow("repeated") << QByteArray("ab+c{0,2}d") << QByteArray("ab");
        QTest::newRow("brace not a repeat") << QByteArray("a{x}") << QByteArray("a{x}");
        QTest::newRow("top-level alternation") << QByteArray("cat|dog") << QByteArray();
        QTest::newRow("extended mode") << QByteArray("(?x) a b c") << QByteArray();
        QTest::newRow("quoted") << QByteArray(R"(ab\Q.*\E)") << QByteArray("ab");
    }
    void requiredLiteral()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, literal);
        QCOMPARE(RequiredLiteral(pattern), literal);
    }

    // Where matches can begin: the literals that open the alternatives
    // (joined by |), or the width of matches that end at a line end.
    void matchStarts_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("literals");
        QTest::addColumn<int>("lineEndWidth");
        QTest::newRow("opening literal") << QByteArray("kane ([0-9]+)") << QByteArray("kane ") << 0;
        QTest::newRow("after a line start") << QByteArray(R"(^\btrisu\.)") << QByteArray("trisu.") << 0;
        QTest::newRow("up to an optional byte") << QByteArray("colou?r") << QByteArray("colo") << 0;
        // c is certain once, but a further c may come before the d, so the literal stops there.
        QTest::newRow("a repeated byte once") << QByteArray("abc+d") << QByteArray("abc") << 0;
        QTest::newRow("alternatives") << QByteArray("corcor|lanlan") << QByteArray("corcor|lanlan") << 0;
        QTest::newRow("a group after a short opening") << QByteArray("tri(ju|su)ka?") << QByteArray("trijuk|trisuk") << 0;
        // The combinations are listed with the first group changing fastest, and the comparison
        // depends on that order.
        QTest::newRow("groups one after another") << QByteArray("ab(c|d)(?:e|f)") << QByteArray("abce|abde|abcf|abdf") << 0;
        QTest::newRow("a group after a long opening") << QByteArray("palan(fu|ro)de") << QByteArray("palan") << 0;
        QTest::newRow("a group of more than literals") << QByteArray("kan(a|b+)") << QByteArray("kan") << 0;
        // One alternative without a usable literal empties the whole list: looking only for
        // "corcor" would miss the matches that begin with "la".
        QTest::newRow("an alternative too short") << QByteArray("corcor|la") << QByteArray() << 0;
        QTest::newRow("too many alternatives") << QByteArray("aaa|bbb|ccc|ddd|eee") << QByteArray() << 0;
        // One space and five digits make 6 bytes, the distance from a line end back to the start
        // of a match.
        QTest::newRow("fixed width") << QByteArray(R"( ([0-9]{5})$)") << QByteArray() << 6;
        // The first group takes 2 bytes in either alternative and the second 1 byte twice, so the
        // width is 4.
        QTest::newRow("fixed width, groups") << QByteArray(R"((ab|cd)(?:\d|[x-z]){2}\z)") << QByteArray() << 4;
        // The alternatives take 1 or 2 bytes, so no single distance from the line end would find
        // both; 0 stands for no fixed width.
        QTest::newRow("width varies") << QByteArray("(a|bc)$") << QByteArray() << 0;
        QTest::newRow("repeat") << QByteArray("x.*$") << QByteArray() << 0;
        QTest::newRow("lookbehind") << QByteArray("(?<=a)bc$") << QByteArray() << 0;
        QTest::newRow("line end not last") << QByteArray("ab$c") << QByteArray() << 0;
        QTest::newRow("start of the search") << QByteArray(R"(\Gabc)") << QByteArray() << 0;
        QTest::newRow("start reset") << QByteArray(R"(abc\Kd)") << QByteArray() << 0;
        QTest::newRow("verb") << QByteArray("abc(*SKIP)d") << QByteArray() << 0;
        QTest::newRow("extended mode") << QByteArray("(?x)abc def") << QByteArray() << 0;
    }
    void matchStarts()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, literals);
        QFETCH(int, lineEndWidth);
        const TRegexStarts starts = MatchStarts(pattern);
        // An empty list joins to an empty array, which is how the cases without literals are
        // written in the data.
        QCOMPARE(starts.literals.join('|'), literals);
        QCOMPARE(starts.lineEndWidth, qsizetype(lineEndWidth));
    }
};

// Makes a main() with a QCoreApplication, so the tests need no display. The .moc include after it
// is required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestRegexRows)
#include "tst_regexrows.moc"
