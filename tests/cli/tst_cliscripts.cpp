/*
 * Starts the command line program in a scratch folder and judges it by its exit code, its output
 * and the files it leaves behind. A case writes its input files and, where stored options matter,
 * a settings file, then calls Run and reads the files back. Where a slot has a twin ending in
 * _data, Qt Test calls the twin first to fill a table and then runs the slot once per row, handing
 * over the values through QFETCH. All cases share one folder, so they rely on init emptying it, or
 * settings and backups of one row would leak into the next.
 */
#include "CliRun.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess::test;

// The command line as scripts use it: arguments in order, every flag with
// its negation, rows without a container, and input refused rather than
// guessed at.
class TestCliScripts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Takes a name relative to the scratch folder and gives the full path, whether or not the file
    // exists.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The path as bytes in the file system's encoding, for comparing with the program's raw output
    // and for splicing into a settings file.
    QByteArray Native(const QString& name) const { return QFile::encodeName(Path(name)); }

    // The scratch folder is also where the program runs, so cases may pass relative names such as
    // w/f1 or docs/ and check the same file through Path. Without input, stdin carries nothing.
    CliResult Run(const QStringList& args, const QByteArray& input = {})
    {
        return RunTess32(m_dir.path(), args, input);
    }

    void StoreSettings(const QByteArray& ini)
    {
        // The stored-option cases depend on this being the place where the program looks for its
        // settings. A failing QVERIFY marks the test as failed but returns from this helper only;
        // the calling slot carries on.
        QVERIFY(WriteFile(Path(QStringLiteral("config/Orbelin Inc./Tessarin-32.conf")), ini));
    }

private Q_SLOTS:
    // Qt Test calls this before each slot and before each data row, not just once per slot.
    void init()
    {
        // This removes the folder itself too, so it has to be made again under the same path,
        // which m_dir goes on using.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Files and folders are worked on, and listed, in the order they are
    // named; a folder's own files in the tree's order.
    void pathsInTheOrderGiven_data()
    {
        // The column names and types must match the QFETCH lines of the slot, and each row must
        // stream its values in this column order.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("listed");
        // f1, f3, f2 is neither the sorted order nor the order in which the files are created, so
        // sorting the arguments would show.
        QTest::newRow("files") << QStringList{"w/f1", "w/f3", "w/f2"} << QStringList{"w/f1", "w/f3", "w/f2"};
        QTest::newRow("reversed") << QStringList{"w/f3", "w/f2", "w/f1"} << QStringList{"w/f3", "w/f2", "w/f1"};
        // The folder's files come out as one block at the place where the folder was named: f2
        // first, then a and b.
        QTest::newRow("file, then folder")
            << QStringList{"w/f2", "w/d"} << QStringList{"w/f2", "w/d/a", "w/d/b"};
        QTest::newRow("folder, then file")
            << QStringList{"w/d", "w/f2"} << QStringList{"w/d/a", "w/d/b", "w/f2"};
    }

    void pathsInTheOrderGiven()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, listed);
        // b is created before a in w/d, while the rows expect a before b, so the order of creation
        // cannot pass for the tree's order.
        for (const char* name : {"w/f1", "w/f2", "w/f3", "w/d/b", "w/d/a"})
            WriteFile(Path(QLatin1String(name)), "x");
        QStringList args{QStringLiteral("apply"), QStringLiteral("--preview"), QStringLiteral("-r"),
                         QStringLiteral("x"), QStringLiteral("y")};
        args += given;
        const CliResult result = Run(args);
        QCOMPARE(result.code, 0);
        QByteArray expected;
        // The arguments are relative, but the report names full paths. Each file holds a single x,
        // hence one found and one replaced.
        for (const QString& name : listed)
            expected += Native(name) + ": 1 found, 1 replaced\n";
        // Only the start is compared: nothing may come before the file lines, while what follows
        // them is left open.
        QVERIFY2(result.out.startsWith(expected), result.out.constData());
    }

    // Each stored option can be turned off, or on, for one run.
    void flagsOverrideTheStoredOptions_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // %20 is how QSettings escapes a blank in an INI key, so this sets the key "case
        // sensitive".
        const QByteArray cs = "[replacements]\ncase%20sensitive=1\n";
        // Case sensitive, the row cat to dog passes over Cat and changes only the second word; the
        // next row turns that off and both words change.
        QTest::newRow("stored case sensitive") << cs << QStringList{} << QByteArray("Cat cat") << QByteArray("Cat dog");
        QTest::newRow("--no-case-sensitive") << cs << QStringList{"--no-case-sensitive"} << QByteArray("Cat cat")
                                             << QByteArray("dog dog");
        QTest::newRow("--case-sensitive") << QByteArray() << QStringList{"--case-sensitive"} << QByteArray("Cat cat")
                                          << QByteArray("Cat dog");
        // Had --no-case-sensitive won, Cat would have become dog.
        QTest::newRow("the last of the two wins")
            << cs << QStringList{"--no-case-sensitive", "--case-sensitive"} << QByteArray("Cat") << QByteArray("Cat");
        const QByteArray ww = "[replacements]\nwhole%20words%20only=1\n";
        // As a whole word only the second cat counts. With the option off, the cat inside cats is
        // replaced as well, giving dogs.
        QTest::newRow("stored whole words") << ww << QStringList{} << QByteArray("cats cat") << QByteArray("cats dog");
        QTest::newRow("--no-whole-words") << ww << QStringList{"--no-whole-words"} << QByteArray("cats cat")
                                          << QByteArray("dogs dog");
        // No terminal and no answers: a question would end the run.
        const QByteArray prompt = "[replacements]\nreplace%20prompt=1\n";
        // With nobody to say yes the file must stay as it was; --no-prompt takes the question
        // away, so the same row is written.
        QTest::newRow("stored prompt") << prompt << QStringList{} << QByteArray("cat") << QByteArray("cat");
        QTest::newRow("--no-prompt") << prompt << QStringList{"--no-prompt"} << QByteArray("cat") << QByteArray("dog");
    }

    void flagsOverrideTheStoredOptions()
    {
        // The verdict is the file's content alone; the exit code is not compared here.
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // An empty value means no settings file at all, so the program runs on its defaults.
        if (!stored.isEmpty())
            StoreSettings(stored);
        WriteFile(Path(QStringLiteral("a.txt")), before);
        Run(QStringList{QStringLiteral("apply")} + flags
            + QStringList{QStringLiteral("-r"), QStringLiteral("cat"), QStringLiteral("dog"), Path(QStringLiteral("a.txt"))});
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), after);
    }

    // Expressions only with --regex: a stored desktop setting never turns a
    // script's literal rows into expressions.
    void expressionsOnlyWithTheFlag_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("after");
        const QByteArray on = "[replacements]\nassume%20regexp=1\n";
        // Taken literally, c(.)t is found only in the second word, and $1 goes into the text as it
        // stands: "cat c(.)t" becomes "cat [$1]".
        QTest::newRow("stored, no flag") << on << QStringList{} << QByteArray("cat [$1]");
        QTest::newRow("not stored, no flag") << QByteArray() << QStringList{} << QByteArray("cat [$1]");
        // As an expression, c(.)t matches cat and captures the a, giving [a]. The second word
        // stays, since it has three characters between c and t where the expression allows one.
        QTest::newRow("--regex") << QByteArray() << QStringList{"--regex"} << QByteArray("[a] c(.)t");
        // Both the stored setting and the earlier --regex ask for expressions here; the later
        // --no-regex overrules them.
        QTest::newRow("--no-regex") << on << QStringList{"--regex", "--no-regex"} << QByteArray("cat [$1]");
    }
    void expressionsOnlyWithTheFlag()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, after);
        if (!stored.isEmpty())
            StoreSettings(stored);
        WriteFile(Path(QStringLiteral("a.txt")), "cat c(.)t");
        Run(QStringList{QStringLiteral("apply")} + flags
            + QStringList{QStringLiteral("-r"), QStringLiteral("c(.)t"), QStringLiteral("[$1]"),
                          Path(QStringLiteral("a.txt"))});
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), after);
    }

    void invalidExpressionFailsTheRunUntouched()
    {
        // The file's text equals the faulty pattern, so falling back to a literal search would
        // find it and write x.
        WriteFile(Path(QStringLiteral("a.txt")), "a[b");
        const CliResult result = Run({QStringLiteral("apply"), QStringLiteral("--regex"), QStringLiteral("-r"),
                                      QStringLiteral("a[b"), QStringLiteral("x"), Path(QStringLiteral("a.txt"))});
        QVERIFY(result.code != 0);
        // The wording after "row 1:" is that of PCRE2, the engine behind QRegularExpression, so it
        // can change with that library. Offset 3 is the end of the three-character pattern.
        QVERIFY2(result.err.contains("row 1: missing terminating ] for character class at offset 3"),
                 result.err.constData());
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("a[b"));
        // A refused run must not leave a backup either.
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("a.txt.TSP"))));
    }

    void backupFlagsOverrideTheStoredOptions()
    {
        // Stored: number the backups, and keep a log.
        StoreSettings("[replacements]\noverwrite%20backups=0\n[log]\ncreate=1\nlog%20file="
                      + Native(QStringLiteral("run.log")) + "\n");
        WriteFile(Path(QStringLiteral("a.txt")), "cat");
        // An older backup is already in the way, which makes the two behaviours differ:
        // overwriting replaces its text, numbering would keep it and use another name.
        WriteFile(Path(QStringLiteral("a.txt.TSP")), "old");
        QCOMPARE(Run({QStringLiteral("apply"), QStringLiteral("--overwrite-backups"), QStringLiteral("--no-log"),
                      QStringLiteral("-r"), QStringLiteral("cat"), QStringLiteral("dog"), Path(QStringLiteral("a.txt"))})
                     .code,
                 0);
        // The backup holds the text from before the replacement, and "old" is gone.
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt.TSP"))), QByteArray("cat"));
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("a.txt.TSP0"))));
        // The stored settings ask for this log, so its absence shows that --no-log took effect.
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("run.log"))));

        // And the other way: a stored attribute care answered by nobody
        // leaves a read-only file alone; --no-attribute-care writes it.
        StoreSettings("[replacements]\nattribute%20care=1\n");
        WriteFile(Path(QStringLiteral("ro.txt")), "cat");
        // Read permission alone makes the file read-only, which is the state that attribute care
        // asks about.
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("ro.txt")), QFile::ReadOwner));
        Run({QStringLiteral("apply"), QStringLiteral("-r"), QStringLiteral("cat"), QStringLiteral("dog"),
             Path(QStringLiteral("ro.txt"))});
        QCOMPARE(ReadFile(Path(QStringLiteral("ro.txt"))), QByteArray("cat"));
        // The same file serves again; its text is still cat, as just checked, so dog can only come
        // from this run.
        Run({QStringLiteral("apply"), QStringLiteral("--no-attribute-care"), QStringLiteral("-r"), QStringLiteral("cat"),
             QStringLiteral("dog"), Path(QStringLiteral("ro.txt"))});
        QCOMPARE(ReadFile(Path(QStringLiteral("ro.txt"))), QByteArray("dog"));
    }

    void backupExtensionIsCleanedOrRefused_data()
    {
        QTest::addColumn<QString>("given");
        // Names the backup file expected next to a.txt, relative to the scratch folder.
        QTest::addColumn<QString>("backup"); // empty: refused
        QTest::newRow("plain") << QStringLiteral("bak") << QStringLiteral("a.txt.bak");
        QTest::newRow("leading dot") << QStringLiteral(".bak") << QStringLiteral("a.txt.bak");
        // Dots and blanks are stripped from the ends, so this gives bak and not a name with
        // several dots. A dot inside, as in the next row, is kept.
        QTest::newRow("dots and blanks") << QStringLiteral(" ..bak ") << QStringLiteral("a.txt.bak");
        QTest::newRow("dot inside") << QStringLiteral("b.k") << QStringLiteral("a.txt.b.k");
        QTest::newRow("attached value") << QStringLiteral("=orig") << QStringLiteral("a.txt.orig");
        // In this row and the next two nothing is left once dots and blanks are stripped, and that
        // is refused.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a dot only") << QStringLiteral(".") << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
        // From here on the value holds a character that is not accepted. It is refused as a whole;
        // the character is not dropped to make a usable name.
        QTest::newRow("asterisk") << QStringLiteral("b*k") << QString();
        QTest::newRow("question mark") << QStringLiteral("?") << QString();
        QTest::newRow("slash") << QStringLiteral("x/y") << QString();
        // The hex escape ends at k because k is not a hex digit; a letter from a to f in its place
        // would become part of the escape.
        QTest::newRow("control character") << QStringLiteral("b\x01k") << QString();
        QTest::newRow("tab") << QStringLiteral("b\tk") << QString();
    }

    void backupExtensionIsCleanedOrRefused()
    {
        QFETCH(QString, given);
        QFETCH(QString, backup);
        WriteFile(Path(QStringLiteral("a.txt")), "cat");
        // A leading = marks the attached form: "=orig" becomes the single argument
        // --backup-ext=orig. Other values go as an argument of their own, so even an empty one
        // reaches the program.
        const QStringList option = given.startsWith(QLatin1Char('='))
                                       ? QStringList{QStringLiteral("--backup-ext") + given}
                                       : QStringList{QStringLiteral("--backup-ext"), given};
        const CliResult result = Run(QStringList{QStringLiteral("apply"), QStringLiteral("--backups"),
                                                 QStringLiteral("always")}
                                     + option
                                     + QStringList{QStringLiteral("-r"), QStringLiteral("cat"), QStringLiteral("dog"),
                                                   Path(QStringLiteral("a.txt"))});
        if (backup.isEmpty()) {
            QCOMPARE(result.code, 2);
            QVERIFY2(result.err.contains("not a usable extension"), result.err.constData());
            QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("cat"));
            // Listing the files shows that no backup was written under some other name. Folders
            // are not listed.
            QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
        } else {
            QCOMPARE(result.code, 0);
            QCOMPARE(ReadFile(Path(backup)), QByteArray("cat"));
        }
    }

    // Rows given on the command line are taken literally, in order: a tab
    // is a tab, a backslash a backslash.
    void rowsOnTheCommandLine_data()
    {
        // A flat list of source and target in turn, so its length must be even; the slot reads two
        // entries at a time.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("one") << QStringList{"colour", "color"} << QByteArray("colour") << QByteArray("color");
        // Each row works on the result of the one before: "a b" becomes "b b", then "c c".
        // Swapped, as in the next row, it goes through "a c" to "b c".
        QTest::newRow("in order") << QStringList{"a", "b", "b", "c"} << QByteArray("a b") << QByteArray("c c");
        QTest::newRow("other order") << QStringList{"b", "c", "a", "b"} << QByteArray("a b") << QByteArray("b c");
        QTest::newRow("tab") << QStringList{"x\ty", "x y"} << QByteArray("x\ty") << QByteArray("x y");
        // In the C++ source \\t is a backslash and a t. Only that text matches, not the real tab
        // later on, and \n in the target stays two characters.
        QTest::newRow("backslashes stay") << QStringList{"a\\tb", "C:\\n"} << QByteArray("a\\tb a\tb")
                                          << QByteArray("C:\\n a\tb");
        QTest::newRow("empty target deletes") << QStringList{"cat", ""} << QByteArray("cat!") << QByteArray("!");
    }

    void rowsOnTheCommandLine()
    {
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteFile(Path(QStringLiteral("docs/a.txt")), before);
        QStringList args{QStringLiteral("apply")};
        for (qsizetype i = 0; i < rows.size(); i += 2)
            args << QStringLiteral("-r") << rows[i] << rows[i + 1];
        args << QStringLiteral("docs/");
        const CliResult result = Run(args);
        QCOMPARE(result.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("docs/a.txt"))), after);
    }

    void rowsFromATable_data()
    {
        QTest::addColumn<bool>("fromStdin");
        QTest::newRow("file") << false;
        QTest::newRow("stdin") << true;
    }

    void rowsFromATable()
    {
        QFETCH(bool, fromStdin);
        // Unlike -r, a table reads backslash t as a tab, so the first row finds a, tab, b. The c
        // in the fifth field makes its row case sensitive, which is why Cat survives.
        const QByteArray table = "a\\tb\tX\ncat\tdog\t\t\tc\n";
        WriteFile(Path(QStringLiteral("rows.tsv")), table);
        WriteFile(Path(QStringLiteral("a.txt")), "a\tb Cat cat");
        // -r rows and --rows tables go in the order given.
        const CliResult result = Run({QStringLiteral("apply"), QStringLiteral("--rows"),
                                      fromStdin ? QStringLiteral("-") : Path(QStringLiteral("rows.tsv")),
                                      QStringLiteral("-r"), QStringLiteral("X"), QStringLiteral("Y"),
                                      Path(QStringLiteral("a.txt"))},
                                     fromStdin ? table : QByteArray());
        QCOMPARE(result.code, 0);
        // The X written by the table's first row is turned into Y by the -r row after it. In the
        // other order there would be no X to find yet, and it would remain.
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("Y Cat dog"));
    }

    // With the rows on stdin the answers must come from a terminal; without
    // one, a run that would ask is refused before anything is touched.
    void rowsOnStdinNeedATerminalToAsk_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("--prompt") << QStringList{"--prompt"} << QByteArray("cat\tdog\n") << 2 << QByteArray("cat");
        // The p in the fifth field makes this row ask without any flag on the command line.
        QTest::newRow("a prompting row") << QStringList{} << QByteArray("cat\tdog\t\t\tp\n") << 2 << QByteArray("cat");
        // --yes answers in advance, so no terminal is needed and the run goes through despite
        // --prompt.
        QTest::newRow("--yes") << QStringList{"--prompt", "--yes"} << QByteArray("cat\tdog\n") << 0 << QByteArray("dog");
        QTest::newRow("no question") << QStringList{} << QByteArray("cat\tdog\n") << 0 << QByteArray("dog");
    }

    void rowsOnStdinNeedATerminalToAsk()
    {
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, rows);
        QFETCH(int, code);
        QFETCH(QByteArray, after);
        WriteFile(Path(QStringLiteral("a.txt")), "cat");
        const CliResult result = Run(QStringList{QStringLiteral("apply"), QStringLiteral("--rows"), QStringLiteral("-")}
                                         + flags + QStringList{Path(QStringLiteral("a.txt"))},
                                     rows);
        QCOMPARE(result.code, code);
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), after);
        if (code != 0)
            QVERIFY2(result.err.contains("no terminal"), result.err.constData());
    }

    // A table that a script got wrong is refused with the line at fault, by
    // save and by --rows alike, and nothing is written.
    void tablesScriptsGetWrongAreRefused_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no tab") << QByteArray("a\tb\ncolour color\n") << QByteArray("line 2: no tab");
        // The length is given because the NUL would otherwise end the text after "ca". It counts
        // the bytes without the literal's own terminator, and has to be adapted when the text
        // changes.
        QTest::newRow("NUL byte") << QByteArray("ca\0t\tdog\n", 9) << QByteArray("line 1: a NUL byte");
        QTest::newRow("NUL in the target") << QByteArray("a\tb\ncat\td\0g\n", 12) << QByteArray("line 2: a NUL byte");
        // Such a line also has an empty source, but the message about tabs takes precedence.
        QTest::newRow("tabs only") << QByteArray("a\tb\n\t\t\n") << QByteArray("line 2: only tabs");
        // The CR belongs to the line end and does not count as content.
        QTest::newRow("tab only, CR LF") << QByteArray("\t\r\n") << QByteArray("line 1: only tabs");
        // An empty line between rows is an error, not skipped.
        QTest::newRow("empty line") << QByteArray("a\tb\n\nc\td\n") << QByteArray("line 2: no tab");
        QTest::newRow("empty source") << QByteArray("\tdog\n") << QByteArray("line 1: the source is empty");
        QTest::newRow("empty input") << QByteArray() << QByteArray("no rows: the input is empty");
        QTest::newRow("a line end only") << QByteArray("\n") << QByteArray("line 1: no tab");
    }

    void tablesScriptsGetWrongAreRefused()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, message);
        // save takes its table from stdin and the file to write as its argument.
        const CliResult saved = Run({QStringLiteral("save"), Path(QStringLiteral("t.rpl"))}, table);
        // A faulty table ends with 1, whereas an unusable backup extension or a missing terminal
        // ends with 2.
        QCOMPARE(saved.code, 1);
        QVERIFY2(saved.err.contains(message), saved.err.constData());
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("t.rpl"))));

        // The text contains both a and cat, so a good row applied ahead of the faulty line, such
        // as a to b, would show.
        WriteFile(Path(QStringLiteral("a.txt")), "the cat and the car");
        const CliResult applied = Run({QStringLiteral("apply"), QStringLiteral("--rows"), QStringLiteral("-"),
                                       Path(QStringLiteral("a.txt"))},
                                      table);
        QCOMPARE(applied.code, 1);
        // The same message as from save, now preceded by the source of the table.
        QVERIFY2(applied.err.contains("stdin: " + message), applied.err.constData());
        QCOMPARE(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("the cat and the car"));
    }

    void doubleDashEndsTheOptions()
    {
        // These files bear the names of real options and are passed below without a folder, so
        // only the double dash makes them files. The last -r would otherwise begin a row with no
        // source or target.
        WriteFile(Path(QStringLiteral("--yes")), "cat");
        WriteFile(Path(QStringLiteral("-r")), "cat");
        const CliResult applied = Run({QStringLiteral("apply"), QStringLiteral("-r"), QStringLiteral("cat"),
                                       QStringLiteral("dog"), QStringLiteral("--"), QStringLiteral("--yes"),
                                       QStringLiteral("-r")});
        QCOMPARE(applied.code, 0);
        QCOMPARE(ReadFile(Path(QStringLiteral("--yes"))), QByteArray("dog"));
        QCOMPARE(ReadFile(Path(QStringLiteral("-r"))), QByteArray("dog"));

        // save honours the double dash too: --t.rpl is the file to write, not an unknown option.
        const CliResult saved = Run({QStringLiteral("save"), QStringLiteral("--"), QStringLiteral("--t.rpl")},
                                    "a\tb\n");
        QCOMPARE(saved.code, 0);
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("--t.rpl"))));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliScripts)
#include "tst_cliscripts.moc"
