#include "cli/DiffPrinter.h"
#include "cli/DiffText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace tess;

namespace {

// A file as a run hands it over: its text, its result and where they differ.
struct Changed {
    QString path;
    QByteArray original;
    QByteArray result;
    TTextChanges changes;
    QByteArray longer; // what "beta" was made, in this file
};

// Files of a few lines each, every third line's "beta" made longer and some
// others' taken out, some files changed near their end only. Runs of files
// make it longer in another way: as a table's target changed between runs.
QList<Changed> MakeFiles(int count)
{
    QList<Changed> files;
    for (int f = 0; f < count; ++f) {
        Changed file;
        file.longer = (f / 200) % 2 ? "BETA!" : "BETA-BETA";
        file.path = QDir::currentPath() + QStringLiteral("/d%1/f%2.txt").arg(f % 7).arg(f);
        const int lines = 5 + f % 40;
        for (int line = 0; line < lines; ++line) {
            const QByteArray head = "alpha " + QByteArray::number(f) + " ";
            file.original += head;
            file.result += head;
            if ((line + f) % 3 == 0) {
                file.changes.push_back({file.original.size(), file.original.size() + 4, file.result.size(),
                                        file.result.size() + file.longer.size()});
                file.result += file.longer;
            } else if ((line + f) % 5 == 0) {
                file.changes.push_back({file.original.size(), file.original.size() + 4, file.result.size(),
                                        file.result.size()});
            } else {
                file.result += "beta";
            }
            file.original += "beta";
            const QByteArray tail = " gamma " + QByteArray::number(line) + "\n";
            file.original += tail;
            file.result += tail;
        }
        files.append(file);
    }
    return files;
}

// The bytes each change put in, as a run tells them: views of the result.
std::vector<QByteArrayView> Inserted(const TTextChanges& changes, const QByteArray& result)
{
    std::vector<QByteArrayView> inserted;
    for (const TTextChange& c : changes)
        inserted.push_back(QByteArrayView(result).sliced(c.newStart, c.newEnd - c.newStart));
    return inserted;
}

// The same changes as the one pass tells them: each replacement with the
// row whose target it got, the longer "beta" (row 5) or nothing (row 2).
std::vector<TReplacement> Replacements(const TTextChanges& changes)
{
    std::vector<TReplacement> replacements;
    for (const TTextChange& c : changes)
        replacements.push_back({uint32_t(c.oldStart), uint32_t(c.oldEnd), c.newEnd > c.newStart ? 5 : 2});
    return replacements;
}

// What the run printed before the printer had a thread: each file's diff
// in turn.
QByteArray Expected(const QList<Changed>& files, qsizetype count, bool colour)
{
    QByteArray all;
    const QString folder = QDir::currentPath() + QLatin1Char('/');
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray name = files[i].path.mid(folder.size()).toUtf8();
        TTextChanges changes = files[i].changes;
        DiffText("a/" + name, "b/" + name, true, files[i].original, files[i].result, changes, colour, all);
    }
    return all;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// The printer makes and writes the diffs on its own thread while the run
// goes on: they must come out whole and in the run's order, whatever room
// its queue has.
class TestDiffPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsEveryFileInOrder_data()
    {
        QTest::addColumn<qsizetype>("queueBytes");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("asReplacements");
        QTest::newRow("one file at a time") << qsizetype(1) << false << false;
        QTest::newRow("a few files") << qsizetype(4000) << true << false;
        QTest::newRow("all of them") << DiffPrinter::kQueueBytes << false << false;
        QTest::newRow("replacements, one file at a time") << qsizetype(1) << false << true;
        QTest::newRow("replacements, a few files") << qsizetype(4000) << true << true;
    }

    void printsEveryFileInOrder()
    {
        QFETCH(qsizetype, queueBytes);
        QFETCH(bool, colour);
        QFETCH(bool, asReplacements);
        QTemporaryDir dir;
        const QString outPath = dir.filePath(QStringLiteral("diff"));
        const int out = ::open(QFile::encodeName(outPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(out >= 0);
        const QList<Changed> files = MakeFiles(1500);
        const qsizetype half = files.size() / 2;
        {
            DiffPrinter printer(colour, out, queueBytes);
            TTextChanges changes; // the run's, filled anew for each file
            std::vector<TReplacement> replacements;
            std::vector<int> rows;
            for (qsizetype i = 0; i < files.size(); ++i) {
                // The run's own text changes afterwards (its buffers go on to
                // the next file): what was handed over must not; nor the
                // bytes the changes put in, valid during the call only; nor
                // the rows' targets.
                QByteArray original = files[i].original;
                QByteArray result = files[i].result;
                QByteArray longer = files[i].longer;
                longer.detach();
                const std::vector<QByteArrayView> targets{{}, {}, {}, {}, {}, longer};
                std::vector<QByteArrayView> inserted;
                TFileChanges noted{files[i].path, original, changes, inserted, result.size(), 1};
                if (asReplacements) {
                    changes.clear();
                    replacements = Replacements(files[i].changes);
                    // The rows that replaced in this file, as the run tells them.
                    rows.clear();
                    for (const int row : {2, 5}) {
                        if (std::any_of(replacements.begin(), replacements.end(),
                                        [row](const TReplacement& r) { return r.row == row; }))
                            rows.push_back(row);
                    }
                    noted.replacements = &replacements;
                    noted.targets = &targets;
                    noted.rows = &rows;
                    printer.ChangesNoted(noted);
                } else {
                    changes.assign(files[i].changes.begin(), files[i].changes.end());
                    inserted = Inserted(files[i].changes, result);
                    printer.ChangesNoted(noted);
                }
                original.fill('#');
                result.fill('#');
                longer.fill('#');
                // Nor the room the printer may have left in the changes'
                // place, which the run fills next.
                changes.assign(changes.capacity(), TTextChange{0, 1, 0, 1});
                replacements.assign(replacements.capacity(), TReplacement{0, 1, 5});
                if (i + 1 == half) {
                    // What is asked on the terminal comes after the diffs of
                    // the files before.
                    printer.Drain();
                    QCOMPARE(ReadAll(outPath), Expected(files, half, colour));
                }
            }
            QCOMPARE(printer.Error(), 0);
        }
        ::close(out);
        QCOMPARE(ReadAll(outPath), Expected(files, files.size(), colour));
    }

    // Once the diff cannot be written, the run is told to stop and is never
    // kept waiting for room; a closed pipe does not end the program.
    void failedWriteStopsTheRun_data()
    {
        QTest::addColumn<bool>("closedPipe");
        QTest::addColumn<int>("error");
        QTest::newRow("reader gone") << true << EPIPE;
        QTest::newRow("device full") << false << ENOSPC;
    }

    void failedWriteStopsTheRun()
    {
        QFETCH(bool, closedPipe);
        QFETCH(int, error);
        int out = -1;
        if (closedPipe) {
            int ends[2];
            QCOMPARE(::pipe(ends), 0);
            ::close(ends[0]);
            out = ends[1];
        } else {
            out = ::open("/dev/full", O_WRONLY);
            if (out < 0)
                QSKIP("no /dev/full here");
        }
        std::atomic<bool> cancel{false};
        std::atomic<bool> stop{false};
        const QList<Changed> files = MakeFiles(400);
        {
            DiffPrinter printer(false, out, 1);
            printer.StopOnFailure(&cancel, &stop);
            for (const Changed& file : files) {
                TTextChanges changes = file.changes;
                printer.ChangesNoted(
                    {file.path, file.original, changes, Inserted(file.changes, file.result), file.result.size(), 1});
            }
            printer.Drain();
            QCOMPARE(printer.Error(), error);
            QVERIFY(cancel);
            QVERIFY(stop);
        }
        ::close(out);
    }
};

QTEST_GUILESS_MAIN(TestDiffPrinter)
#include "tst_diffprinter.moc"
