/*
 * Takes files whose names are raw bytes, some of them not valid UTF-8, through saving, showing,
 * previewing, applying and converting, and checks the messages given when loading or saving goes
 * wrong. Test files are written and read with system calls below a folder named top, while
 * containers and reports lie beside it. Names in a JSON report are turned back into bytes before
 * they are compared. The temporary folder is shared and is emptied before each test and data row.
 */
#include "CliRun.h"

#include "system/FileNames.h"

#include "TreeBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

using Result = CliResult;

// Names as old archives and other languages give them: Latin-1 bytes that
// are no UTF-8, UTF-8 holding the byte 0xBF (п, ο), a trailing blank.
const QByteArray kLatin1Folder("d\xe9j\xe0");
// Paths below top, used both to create the files and as the expected result, so a name added here
// is carried through each step of namesSurviveEveryStep.
const QByteArray kFiles[] = {
    QByteArray("d\xe9j\xe0/caf\xe9.txt"),
    QByteArray("\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0/\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.txt"),
    QByteArray("\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82.txt"),
    QByteArray("name "),
    QByteArray("plain.txt"),
};

// The Latin-1 view of bytes, as the JSON report gives names and texts.
QString Latin1(const QByteArray& bytes)
{
    // Latin-1 maps each byte to the character with the same number, so no byte is lost and
    // toLatin1 gives the original bytes back. Decoding as UTF-8 would replace a lone 0xE9.
    return QString::fromLatin1(bytes);
}

} // namespace

// The command line with file names that are bytes, and what it tells when
// a load or a save fails.
class TestCliBytes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Joins bytes to bytes, so the name never passes through a QString, where an invalid sequence
    // would be lost. Path is for names that are ordinary text.
    QByteArray RawPath(const QByteArray& name) const { return m_dir.path().toUtf8() + '/' + name; }

    Result Run(const QStringList& args, const QByteArray& input = QByteArray())
    {
        CliRun run;
        run.args = args;
        run.folder = m_dir.path();
        run.input = input;
        run.environment = {QStringLiteral("XDG_CONFIG_HOME=") + Path(QStringLiteral("config")),
                           QStringLiteral("XDG_STATE_HOME=") + Path(QStringLiteral("state"))};
        return RunProgram(run);
    }

    // Returns an empty object when the output is no JSON; the exit code is not checked here.
    QJsonObject Show(const QString& file)
    {
        const Result result = Run({QStringLiteral("show"), QStringLiteral("--json"), file});
        return QJsonDocument::fromJson(result.out).object();
    }

    // Raw system calls: Qt's own would not write these names.
    void WriteRaw(const QByteArray& relative, const QByteArray& bytes)
    {
        const QByteArray path = RawPath("top/" + relative);
        // Makes each parent folder in turn, starting at index 1 to pass over the leading slash:
        // for /t/m/top/x.txt these are /t, /t/m and /t/m/top. The result of mkdir is ignored
        // because most of them usually exist; a folder that is really missing shows up when the
        // open fails.
        for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
            ::mkdir(path.left(slash).constData(), 0755);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }

    // Reads at most 4096 bytes in one call, which is plenty for the short texts used here. A file
    // that cannot be opened gives "<missing>", so a comparison fails with a readable value, and a
    // failed read gives an empty array.
    QByteArray ReadRaw(const QByteArray& relative)
    {
        const int fd = ::open(RawPath("top/" + relative).constData(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        QByteArray bytes(4096, '\0');
        const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
        ::close(fd);
        bytes.resize(qMax<ssize_t>(got, 0));
        return bytes;
    }

    // The names of a report's tree, as paths below the folder top.
    QList<QByteArray> TreePaths(const QJsonObject& report)
    {
        // The report lists nodes with a depth and no parent, so the path is rebuilt with a stack.
        // Cutting it to the node's depth drops the previous branch: with top at depth 2, a folder
        // at 3 and its file at 4, a following node at depth 3 removes both before its own name is
        // added.
        QList<QByteArray> stack, paths;
        for (const QJsonValue node : report[QStringLiteral("tree")].toArray()) {
            const int depth = node[QStringLiteral("depth")].toInt();
            stack.resize(depth);
            stack.append(node[QStringLiteral("name")].toString().toLatin1());
            if (node[QStringLiteral("kind")].toString() == QLatin1String("file")) {
                // The names above top depend on where the temporary folder lies, so they are cut
                // off. The search takes the first entry called top, so no folder above it may have
                // that name.
                const qsizetype top = stack.indexOf("top");
                paths.append(stack.mid(top + 1).join('/'));
            }
        }
        // The tree has its own order; sorting lets the result be compared with a sorted list of
        // the expected names.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        // The standard library is used here because the folder may contain names that Qt's
        // functions cannot handle. The folder itself goes too and is made again.
        std::filesystem::remove_all(m_dir.path().toStdString());
        std::filesystem::create_directories(m_dir.path().toStdString());
    }

    void cleanupTestCase()
    {
        // QTemporaryDir cannot remove names that are not UTF-8.
        std::filesystem::remove_all(m_dir.path().toStdString());
    }

    void namesSurviveEveryStep()
    {
        for (const QByteArray& file : kFiles)
            WriteRaw(file, "colour\n");
        QList<QByteArray> expected(std::begin(kFiles), std::end(kFiles));
        std::sort(expected.begin(), expected.end());

        // Collected and saved: the separator byte in the names asks for the counted form.
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("s.dir")), Path(QStringLiteral("top"))}).code, 0);
        const QJsonObject tree = Show(Path(QStringLiteral("s.dir")));
        // Names without the separator byte 0xBF give format 172, as treesAndFullStates in the
        // other test program expects. Here two names contain it, since п ends in 0xBF and so does
        // ο, and the tree is saved as 182.
        QCOMPARE(tree[QStringLiteral("format")].toInt(), 182);
        QCOMPARE(TreePaths(tree), expected);

        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("s.xpl")), QStringLiteral("--tree"),
                      Path(QStringLiteral("s.dir"))},
                     "colour\tcolor\n")
                     .code,
                 0);
        const QJsonObject full = Show(Path(QStringLiteral("s.xpl")));
        // The full state changes in the same way, from 175 to 185, and its tree must equal the one
        // it was made from.
        QCOMPARE(full[QStringLiteral("format")].toInt(), 185);
        QCOMPARE(full[QStringLiteral("tree")], tree[QStringLiteral("tree")]);

        // The text listing shows the stray bytes, escaped.
        const Result listing = Run({QStringLiteral("show"), Path(QStringLiteral("s.dir"))});
        // Unlike the JSON report, the text listing escapes a byte that is not UTF-8 as \x and two
        // upper-case digits. Folders are marked by a slash at the end.
        QVERIFY2(listing.out.contains("caf\\xE9.txt\n"), listing.out.constData());
        QVERIFY(listing.out.contains("d\\xE9j\\xE0/\n"));

        // Preview finds every file and changes none; Go changes every one.
        const Result preview = Run({QStringLiteral("apply"), QStringLiteral("--preview"), Path(QStringLiteral("s.xpl"))});
        QCOMPARE(preview.code, 0);
        QVERIFY2(preview.out.contains("caf\\xE9.txt: 1 found"), preview.out.constData());
        for (const QByteArray& file : kFiles)
            QCOMPARE(ReadRaw(file), QByteArray("colour\n"));
        const Result go = Run({QStringLiteral("apply"), Path(QStringLiteral("s.xpl"))});
        QCOMPARE(go.code, 0);
        QVERIFY2(!go.err.contains("not been found"), go.err.constData());
        for (const QByteArray& file : kFiles)
            QCOMPARE(ReadRaw(file), QByteArray("color\n"));

        // Converted files keep their bytes.
        QCOMPARE(Run({QStringLiteral("convert"), Path(QStringLiteral("s.dir")), Path(QStringLiteral("t.dir"))}).code, 0);
        // Comparing the two files byte for byte covers the names and the choice of format at once.
        QCOMPARE(ReadFile(Path(QStringLiteral("t.dir"))), ReadFile(Path(QStringLiteral("s.dir"))));
    }

    void argumentsAreBytes()
    {
        WriteRaw("caf\xe9.txt", "colour\n");
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("t.rpl"))}, "colour\tcolor\n").code, 0);
        // A shell hands the name's bytes over as they are.
        QProcess shell;
        // The environment is set by hand because this run does not go through Run, and it must
        // still keep away from the user's own settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("state")));
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(m_dir.path());
        // A QString argument could not carry a lone 0xE9, so printf makes it from octal 351, which
        // is 233 or 0xE9. The tool's path is passed as $0, and exec replaces the shell, so the
        // exit code read below is the tool's own.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" apply t.rpl \"top/$(printf 'caf\\351.txt')\""),
                                                QStringLiteral(TESS32_PATH)});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(ReadRaw("caf\xe9.txt"), QByteArray("color\n"));
    }

    void failuresAreTold_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("told");
        // The folder does not exist, so the open fails with error 2. The expected text has three
        // parts: the action and the file's name, an explanation, and the number with its symbol.
        QTest::newRow("save a container") << QStringList{QStringLiteral("save"), QStringLiteral("/nonexistent/x.rpl")}
                                          << QByteArray("a\tb\n")
                                          << QByteArray("Error opening /nonexistent/x.rpl\n  Tessarin-32 has reported "
                                                        "a system error while opening a file.\n  [2] ENOENT\n");
        QTest::newRow("save a full state") << QStringList{QStringLiteral("save"), QStringLiteral("/nonexistent/x.xpl")}
                                           << QByteArray("a\tb\n") << QByteArray("Error opening /nonexistent/x.xpl\n");
        // Saving a tree is worded differently from saving a container: it says "creating" where
        // the rows above say "opening".
        QTest::newRow("save a tree") << QStringList{QStringLiteral("save"), QStringLiteral("/nonexistent/x.dir"),
                                                    QStringLiteral(".")}
                                     << QByteArray()
                                     << QByteArray("Error creating /nonexistent/x.dir\n  Tessarin-32 has reported a "
                                                   "system error while creating a container file.\n  [2] ENOENT\n");
        // The name is a link to /dev/full, which can be opened but refuses each write with error
        // 28, so this reaches the message for writing and not the one for opening.
        QTest::newRow("write to a full device") << QStringList{QStringLiteral("save"), QStringLiteral("full.rpl")}
                                                << QByteArray("a\tb\n")
                                                << QByteArray("Error writing to full.rpl\n  Tessarin-32 has reported a "
                                                              "system error while writing to a file.\n  [28] ENOSPC\n");
        QTest::newRow("write a tree to a full device")
            << QStringList{QStringLiteral("save"), QStringLiteral("full.dir"), QStringLiteral("top")} << QByteArray()
            << QByteArray("Error writing to full.dir\n");
        QTest::newRow("load what is missing") << QStringList{QStringLiteral("apply"), QStringLiteral("missing.rpl"),
                                                             QStringLiteral(".")}
                                              << QByteArray()
                                              << QByteArray("Error opening missing.rpl\n  Tessarin-32 has reported a "
                                                            "system error while opening a container file.\n  [2] "
                                                            "ENOENT\n");
    }

    void failuresAreTold()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, told);
        // Both links are made for each row, whether it uses them or not. Linking fails if the name
        // is taken, so this relies on init having emptied the folder.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), Path(QStringLiteral("full.rpl"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), Path(QStringLiteral("full.dir"))));
        // Gives the folder top a file, so the row that saves it as a tree has something to
        // collect.
        WriteRaw("a.txt", "a");
        const Result result = Run(args, input);
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains("Tessarin-32: Error!: " + told), result.err.constData());
    }

    void damagedContainersSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged rows") << QByteArray("Tess32v0155") + QByteArray(10, 'x') + "Q" << false
                                      << QStringLiteral("Invalid Tessarin-32 container file.");
        // The fields are separated by 0xBF. Eight zeros are followed by a length of 900, but only
        // the three bytes abc remain, so the length has to be refused before the text is read. The
        // literals are split because a digit straight after \xbf would be taken as part of the
        // escape.
        QTest::newRow("text longer than the file")
            << QByteArray("Tess32v0155") + QByteArray(10, 'x') + "\xbf" "0\xbf" "0\xbf" "0\xbf" "0\xbf" "0\xbf"
                   "0\xbf" "0\xbf" "0\xbf" "900\xbf" "abc"
            << false << QStringLiteral("Text length 900 exceeds the container size.");
        // The line without a bar is reported and left out, but the load counts as successful. The
        // lines a|b and c|d remain, which are the two rows checked in the test.
        QTest::newRow("version-less line") << QByteArray("a|b\r\nno bar here\r\nc|d\r\n") << true
                                           << QStringLiteral("Container file has an error or is not a valid "
                                                             "container file!");
        QTest::newRow("too new") << QByteArray("Tess32v0999") << false
                                 << QStringLiteral("Error parsing ") + QStringLiteral("PATH");
    }

    void damagedContainersSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const QString file = Path(QStringLiteral("damaged.rpl"));
        QVERIFY(WriteFile(file, bytes));
        // The "too new" row cannot know the full path, so it says PATH and the real name is filled
        // in here. The other messages do not contain that word.
        message.replace(QStringLiteral("PATH"), file);

        const Result json = Run({QStringLiteral("show"), QStringLiteral("--json"), file});
        // A message alone does not decide the exit code: a file that loaded in spite of a bad line
        // gives 0.
        QCOMPARE(json.code, ok ? 0 : 1);
        const QJsonObject report = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(report[QStringLiteral("ok")].toBool(), ok);
        const QJsonArray messages = report[QStringLiteral("messages")].toArray();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages[0][QStringLiteral("message")].toString(), message);
        // Even with --json the message also goes to stderr, so someone who only reads the errors
        // still sees it.
        QVERIFY2(json.err.contains(message.toUtf8()), json.err.constData());
        if (ok) // the line was skipped, the load went on
            QCOMPARE(report[QStringLiteral("rows")].toArray().size(), 2);

        // Loading the same file through apply must give the same reason. The exit code is not
        // compared, as it is not the same question as whether show could load the file.
        const Result apply = Run({QStringLiteral("apply"), QStringLiteral("--preview"), file, QStringLiteral(".")});
        QVERIFY2(apply.err.contains(message.toUtf8()), apply.err.constData());
    }

    void convertWritesWhatTheDesktopWrites()
    {
        // a, b and an empty row: the desktop tidies after Load, then Save
        // removes the first empty row.
        const QString in = Path(QStringLiteral("in.rpl"));
        QVERIFY(WriteFile(in, "a|A\r\nb|B\r\n|\r\n")); // the oldest form keeps an empty row
        QCOMPARE(Run({QStringLiteral("convert"), in, Path(QStringLiteral("out.rpl"))}).code, 0);
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("two.rpl"))}, "a\tA\nb\tB\n").code, 0);
        // The converted file must match, byte for byte, one saved directly from the two filled
        // rows, so a trace of the empty row would be noticed.
        QCOMPARE(ReadFile(Path(QStringLiteral("out.rpl"))), ReadFile(Path(QStringLiteral("two.rpl"))));
    }

    void largeTablesStreamTheSameReport()
    {
        // The streamed report is the document QJsonDocument would write.
        QByteArray table;
        // Each source holds a tab, a quotation mark, a backslash, a control byte and a byte above
        // 0x7F, and each target a line feed. These are characters the JSON writer has to escape or
        // encode, repeated over 3000 rows.
        for (int row = 0; row < 3000; ++row)
            table += "s" + QByteArray::number(row) + "\\t\"\\\\" + "\x01\xe9" + "\t" + "t\\n" + QByteArray::number(row) + "\n";
        QCOMPARE(Run({QStringLiteral("save"), Path(QStringLiteral("big.rpl"))}, table).code, 0);
        const Result shown = Run({QStringLiteral("show"), QStringLiteral("--json"), Path(QStringLiteral("big.rpl"))});
        QCOMPARE(shown.code, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(shown.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Parsing the output and writing it again must give the same bytes apart from the final
        // line feed. That is stricter than being valid JSON: key order, spacing and the form of
        // the escapes have to match Qt's compact form.
        QCOMPARE(document.toJson(QJsonDocument::Compact) + "\n", shown.out);
        const QJsonArray rows = document[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 3000);
        // One row from the middle is checked for its content, since the comparison above would
        // also hold for wrong text that was written consistently.
        QCOMPARE(rows[7][QStringLiteral("source")].toString(), Latin1("s7\t\"\\\x01\xe9"));
        QCOMPARE(rows[7][QStringLiteral("target")].toString(), Latin1("t\n7"));
    }
};

// A second main function, so these tests form a program separate from the other one.
QTEST_GUILESS_MAIN(TestCliBytes)
#include "tst_cli_bytes.moc"
