#include "ScriptedHost.h"

#include "engine/ReplTable.h"
#include "engine/RowApplier.h"
#include "engine/TextChanges.h"
#include "engine/TextLines.h"
#include "system/RunFlags.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

Q_DECLARE_METATYPE(tess::TTextChanges)

namespace {

QByteArray Listing(const TTextChanges& changes)
{
    QByteArray out;
    for (const TTextChange& c : changes)
        out += QByteArray::number(c.oldStart) + "-" + QByteArray::number(c.oldEnd) + ">"
               + QByteArray::number(c.newStart) + "-" + QByteArray::number(c.newEnd) + " ";
    return out.trimmed();
}

TTextChanges Parse(const QByteArray& listing)
{
    TTextChanges changes;
    for (const QByteArray& item : listing.split(' ')) {
        if (item.isEmpty())
            continue;
        const QList<QByteArray> sides = item.split('>');
        const QList<QByteArray> old = sides[0].split('-');
        const QList<QByteArray> now = sides[1].split('-');
        changes.push_back({old[0].toLongLong(), old[1].toLongLong(), now[0].toLongLong(), now[1].toLongLong()});
    }
    return changes;
}

// Why changes do not lead from text to result, or an empty text: they must
// be ascending and apart, and every byte outside them the same on both
// sides, at places that agree with what the changes before it added.
QByteArray Mismatch(const QByteArray& text, const QByteArray& result, const TTextChanges& changes)
{
    qsizetype oldAt = 0;
    qsizetype newAt = 0;
    for (const TTextChange& c : changes) {
        if (c.oldStart < oldAt || c.newStart < newAt || c.oldEnd < c.oldStart || c.newEnd < c.newStart)
            return "not ascending at " + Listing({c});
        if (c.oldStart - oldAt != c.newStart - newAt)
            return "a gap of two sizes before " + Listing({c});
        if (c.oldEnd > text.size() || c.newEnd > result.size())
            return "beyond the end: " + Listing({c});
        if (text.mid(oldAt, c.oldStart - oldAt) != result.mid(newAt, c.newStart - newAt))
            return "bytes differ before " + Listing({c});
        oldAt = c.oldEnd;
        newAt = c.newEnd;
    }
    if (text.mid(oldAt) != result.mid(newAt))
        return "bytes differ after the last change";
    return {};
}

// A table, its options and the state of one file, with its changes noted.
struct Fixture {
    TReplTable table;
    TMatchOptions options;
    TMatchState state;
    RunFlags flags;
    ScriptedHost host;
    TRowApplier applier{table, options, state, flags, host};
    TTextChanges changes;
    std::vector<QByteArrayView> inserted; // when counted
    int rows = 0;

    Fixture()
    {
        table.ClearTable();
        state.BeginFile(QStringLiteral("/data/file.txt"));
        applier.SetChangeRecord(&changes, &inserted);
    }
    TCellProps& AddRow(const QByteArray& source, const QByteArray& target)
    {
        ++rows;
        table.SetSource(rows, source);
        table.SetTarget(rows, target);
        return table.Row(rows);
    }
};

// clang-format off
enum class Way { RowByRow, OnePassTried, Regex, Streamed };
// clang-format on

} // namespace

class TestTextChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Composing by hand-made cases: the positions of a third text.
    void compose_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QByteArray>("edits");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none before") << QByteArray() << QByteArray("1-2>1-4") << QByteArray("1-2>1-4");
        QTest::newRow("apart, shifted") << QByteArray("0-2>0-5") << QByteArray("7-8>7-7")
                                        << QByteArray("0-2>0-5 4-5>7-7");
        QTest::newRow("edit inside a change") << QByteArray("2-3>2-6") << QByteArray("3-4>3-5")
                                              << QByteArray("2-3>2-7");
        QTest::newRow("edit over two changes") << QByteArray("1-2>1-3 5-6>6-7") << QByteArray("2-7>2-3")
                                               << QByteArray("1-6>1-3");
        QTest::newRow("edit beside a change stays apart") << QByteArray("1-2>1-3") << QByteArray("3-4>3-3")
                                                          << QByteArray("1-2>1-3 2-3>3-3");
        QTest::newRow("insertion at a deletion joins it") << QByteArray("2-4>2-2") << QByteArray("2-2>2-3")
                                                          << QByteArray("2-4>2-3");
        QTest::newRow("empty edits at one place join") << QByteArray() << QByteArray("2-2>2-3 2-4>3-3")
                                                       << QByteArray("2-4>2-3");
    }

    void compose()
    {
        QFETCH(QByteArray, changes);
        QFETCH(QByteArray, edits);
        QFETCH(QByteArray, expected);
        TTextChanges composed = Parse(changes);
        TTextChanges room;
        ComposeChanges(composed, Parse(edits), room);
        QCOMPARE(Listing(composed), expected);
    }

    // Texts edited at random through up to a hundred steps, some of which
    // change nothing: composed in pairs, the changes lead from the first
    // text to the last, and one composer serves text after text.
    void composerOverManySteps()
    {
        QRandomGenerator rng(77);
        auto random = [&](int min, int max) {
            QByteArray bytes;
            for (int i = min + rng.bounded(max - min + 1); i > 0; --i)
                bytes.append("ab\n"[rng.bounded(3)]);
            return bytes;
        };
        TChangeComposer composer;
        TTextChanges changes;
        for (int round = 0; round < 400; ++round) {
            const QByteArray first = random(0, 60);
            QByteArray text = first;
            qsizetype edited = 0;
            const int steps = 1 + rng.bounded(round % 4 ? 12 : 100);
            for (int step = 0; step < steps; ++step) {
                TTextChanges edits;
                QByteArray next;
                const int often = 1 + rng.bounded(8); // one place in `often` is edited
                for (qsizetype at = 0; at <= text.size();) {
                    const qsizetype taken = qMin<qsizetype>(rng.bounded(3), text.size() - at);
                    // (Long texts shrink, lest a hundred steps grow them without end.)
                    const QByteArray put = random(0, int(taken) + (text.size() < 100));
                    if (rng.bounded(often) == 0 && (taken > 0 || !put.isEmpty())) {
                        edits.push_back({at, at + taken, next.size(), next.size() + put.size()});
                        next += put;
                        at += taken;
                        if (taken > 0)
                            continue; // the next edit may touch this one
                    }
                    if (at < text.size())
                        next += text[at];
                    ++at;
                }
                composer.Add(edits);
                edited += qsizetype(edits.size());
                text = next;
            }
            composer.Take(changes);
            const QByteArray why = Mismatch(first, text, changes);
            if (!why.isEmpty())
                QFAIL(qPrintable("round " + QString::number(round) + ": " + why + " (" + Listing(changes) + ")"));
            QCOMPARE(changes.empty(), edited == 0);
            QVERIFY(qsizetype(changes.size()) <= edited);
        }
    }

    // Rows whose targets later rows replace in, split rows, rows that keep
    // their middle: the changes of the original text.
    void knownTables_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("changes");
        QTest::newRow("chained") << QByteArray("ab ab c") << QByteArray("xzz xzz c") << QByteArray("0-2>0-3 3-5>4-7");
        QTest::newRow("later row across two targets") << QByteArray("abab") << QByteArray("xq") << QByteArray("0-4>0-2");
        QTest::newRow("bound row keeps its middle") << QByteArray("[one] [t]")
                                                   << QByteArray("<<one>> <<t>>")
                                                   << QByteArray("0-1>0-2 4-5>5-7 6-7>8-10 8-9>11-13");
    }

    void knownTables()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, changes);
        Fixture f;
        f.AddRow("ab", "xy");
        f.AddRow("y", "zz");
        f.AddRow("zzxzz", "q");
        TCellProps& bound = f.AddRow("[", "<<");
        bound.Split = bound.Bound = bound.IncludeSource = true;
        bound.SourceEnd = "]";
        bound.TargetEnd = ">>";
        QCOMPARE(f.applier.ApplyAllRows(text), expected);
        QCOMPARE(Listing(f.changes), changes);
    }

    // Random tables over small alphabets, where rows make and break each
    // other's sources and replace inside each other's targets; each way
    // the rows can go, and with some replacements refused. Counted, as a
    // preview counts, the changes come with the bytes each put in.
    void randomTables_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("splitRows");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("counted");
        QTest::newRow("row by row") << int(Way::RowByRow) << true << false << false;
        QTest::newRow("row by row, answers") << int(Way::RowByRow) << true << true << false;
        QTest::newRow("one pass tried, split rows") << int(Way::OnePassTried) << true << false << false;
        QTest::newRow("one pass tried") << int(Way::OnePassTried) << false << false << false;
        QTest::newRow("counted, as a preview") << int(Way::RowByRow) << true << false << true;
        QTest::newRow("counted, one pass tried") << int(Way::OnePassTried) << false << false << true;
        // The result to compare with made piece by piece, as a large text's.
        QTest::newRow("against pieces") << int(Way::Streamed) << false << false << false;
        QTest::newRow("expressions") << int(Way::Regex) << true << false << false;
        QTest::newRow("expressions, answers") << int(Way::Regex) << false << true << false;
        QTest::newRow("expressions, counted") << int(Way::Regex) << true << false << true;
    }

    void randomTables()
    {
        QFETCH(int, way);
        QFETCH(bool, splitRows);
        QFETCH(bool, prompt);
        QFETCH(bool, counted);
        QRandomGenerator rng(2024 + way + 10 * counted);
        auto random = [&](const QByteArray& alphabet, int min, int max) {
            QByteArray bytes;
            for (int i = min + rng.bounded(max - min + 1); i > 0; --i)
                bytes.append(alphabet[rng.bounded(int(alphabet.size()))]);
            return bytes;
        };
        const QByteArray alphabet("abAB -\n");
        const QByteArrayList expressions{"a*", "b?", "a|b", "^a", "b$", "(a)(b)", "\\n", "[ab]+", "A"};
        int replacedFiles = 0;
        for (int round = 0; round < 500; ++round) {
            Fixture f;     // the changes noted
            Fixture plain; // the same rows without, for the result
            for (Fixture* x : {&f, &plain}) {
                if (way != int(Way::OnePassTried))
                    x->applier.SetPrefilterEnabled(false);
                if (way == int(Way::Streamed))
                    x->applier.SetStreaming(0, 7);
                x->options.regex = way == int(Way::Regex);
                x->options.includeSource = round % 2;
                if (prompt) {
                    x->options.prompt = true;
                    x->host.defaultConfirmAnswer = crYes;
                }
            }
            const int rows = 1 + rng.bounded(round % 3 ? 6 : 20);
            for (int r = 0; r < rows; ++r) {
                const QByteArray source = way == int(Way::Regex) ? expressions[rng.bounded(int(expressions.size()))]
                                                                 : random(alphabet, 1, 3);
                QByteArray target = random(alphabet, 0, 3);
                if (way == int(Way::Regex) && rng.bounded(3) == 0)
                    target += "$0";
                const int flags = rng.bounded(32) & (splitRows ? 31 : 3);
                for (Fixture* x : {&f, &plain}) {
                    TCellProps& row = x->AddRow(source, target);
                    row.CaseSensitive = flags & 1;
                    row.WholeWords = way != int(Way::Regex) && (flags & 2);
                    row.Split = flags & 4;
                    row.Bound = (flags & 12) == 12;
                    row.SourceEnd = way == int(Way::Regex) ? "b+" : "b";
                    row.TargetEnd = "X";
                }
            }
            if (prompt) {
                // The same answers for both: yes and no in turn.
                for (int i = 0; i < 200; ++i) {
                    f.host.confirmAnswers.enqueue(i % 3 ? crYes : crNo);
                    plain.host.confirmAnswers.enqueue(i % 3 ? crYes : crNo);
                }
            }
            const QByteArray text = random(alphabet, 0, round % 3 ? 40 : 300);
            const QByteArray result = plain.applier.ApplyAllRows(text);
            if (counted)
                QCOMPARE(f.applier.CountAllRows(text), result.size());
            else
                QCOMPARE(f.applier.ApplyAllRows(text), result);
            if (counted) {
                QCOMPARE(f.inserted.size(), f.changes.size());
                for (size_t i = 0; i < f.changes.size(); ++i) {
                    const TTextChange& c = f.changes[i];
                    QCOMPARE(f.inserted[i].toByteArray(), result.mid(c.newStart, c.newEnd - c.newStart));
                }
            }
            QCOMPARE(f.state.fileReplaced, plain.state.fileReplaced);
            const QByteArray why = Mismatch(text, result, f.changes);
            if (!why.isEmpty())
                QFAIL(qPrintable("round " + QString::number(round) + ": " + why + " (" + Listing(f.changes) + ")"));
            QCOMPARE(f.changes.empty(), f.state.fileReplaced == 0);
            QVERIFY(qsizetype(f.changes.size()) <= 2 * f.state.fileReplaced);
            replacedFiles += f.state.fileReplaced > 0;
        }
        QVERIFY(replacedFiles > 200);
    }

    // Line feeds counted many bytes at a time, from any place to any
    // place, with bytes that differ from a line feed in one bit only; and
    // in long stretches of nothing but line feeds, more than a byte counts.
    void lineFeedsCounted_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("short, mixed") << 300 << QByteArray("\n\x0b\x8a\x0a\x2a\x0e");
        QTest::newRow("long, mixed") << 20000 << QByteArray("\n\x0b\x8a\x0a\x2a\x0e");
        QTest::newRow("long, feeds only") << 20000 << QByteArray("\n");
    }

    void lineFeedsCounted()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, bytes);
        QRandomGenerator rng(5);
        QByteArray text;
        for (int i = 0; i < size; ++i)
            text += bytes[rng.bounded(int(bytes.size()))];
        for (int round = 0; round < 2000; ++round) {
            const qsizetype from = rng.bounded(int(text.size()));
            const qsizetype to = from + rng.bounded(int(text.size() - from) + 1);
            QCOMPARE(CountLineFeeds(text, from, to), QByteArrayView(text).sliced(from, to - from).count('\n'));
        }
    }

    // Nothing is noted without a record to note it in, and a record is
    // emptied for each text.
    void recordIsPerText()
    {
        Fixture f;
        f.AddRow("a", "b");
        f.applier.ApplyAllRows("xa");
        QCOMPARE(Listing(f.changes), QByteArray("1-2>1-2"));
        f.applier.ApplyAllRows("zzz");
        QVERIFY(f.changes.empty());
        f.applier.SetChangeRecord(nullptr);
        f.applier.ApplyAllRows("a");
        QVERIFY(f.changes.empty());
    }
};

QTEST_GUILESS_MAIN(TestTextChanges)
#include "tst_textchanges.moc"
