/*
 * Runs the tess32 program and git as child processes in scratch folders and checks the diff that
 * apply --diff prints. A case starts as a map from names to bytes, is written out as real files,
 * and is read back into the same kind of map once the programs are done, so that whole folders can
 * be compared as one text. Table rows and random rounds share one check, which sets a preview, a
 * real run and git apply side by side. The other tests look at the exact text, the colours, a
 * stdout that cannot be written, and refused flags. The scratch folder lives as long as the test
 * object, so a test that needs a clean subfolder has to clear it first.
 */
#include "CliRun.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace tess::test;
namespace fs = std::filesystem;

namespace {

// Files by their names (bytes, below a folder) and their bytes.
using Files = std::map<QByteArray, QByteArray>;

// Raw bytes and names: some of the names are no UTF-8, which Qt's file
// classes would not keep.
void WriteFiles(const fs::path& folder, const Files& files)
{
    for (const auto& [name, bytes] : files) {
        const fs::path path = folder / name.toStdString();
        // A name may hold slashes, as `sub/dir/last.txt` does, so the folders above the file are
        // made first; this also makes `folder` itself when it is not there yet.
        fs::create_directories(path.parent_path());
        // Binary mode and an explicit length keep CR LF and zero bytes as they are. The stream is
        // a temporary, closed at the end of the statement, so the program started next finds the
        // bytes on disk.
        std::ofstream(path, std::ios::binary).write(bytes.constData(), std::streamsize(bytes.size()));
    }
}

// The way back from WriteFiles: names come out relative to `folder`, with their subfolders.
// Folders without files leave no trace in the map, and `folder` must exist, or the iterator
// throws.
Files ReadFiles(const fs::path& folder)
{
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // An empty file gives no bytes to insert, which sets the fail bit of `bytes`; str() still
        // returns the empty text, so the file gets its entry all the same.
        bytes << in.rdbuf();
        const std::string name = fs::relative(entry.path(), folder).string();
        const std::string text = bytes.str();
        files[QByteArray(name.data(), qsizetype(name.size()))] = QByteArray(text.data(), qsizetype(text.size()));
    }
    return files;
}

// One line per file, in the order of the map, so that equal folders give equal texts and a failed
// QCOMPARE shows the bytes readably. A file a.txt holding `x y` and a line feed gives `a.txt: x
// y%0A`; blanks are exempt from the encoding.
QByteArray Listing(const Files& files)
{
    QByteArray out;
    for (const auto& [name, bytes] : files)
        out += name + ": " + bytes.toPercentEncoding(" ") + "\n";
    return out;
}

// A field of a rows file.
QByteArray Field(QByteArray text)
{
    // The backslash has to go first. A tab becomes `\t` here; were backslashes doubled after that,
    // it would end as `\\t`, which reads as a backslash and a `t`.
    return text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
}

} // namespace

// Lets a test table hold a Files column, for addColumn and QFETCH. The macro has to stand outside
// any namespace, and the alias spares it the comma inside the map type, which it would take for a
// second argument.
Q_DECLARE_METATYPE(Files)

// apply --diff: what it prints is what Go writes, in a form git apply takes.
class TestCliDiff : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Goes through std::filesystem rather than QString paths, to fit the raw names of WriteFiles
    // and ReadFiles.
    fs::path Folder(const char* name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Runs tess32 with `folder` as its working folder and `rows` as its input. The state folder is
    // moved below the scratch folder, away from the one of the user who runs the tests.
    CliResult Tess32(const fs::path& folder, const QStringList& args, const QByteArray& rows = {})
    {
        return RunTess32(QString::fromStdString(folder.string()), args, rows,
                         {QStringLiteral("XDG_STATE_HOME=") + m_dir.path() + QStringLiteral("/state")});
    }

    CliResult GitApply(const fs::path& folder, const QByteArray& diff)
    {
        CliRun run;
        run.program = QStringLiteral("git");
        // The last `-` makes git read the patch from its input. With nowarn it applies lines
        // ending in blanks or CR as they are, without a warning, and whatever a configuration says
        // of whitespace.
        run.args = {QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn"), QStringLiteral("-")};
        run.folder = QString::fromStdString(folder.string());
        run.input = diff;
        // With HOME in the scratch folder and the system configuration off, settings in the user's
        // .gitconfig or the machine's cannot change how the patch is applied.
        run.environment = {QStringLiteral("HOME=") + m_dir.path(), QStringLiteral("GIT_CONFIG_NOSYSTEM=1")};
        return RunProgram(run);
    }

    // The files in three copies: previewed with --diff, patched by git
    // apply from that diff, and changed by Go with --diff. The patched and
    // the written must be the same, and the two diffs too.
    void CheckAgainstGo(const Files& files, const QByteArray& rows, const QStringList& flags)
    {
        for (const char* name : {"preview", "patched", "go"}) {
            // The random test comes here once a round with the same three names, so what the last
            // round left has to go.
            fs::remove_all(Folder(name));
            fs::create_directories(Folder(name));
            WriteFiles(Folder(name), files);
        }
        // The arguments shared by both runs, which differ in --preview alone. Backups are off
        // because a backup file in the `go` folder would have no partner in `patched`, and the
        // last comparison would fail.
        const QStringList args = QStringList{QStringLiteral("apply"), QStringLiteral("--rows"), QStringLiteral("-"),
                                             QStringLiteral("--backups"), QStringLiteral("never"),
                                             QStringLiteral("--no-log"), QStringLiteral("--diff")}
                                 + flags;
        const CliResult preview = Tess32(Folder("preview"), args + QStringList{QStringLiteral("--preview"), QStringLiteral(".")}, rows);
        QVERIFY2(preview.code == 0, preview.err.constData());
        // A preview may print what it likes, but the folder has to stay byte for byte as it was.
        QCOMPARE(Listing(ReadFiles(Folder("preview"))), Listing(files));
        // The totals go to stderr with --diff, which leaves stdout to the diff alone; otherwise it
        // could not be handed to git as it stands.
        QVERIFY2(preview.err.startsWith("Total of "), preview.err.constData());

        const CliResult go = Tess32(Folder("go"), args + QStringList{QStringLiteral(".")}, rows);
        QVERIFY2(go.code == 0, go.err.constData());
        QCOMPARE(go.out, preview.out);

        // Git refuses an empty patch as an error. When nothing changed the step is left out, and
        // the comparison below then asks that the real run changed nothing either.
        if (!preview.out.isEmpty()) {
            const CliResult patched = GitApply(Folder("patched"), preview.out);
            QVERIFY2(patched.code == 0, (patched.err + "\n" + preview.out).constData());
        }
        QCOMPARE(Listing(ReadFiles(Folder("patched"))), Listing(ReadFiles(Folder("go"))));
    }

private Q_SLOTS:
    // The form, line by line: two hunks, a last line without a line feed.
    void printsUnifiedHunks()
    {
        fs::remove_all(Folder("form"));
        WriteFiles(Folder("form"), {{"a.txt", "one\ncat two\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\ncat"}});
        const CliResult result = Tess32(Folder("form"), {QStringLiteral("apply"), QStringLiteral("--preview"),
                                                         QStringLiteral("--diff"), QStringLiteral("-r"),
                                                         QStringLiteral("cat"), QStringLiteral("dog"),
                                                         QStringLiteral("a.txt")});
        QCOMPARE(result.code, 0);
        QCOMPARE(result.out, QByteArray("diff --git a/a.txt b/a.txt\n"
                                        "--- a/a.txt\n"
                                        "+++ b/a.txt\n"
                                        "@@ -1,5 +1,5 @@\n"
                                        " one\n"
                                        "-cat two\n"
                                        "+dog two\n"
                                        " three\n"
                                        " four\n"
                                        " five\n"
                                        "@@ -8,4 +8,4 @@\n"
                                        " eight\n"
                                        " nine\n"
                                        " ten\n"
                                        "-cat\n"
                                        "\\ No newline at end of file\n"
                                        "+dog\n"
                                        "\\ No newline at end of file\n"));
        QCOMPARE(result.err, QByteArray("Total of 2 occurrence(s) found, 2 string(s) replaced.\n"));
    }

    void gitApplyGivesTheGoResult_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("flags");
        const QStringList none;
        QByteArray many;
        for (int i = 0; i < 40; ++i)
            many += i % 9 ? "plain line\r\n" : "a beta line\r\n";
        QTest::newRow("CR LF lines, hunks near and apart")
            << Files{{"crlf.txt", many}, {"sub/dir/last.txt", "beta"}} << QByteArray("beta\tBETA\n") << none;
        // In the rows, `\\n` is the escape for a line feed inside a field, while a plain `\n` ends
        // the row. The first row makes one line feed of two, the second puts two into the place of
        // a `z`, so the old and the new line numbers drift apart in both directions.
        QTest::newRow("line feeds taken out and put in")
            << Files{{"a.txt", "x\n\n\ny\nz\n\nend"}, {"b.txt", "\n\n"}} << QByteArray("\\n\\n\t\\n\nz\tz1\\nz2\\n\n")
            << none;
        // The file holds no `y` at first: the second row finds one only in the `xy` that the first
        // row puts in.
        QTest::newRow("later rows inside earlier targets")
            << Files{{"c.txt", "ab ab\nab\n"}} << QByteArray("ab\txy\ny\tzz\\n\nzz\\nxzz\tQ\n") << none;
        QTest::newRow("bound rows keep their middle")
            << Files{{"d.txt", "1\n<b>bold\nstill</b>\n2\n3\n4\n5\n6\n7\n8\n<b>x</b>\n"}}
            << QByteArray("<b>\t**\t</b>\t**\tsbi\n") << none;
        QTest::newRow("split rows replace the whole")
            << Files{{"e.txt", "keep\n/* gone\nto */ here\n"}} << QByteArray("/*\t\t*/\t\ts\n") << none;
        // The backslashes are escaped twice, for C++ and for the rows file: four here are two in
        // the row and one in the expression, as in `\w`.
        QTest::newRow("expressions")
            << Files{{"f.txt", "alpha = 1\nbeta = 22\n"}} << QByteArray("^(\\\\w+) = (\\\\d+)$\t$2 = $1\n")
            << QStringList{QStringLiteral("--regex")};
        // The empty field after the tab removes the only text of g.txt, a last line without a line
        // feed, so the new side of its diff has no line at all.
        QTest::newRow("a file left empty, a file without change")
            << Files{{"g.txt", "zap"}, {"h.txt", "nothing here\n"}} << QByteArray("zap\t\n") << none;
        // Git learns the names from the diff alone, so these bytes and the blanks have to come
        // through its header lines. In C++ an escape such as `\xe9` swallows every hex digit after
        // it, so the next character must not be one; `t`, `j` and a blank are fine here.
        QTest::newRow("names and bytes that are no UTF-8")
            << Files{{"caf\xe9 au lait.txt", "caf\xe9\n"}, {"d\xe9j\xe0/x y", "\xe9t\xe9\n"}}
            << QByteArray("\xe9\te\xcc\x81\n") << none;
        // Lines of every length from none to past several of the bytes
        // copied at once, and a last line, without a line feed, longer
        // than the pieces a diff is written in.
        QByteArray lengths;
        // Lengths run from 0 to 40. As 41 and 7 share no factor, each length comes both with and
        // without a `beta` within 287 lines, well inside the 3000.
        for (int i = 0; i < 3000; ++i)
            lengths += QByteArray(i % 41, 'x') + (i % 7 ? "" : " beta") + "\n";
        // 70000 + 6 + 100 bytes: one line of 70106, with its match near the end.
        lengths += QByteArray(70000, 'y') + " beta " + QByteArray(100, 'y');
        QTest::newRow("lines short and long, a long last line")
            << Files{{"long.txt", lengths}, {"sub/beta.txt", "beta\n"}} << QByteArray("beta\tBETA\n") << none;
        // Source and target are the same text, so an occurrence is found but the bytes stay as
        // they were.
        QTest::newRow("replacements that change nothing")
            << Files{{"i.txt", "same\nSame\n"}} << QByteArray("same\tsame\n") << none;
    }

    void gitApplyGivesTheGoResult()
    {
        QFETCH(Files, files);
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, flags);
        CheckAgainstGo(files, rows, flags);
    }

    // Random tables over texts of few bytes, where rows make, break and
    // join each other's sources across line feeds; enough rows at times
    // for the one pass over all sources.
    void randomTablesGiveTheGoResult()
    {
        // The seed is fixed, so a round that failed comes back when the same build runs again.
        QRandomGenerator rng(31);
        // Gives `min` to `max` bytes, both included: bounded() leaves out its upper end, hence the
        // + 1. A byte that stands twice in the alphabet comes twice as often, as the line feed
        // does in the file texts below, one byte in three on average.
        auto random = [&](const QByteArray& alphabet, int min, int max) {
            QByteArray bytes;
            for (int i = min + rng.bounded(max - min + 1); i > 0; --i)
                bytes.append(alphabet[rng.bounded(int(alphabet.size()))]);
            return bytes;
        };
        // Three of the ten entries are empty, so that nearly a third of the rows go without flags.
        const QByteArrayList flagSets{"", "", "", "c", "w", "s", "sb", "sbi", "si", "i"};
        // Sizes alternate: rounds 0, 3, 6 and 9 have files of up to 400 bytes, the others up to
        // 60; even rounds have up to 30 rows, odd ones up to 6.
        for (int round = 0; round < 12; ++round) {
            Files files;
            for (int file = 0; file < 4; ++file)
                files["f" + QByteArray::number(file)] = random("ab\n\n \r", 0, round % 3 ? 60 : 400);
            QByteArray rows;
            const int count = 1 + rng.bounded(round % 2 ? 6 : 30);
            for (int row = 0; row < count; ++row) {
                // Opening and closing texts have at least one byte, while both targets may be
                // empty. Field() has to wrap each of them, since a raw line feed would end the row
                // early.
                rows += Field(random("ab\n ", 1, 3)) + '\t' + Field(random("ab\nX", 0, 3)) + '\t'
                        + Field(random("b\n", 1, 2)) + '\t' + Field(random("Y\n", 0, 2)) + '\t'
                        + flagSets[rng.bounded(int(flagSets.size()))] + '\n';
            }
            CheckAgainstGo(files, rows, {});
            // A failed check inside CheckAgainstGo returns from that function alone. Without this
            // test the loop would go on, and the rows that caused the failure would not be shown.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable("round " + QString::number(round) + ", rows:\n" + QString::fromLatin1(rows)));
        }
    }

    void colours_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("by default not into a pipe") << QStringList() << false;
        QTest::newRow("auto not into a pipe") << QStringList{QStringLiteral("--color"), QStringLiteral("auto")} << false;
        // Written with an equals sign here, while the other rows pass the value as an argument of
        // its own, so both spellings are covered.
        QTest::newRow("always") << QStringList{QStringLiteral("--color=always")} << true;
        QTest::newRow("never") << QStringList{QStringLiteral("--color"), QStringLiteral("never")} << false;
    }

    void colours()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, coloured);
        fs::remove_all(Folder("colours"));
        WriteFiles(Folder("colours"), {{"a.txt", "cat\nfish\n"}});
        const CliResult result = Tess32(Folder("colours"), QStringList{QStringLiteral("apply"), QStringLiteral("--preview"),
                                                                      QStringLiteral("--diff"), QStringLiteral("-r"),
                                                                      QStringLiteral("cat"), QStringLiteral("dog"),
                                                                      QStringLiteral("a.txt")}
                                                               + flags);
        QCOMPARE(result.code, 0);
        if (coloured) {
            // The reset comes before the line feed, so no colour runs on into the next line: bold
            // for the file names, cyan for the hunk head, red and green for the old and new line.
            // The context line ` fish` has no codes at all.
            QVERIFY2(result.out.contains("\x1b[1m--- a/a.txt\x1b[m\n"), result.out.constData());
            QVERIFY(result.out.contains("\x1b[36m@@ -1,2 +1,2 @@\x1b[m\n"));
            QVERIFY(result.out.contains("\x1b[31m-cat\x1b[m\n\x1b[32m+dog\x1b[m\n fish\n"));
        } else {
            QVERIFY2(!result.out.contains('\x1b'), result.out.constData());
            QVERIFY(result.out.contains("-cat\n+dog\n fish\n"));
        }
    }

    // A diff that cannot be written stops the run, between files: a closed
    // pipe (a diff piped to head) ends it as it ends any program writing
    // there; a full disk is told, and the run fails.
    void unwritableDiffStopsTheRun_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        // A shell reports a child ended by a signal as 128 plus the signal's number, 141 for
        // SIGPIPE where that is 13. The program gets no chance to say anything, so no message is
        // expected.
        QTest::newRow("reader gone") << QString() << 128 + SIGPIPE << QByteArray();
        // /dev/full can be opened like any file, but every write to it fails for lack of space.
        QTest::newRow("device full") << QStringLiteral("/dev/full") << 1
                                     << QByteArray("tess32: the diff could not be written, the run was stopped: ");
    }

    void unwritableDiffStopsTheRun()
    {
        QFETCH(QString, out);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        if (!out.isEmpty() && !QFile::exists(out))
            QSKIP("no such device here");
        Files files;
        // Each file has 2000 lines of 12 bytes, 24000 in all, and every line changes, so the diff
        // carries each file in its old and its new form.
        for (int i = 0; i < 60; ++i)
            files["f" + QByteArray::number(i)] = QByteArray("cat and dog\n").repeated(2000);
        for (const char* name : {"stopped", "go"}) {
            fs::remove_all(Folder(name));
            fs::create_directories(Folder(name));
            WriteFiles(Folder(name), files);
        }
        const QStringList args{QStringLiteral("apply"), QStringLiteral("--backups"), QStringLiteral("never"),
                               QStringLiteral("--no-log"), QStringLiteral("-r"), QStringLiteral("cat"),
                               QStringLiteral("lion"), QStringLiteral(".")};
        // A full run without --diff, whose files show below what a finished file looks like.
        QCOMPARE(Tess32(Folder("go"), args).code, 0);

        CliRun run;
        run.program = QStringLiteral("bash");
        // Bash takes the first argument after the script as `$0` and the rest as `$@`, so it
        // starts tess32 with its arguments unchanged. It outlives the program and writes the
        // status to stderr, the one stream that still works when stdout is broken.
        run.args = QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\"; echo \"status $?\" >&2"),
                               QStringLiteral(TESS32_PATH)}
                   + args;
        // The list begins with `-c`, the script, the program and `apply`, so place 4 is right
        // behind `apply`.
        run.args.insert(4, QStringLiteral("--diff"));
        run.folder = QString::fromStdString(Folder("stopped").string());
        run.environment = {QStringLiteral("XDG_CONFIG_HOME=") + m_dir.path() + QStringLiteral("/config"),
                           QStringLiteral("XDG_STATE_HOME=") + m_dir.path() + QStringLiteral("/state")};
        const QByteArray device = QFile::encodeName(out);
        // Gives the child a broken stdout before bash starts, and tess32 inherits it. The name was
        // encoded beforehand and is captured by value, which leaves mere system calls to do here.
        // With no device named, a pipe whose reading end is closed takes the place of stdout, so
        // that a write raises SIGPIPE.
        run.childSetup = [device] {
            ::setsid();
            int ends[2] = {-1, -1};
            if (device.isEmpty() && ::pipe(ends) == 0)
                ::close(ends[0]);
            else
                ends[1] = ::open(device.constData(), O_WRONLY);
            ::dup2(ends[1], 1);
        };
        const CliResult result = RunProgram(run);
        const QByteArray ended = "status " + QByteArray::number(status) + "\n";
        // With the reader gone, stderr must hold the shell's line and nothing else. On a full
        // device the message comes first, and its tail, the cause, is not compared.
        if (message.isEmpty())
            QCOMPARE(result.err, ended);
        else
            QVERIFY2(result.err.contains(message) && result.err.endsWith(ended), result.err.constData());
        // Each file was written whole, or not at all.
        const Files written = ReadFiles(Folder("go"));
        for (const auto& [name, bytes] : ReadFiles(Folder("stopped")))
            QVERIFY2(bytes == files[name] || bytes == written.at(name), name.constData());
    }

    void refusedUsage_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown colour") << QStringList{QStringLiteral("--color"), QStringLiteral("red")}
                                        << QByteArray("--color takes never, always or auto");
        QTest::newRow("with json") << QStringList{QStringLiteral("--json")}
                                   << QByteArray("--diff and --json cannot go together");
    }

    void refusedUsage()
    {
        QFETCH(QStringList, flags);
        QFETCH(QByteArray, message);
        fs::create_directories(Folder("usage"));
        const CliResult result = Tess32(Folder("usage"), QStringList{QStringLiteral("apply"), QStringLiteral("--diff"),
                                                                    QStringLiteral("-r"), QStringLiteral("a"),
                                                                    QStringLiteral("b"), QStringLiteral(".")}
                                                             + flags);
        // Status 2 marks a command line that was refused, apart from the 1 of a run that failed on
        // its way.
        QCOMPARE(result.code, 2);
        QVERIFY2(result.err.contains(message), result.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliDiff)
#include "tst_clidiff.moc"
