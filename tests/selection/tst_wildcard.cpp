/*
 * Checks the matching of names against wildcard masks and the splitting of mask lists, through
 * tables of rows. Each "_data" slot fills a table, and the slot of the same name then runs once
 * per row, so a new case needs just one more row. A mask object is built afresh for each row, and
 * no state is shared.
 */
#include "selection/WildcardMask.h"

#include <QtTest>

using namespace tess;

class TestWildcard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");

        // "*.*" is every name, with or without a dot.
        // clang-format off
        QTest::newRow("*.* dotted") << "*.*" << "main.c" << true;
        QTest::newRow("*.* no dot") << "*.*" << "Makefile" << true;
        QTest::newRow("*.* hidden") << "*.*" << ".profile" << true;
        QTest::newRow("* anything") << "*" << "a.b.c" << true;
        // Letter case does not count, beyond ASCII too.
        QTest::newRow("case ext") << "*.txt" << "README.TXT" << true;
        QTest::newRow("case mask") << "*.TXT" << "notes.txt" << true;
        // "é" matches "É" and the star takes "té".
        QTest::newRow("case accents") << "é*.txt" << "Été.TXT" << true;
        QTest::newRow("ext mismatch") << "*.txt" << "notes.txt.bak" << false;
        QTest::newRow("ext longer") << "*.txt" << "notes.txts" << false;
        // The dot of the mask is required; the letters of the extension are not enough.
        QTest::newRow("ext no dot") << "*.txt" << "txt" << false;
        // "?" is exactly one character.
        QTest::newRow("? one") << "a?c" << "abc" << true;
        QTest::newRow("? none") << "a?c" << "ac" << false;
        QTest::newRow("? two") << "a?c" << "abbc" << false;
        QTest::newRow("? dot") << "file?txt" << "file.txt" << true;
        // The first character lies outside the basic plane, so QString holds it as two units. "?"
        // must consume both or the dot no longer lines up.
        QTest::newRow("? astral") << "?.txt" << QString::fromUtf8("\xF0\x9F\x98\x80.txt") << true;
        // Stars take any run, the empty one included, and backtrack.
        QTest::newRow("star empty") << "a*b" << "ab" << true;
        QTest::newRow("star middle") << "a*b*c" << "aXXbYYbZc" << true;
        // With an empty star, "a" matches but "b" meets the second "a"; the star then grows to "a"
        // and the rest fits.
        QTest::newRow("star backtrack") << "*ab" << "aab" << true;
        QTest::newRow("star tail fail") << "*ab" << "abx" << false;
        QTest::newRow("double star") << "**.c" << "x.c" << true;
        // A trailing ".*" also stands for a missing extension.
        QTest::newRow("name.* bare") << "readme.*" << "README" << true;
        QTest::newRow("name.* ext") << "readme.*" << "readme.md" << true;
        // The extension may be missing, yet the name before it must still match in full.
        QTest::newRow("name.* other") << "readme.*" << "readmes" << false;
        QTest::newRow("a*.* bare") << "a*.*" << "abc" << true;
        QTest::newRow("a*.* other") << "a*.*" << "bc" << false;
        // No wildcard: one entry, letter case aside.
        QTest::newRow("plain same") << "Notes.txt" << "notes.TXT" << true;
        QTest::newRow("plain prefix") << "notes" << "notes.txt" << false;
        QTest::newRow("empty mask") << "" << "a" << false;
        // clang-format on
    }

    void matches()
    {
        QFETCH(QString, mask);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QCOMPARE(TWildcardMask(mask).Matches(name), expected);
    }

    // A catch-all needs a star for the name itself; the extension may be left out or be a star.
    // Doubled stars count as one.
    void matchesEverythingOnlyForCatchAlls_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("expected");
        QTest::newRow("*") << "*" << true;
        QTest::newRow("*.*") << "*.*" << true;
        QTest::newRow("**.*") << "**.*" << true;
        QTest::newRow("*.txt") << "*.txt" << false;
        QTest::newRow(".*") << ".*" << false;
        QTest::newRow("?") << "?" << false;
        // In line with the empty mask above, which does not match even a one-letter name.
        QTest::newRow("empty") << "" << false;
    }

    void matchesEverythingOnlyForCatchAlls()
    {
        QFETCH(QString, mask);
        QFETCH(bool, expected);
        QCOMPARE(TWildcardMask(mask).MatchesEverything(), expected);
    }

    void splitMasks_data()
    {
        QTest::addColumn<QString>("masks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << "*.txt" << QStringList{"*.txt"};
        // The semicolon at the end adds no empty item, and "*.txt" stays in the list although
        // "*.*" already covers it.
        QTest::newRow("filter walk") << "*.*;*.txt;" << QStringList{"*.*", "*.txt"};
        QTest::newRow("empty items") << ";;*.c;;*.h;" << QStringList{"*.c", "*.h"};
        // Blanks around an item are dropped.
        QTest::newRow("blanks") << " *.c ; *.h" << QStringList{"*.c", "*.h"};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void splitMasks()
    {
        QFETCH(QString, masks);
        QFETCH(QStringList, expected);
        // Compares the order as well: the items come out as they were written.
        QCOMPARE(SplitMasks(masks), expected);
    }
};

QTEST_GUILESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
