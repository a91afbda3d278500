/*
 * Checks how a filter text of description and mask pairs, split by bars, becomes a list of file
 * flags with one selected. Most tests set a filter, do one operation, then compare the resulting
 * filter text, the selected index and the number of Changed signals. The tests that prompt for a
 * flag first load their replies into a ScriptedHost, which also records the prompts and warnings.
 * The last test connects Changed to FollowSelectedFlag and follows a chosen mask into a list, a
 * remembered value and a log file.
 */
#include "selection/FileFlags.h"

#include "log/Log.h"
#include "system/RunFlags.h"

#include "ScriptedHost.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;
using tess::test::ScriptedHost;

namespace {

const QString kDefault = QStringLiteral("All files (*.*)|*.*");
// Stands for a dismissed prompt in the answer tables. Queue compares by text, so no row can use
// this text as a real answer.
const QString kCancel = QStringLiteral("<cancel>");

// Must run before the call that prompts, since answers are taken in the order queued. A cancel is
// queued as an empty optional, which keeps it distinct from an empty string typed by the user.
void Queue(ScriptedHost& host, const QStringList& answers)
{
    for (const QString& answer : answers)
        host.inputAnswers.enqueue(answer == kCancel ? std::nullopt : std::optional<QString>(answer));
}

// Flattens the parsed entries into one string, so a single comparison covers their number, order
// and content. An empty list gives an empty string.
QString Masks(const TFileFlags& flags)
{
    QStringList masks;
    for (const TFileFlags::Entry& entry : flags.Entries())
        masks << entry.description + QLatin1Char('=') + entry.mask;
    return masks.join(QLatin1Char(','));
}

} // namespace

class TestFileFlags : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void parsesPairs_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("entries");
        QTest::newRow("default") << kDefault << QStringLiteral("All files (*.*)=*.*");
        QTest::newRow("two") << QStringLiteral("A|*.a|(*.b)|*.b") << QStringLiteral("A=*.a,(*.b)=*.b");
        // The third piece has no bar after it, so it has no partner and only A survives. In the
        // next row the bar is there, so the mask exists and is merely empty.
        QTest::newRow("a description without mask is dropped")
            << QStringLiteral("A|*.a|orphan") << QStringLiteral("A=*.a");
        QTest::newRow("an empty mask is still a mask") << QStringLiteral("A|") << QStringLiteral("A=");
        QTest::newRow("empty") << QString() << QString();
    }

    void parsesPairs()
    {
        QFETCH(QString, filter);
        QFETCH(QString, entries);
        TFileFlags flags;
        flags.SetFilter(filter);
        QCOMPARE(Masks(flags), entries);
        // Parsing selects the first entry; -1 means there is nothing to select.
        QCOMPARE(flags.ItemIndex(), flags.Count() ? 0 : -1);
    }

    // The steps share one object and one signal count, so each depends on the state left by the
    // step before it.
    void settingTheFilter()
    {
        TFileFlags flags;
        QCOMPARE(flags.Filter(), kDefault);
        QCOMPARE(flags.Mask(), QStringLiteral("*.*"));
        QSignalSpy changed(&flags, &TFileFlags::Changed);

        // The same text in another case changes nothing at all.
        flags.SetItemIndex(-1);
        // The index was put at -1 beforehand because a real change of filter would move it to 0,
        // which makes an unwanted re-parse visible.
        flags.SetFilter(QStringLiteral("ALL FILES (*.*)|*.*"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(flags.Filter(), kDefault);
        QCOMPARE(flags.ItemIndex(), -1);

        flags.SetFilter(QStringLiteral("(*.c)|*.c|(*.h)|*.h"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(flags.ItemIndex(), 0);
        QCOMPARE(flags.Text(), QStringLiteral("(*.c)"));

        // With none selected the mask is the last entry's, which becomes selected.
        flags.SetItemIndex(-1);
        // Text has to be read before Mask here, because reading the mask changes the selection.
        QCOMPARE(flags.Text(), QString());
        QCOMPARE(flags.Mask(), QStringLiteral("*.h"));
        QCOMPARE(flags.ItemIndex(), 1);
        // Still the one signal from SetFilter: neither SetItemIndex nor the selection made by Mask
        // emits Changed. Choose, below, does.
        QCOMPARE(changed.count(), 1);

        flags.Choose(0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(flags.Mask(), QStringLiteral("*.c"));

        flags.SetFilter(QString());
        QCOMPARE(flags.Count(), 0);
        QCOMPARE(flags.Mask(), QStringLiteral("*.*"));
    }

    void dropMasksAreAllFlags_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("masks");
        // Each mask is followed by a semicolon, the last one too. The fallback for an empty list
        // has none.
        QTest::newRow("all files and txt") << kDefault + QStringLiteral("|(*.txt)|*.txt")
                                           << QStringLiteral("*.*;*.txt;");
        QTest::newRow("none") << QString() << QStringLiteral("*.*");
    }

    void dropMasksAreAllFlags()
    {
        QFETCH(QString, filter);
        QFETCH(QString, masks);
        TFileFlags flags;
        flags.SetFilter(filter);
        QCOMPARE(flags.DropMasks(), masks);
        QCOMPARE(flags.ItemIndex(), flags.Count() ? 0 : -1); // the selection stays
    }

    void usableFilter()
    {
        TFileFlags flags;
        // A mask of one space counts as blank, so the whole filter gives way to the default.
        flags.SetFilter(QStringLiteral("Blank| "));
        flags.EnsureUsableFilter();
        QCOMPARE(flags.Filter(), kDefault);

        flags.SetFilter(QStringLiteral("(*.md)|*.md"));
        QCOMPARE(flags.Mask(), QStringLiteral("*.md"));
        flags.EnsureUsableFilter();
        QCOMPARE(flags.Filter(), QStringLiteral("(*.md)|*.md"));
    }

    // The index column is the selection after the call, and warnings is the number of refused
    // answers.
    void askFileFlag_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("warnings");

        const QString withTxt = kDefault + QStringLiteral("|(*.txt)|*.txt");
        QTest::newRow("new flag") << kDefault << QStringList{"*.txt"} << true << withTxt << 1 << 0;
        // Giving a listed mask still counts as added: the filter stays as it is and the existing
        // entry, index 1, gets selected.
        QTest::newRow("already listed") << withTxt << QStringList{"*.txt"} << true << withTxt << 1 << 0;
        // Masks are matched with case, unlike the filter text as a whole in SetFilter. Entries 0
        // and 1 stay and the new one lands at 2.
        QTest::newRow("other case is another flag")
            << withTxt << QStringList{"*.TXT"} << true << withTxt + QStringLiteral("|(*.TXT)|*.TXT") << 2 << 0;
        QTest::newRow("into an empty list") << QString() << QStringList{"?.c"} << true << QStringLiteral("(?.c)|?.c")
                                            << 0 << 0;
        QTest::newRow("no wildcard, then a flag")
            << kDefault << QStringList{"readme", "*.md"} << true << kDefault + QStringLiteral("|(*.md)|*.md") << 1
            << 1;
        QTest::newRow("no wildcard, then cancel")
            << kDefault << QStringList{"readme", kCancel} << false << kDefault << 0 << 1;
        QTest::newRow("cancel") << kDefault << QStringList{kCancel} << false << kDefault << 0 << 0;
        // The answer has wildcards but is refused for its bar. Appended as (*.a|*.b)|*.a|*.b it
        // would split into four pieces and give two wrong pairs.
        QTest::newRow("a bar would break the pairs")
            << kDefault << QStringList{"*.a|*.b", kCancel} << false << kDefault << 0 << 1;
        // The orphan must go before the new pair is appended; otherwise it would take (*.txt) as
        // its mask and shift the pairs after it.
        QTest::newRow("after a stray description")
            << kDefault + QStringLiteral("|orphan") << QStringList{"*.txt"} << true << withTxt << 1 << 0;
    }

    void askFileFlag()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, answers);
        QFETCH(bool, added);
        QFETCH(QString, result);
        QFETCH(int, index);
        QFETCH(int, warnings);

        ScriptedHost host;
        TFileFlags flags;
        flags.SetFilter(filter);
        QSignalSpy changed(&flags, &TFileFlags::Changed);
        Queue(host, answers);

        QCOMPARE(AskFileFlag(flags, host) == TFlagAnswer::Added, added);
        QCOMPARE(flags.Filter(), result);
        QCOMPARE(flags.ItemIndex(), index);
        // One prompt for each queued answer: a refusal asks again, while a valid flag or a cancel
        // ends the asking.
        QCOMPARE(host.inputs.size(), answers.size());
        for (const ScriptedHost::Input& input : host.inputs) {
            QCOMPARE(input.title, QStringLiteral("Tessarin-32"));
            QCOMPARE(input.prompt, QStringLiteral("Please enter a file flag:"));
            QCOMPARE(input.initial, QStringLiteral("*.*"));
        }
        QCOMPARE(host.messages.size(), warnings);
        for (const ScriptedHost::Message& message : host.messages) {
            QCOMPARE(message.msg, QStringLiteral("You have entered an invalid files flag."));
            QCOMPARE(message.comment, QStringLiteral("You must give a valid flag name containing ? or * chars!"));
            QCOMPARE(message.kind, quint8(mkWarning));
            QCOMPARE(message.buttons, quint16(mbOK));
        }
        if (added) {
            QVERIFY(changed.count() >= 1);
            QCOMPARE(flags.Mask(), answers.last());
            QCOMPARE(flags.Text(), QLatin1Char('(') + answers.last() + QLatin1Char(')'));
        } else {
            // Cancelling emits nothing, even after a refused answer.
            QCOMPARE(changed.count(), 0);
        }
    }

    void setUniqueFlag_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("result");
        const QString start = kDefault + QStringLiteral("|(*.txt)|*.txt");
        QTest::newRow("answered") << QStringList{"*.h"} << QStringLiteral("(*.h)|*.h");
        QTest::newRow("cancelled") << QStringList{kCancel} << start;
        QTest::newRow("refused, then cancelled") << QStringList{"readme", kCancel} << start;
    }

    void setUniqueFlag()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, result);
        ScriptedHost host;
        TFileFlags flags;
        flags.SetFilter(kDefault + QStringLiteral("|(*.txt)|*.txt"));
        Queue(host, answers);
        SetUniqueFileFlag(flags, host);
        QCOMPARE(flags.Filter(), result);
        // Holds in each row: a replaced list starts at its first entry, and a cancel leaves the
        // selection at 0.
        QCOMPARE(flags.ItemIndex(), 0);
    }

    void removeSelectedFlag_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("entries");

        const QString withTxt = kDefault + QStringLiteral("|(*.txt)|*.txt");
        QTest::newRow("the added flag") << withTxt << 1 << kDefault << QStringLiteral("All files (*.*)=*.*");
        QTest::newRow("the default") << withTxt << 0 << QStringLiteral("(*.txt)|*.txt")
                                     << QStringLiteral("(*.txt)=*.txt");
        // The list is not left empty: a catch-all entry takes the place of the last flag,
        // described as (*.*) and not with the default's wording.
        QTest::newRow("the only flag") << QStringLiteral("(*.txt)|*.txt") << 0 << QStringLiteral("(*.*)|*.*")
                                       << QStringLiteral("(*.*)=*.*");
        // Removal goes by description, so selecting index 2 also takes out index 0, and only (*.h)
        // remains.
        QTest::newRow("every entry of that name")
            << QStringLiteral("(*.c)|*.c|(*.h)|*.h|(*.c)|*.c") << 2 << QStringLiteral("(*.h)|*.h")
            << QStringLiteral("(*.h)=*.h");
        QTest::newRow("others keep their own masks")
            << QStringLiteral("Sources|*.c;*.h|(*.txt)|*.txt") << 1 << QStringLiteral("Sources|*.c;*.h")
            << QStringLiteral("Sources=*.c;*.h");
    }

    void removeSelectedFlag()
    {
        QFETCH(QString, filter);
        QFETCH(int, selected);
        QFETCH(QString, result);
        QFETCH(QString, entries);
        TFileFlags flags;
        flags.SetFilter(filter);
        // Selected without a signal and before the spy exists, so the single Changed counted below
        // comes from the removal, however many entries it drops.
        flags.SetItemIndex(selected);
        QSignalSpy changed(&flags, &TFileFlags::Changed);
        RemoveSelectedFileFlag(flags);
        QCOMPARE(flags.Filter(), result);
        QCOMPARE(Masks(flags), entries);
        QCOMPARE(changed.count(), 1);
    }

    void selectedFlagBecomesTheListMask()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ScriptedHost host;
        RunFlags runFlags;
        TLog log(host, runFlags);
        TLogOptions logOptions;
        logOptions.create = true;
        logOptions.interfaceEvents = true;
        logOptions.logFile = dir.filePath(QStringLiteral("tess.log"));
        log.Open(logOptions);

        TFileFlags flags;
        // Set before the connection below, so the first selection is neither applied nor logged.
        flags.SetFilter(kDefault + QStringLiteral("|(*.txt)|*.txt|(*.bad)|*.bad"));
        QString listMask;
        QString remembered;
        // The file list refuses one mask, as a failing read of its folder would.
        auto apply = [&listMask](const QString& mask) {
            if (mask == QLatin1String("*.bad"))
                return false;
            listMask = mask;
            return true;
        };
        QObject::connect(&flags, &TFileFlags::Changed,
                         [&] { FollowSelectedFlag(flags, remembered, apply, &log, true); });

        flags.Choose(1);
        QCOMPARE(listMask, QStringLiteral("*.txt"));
        QCOMPARE(remembered, QStringLiteral("*.txt"));
        // The refused mask must leave both the list and the remembered mask at the previous value.
        flags.Choose(2);
        QCOMPARE(listMask, QStringLiteral("*.txt"));
        QCOMPARE(remembered, QStringLiteral("*.txt"));
        flags.Choose(0);
        QCOMPARE(listMask, QStringLiteral("*.*"));

        // Closed before reading, so the file holds everything the log wrote.
        log.Close();
        QFile file(logOptions.logFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray logged = file.readAll();
        QVERIFY(logged.contains("interface::filter set to *.txt\r\n"));
        QVERIFY(logged.contains("interface::filter set to *.*\r\n"));
        QVERIFY(!logged.contains("*.bad"));
    }
};

QTEST_GUILESS_MAIN(TestFileFlags)
#include "tst_fileflags.moc"
