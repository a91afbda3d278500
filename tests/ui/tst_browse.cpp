/*
 * Exercises the browsing widgets: the file list, the folder tree, the folder properties window and
 * the directory dialog. The tests build real files in a temporary folder, point a widget at them
 * and compare what it shows. The widgets read folders in the background, so a test attaches its
 * signal spies first, starts the read, waits with the QTRY macros for a signal or a state, and
 * then checks the result. init gives a test fresh settings and a fresh folder, and cleanup takes
 * them away again. The _data slots supply the rows that the slot of the same name runs through.
 */
#include "TempSettings.h"
#include "TreeBuilder.h"

#include "settings/Options.h"
#include "system/FileNames.h"
#include "system/FileUrls.h"
#include "ui/browse/DirSelect.h"
#include "ui/browse/FFProp.h"
#include "ui/browse/PicFileListBox.h"
#include "ui/browse/PropertyTexts.h"
#include "ui/browse/ShellModel.h"
#include "ui/browse/ShellView.h"
#include "ui/tree/ShellGlyphArt.h"
#include "ui/tree/TreeGlyphs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

// Makes the files and folders of a listing: names ending in "/" are folders.
bool MakeEntries(const QString& root, const QStringList& names)
{
    // Entries are made in the order given, and the first failure ends the loop, leaving the
    // earlier ones in place. Files get the single byte "x", since the tests that use this look at
    // names and not at contents. An empty list makes nothing and counts as success.
    for (const QString& name : names) {
        const QString path = QDir(root).filePath(name);
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
        } else if (!WriteFile(path, "x")) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard writable locations to test folders, so a run leaves the user's
    // own configuration and data alone. It is set once, before the first init.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void imageListHasEveryGlyph();
    void fileListShowsMatchingFilesThenFolders_data();
    void fileListShowsMatchingFilesThenFolders();
    void fileListKeepsOnlyTheLastFolder();
    void fileListSelectsAnEntryOnceRead();
    void navigationOpensEachLevel();
    void rawNamesShownEscapedAndDraggedExactly();
    void reReadShowsNewAndGoneFolders();
    void folderTreeModelIsSound();
    void sizeTexts_data();
    void sizeTexts();
    void timeTexts_data();
    void timeTexts();
    void propertiesCountAFolder_data();
    void propertiesCountAFolder();
    void propertiesRememberTheirPlace();
    void directoryDialogRefusesCharacters_data();
    void directoryDialogRefusesCharacters();
    void directoryDialogFollowsTheTypedPath();

private:
    // Held by pointer so that init can build a new one for a test and cleanup can drop it at a
    // chosen moment, rather than when the test object goes.
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBrowse::init()
{
    // The settings come first because the widgets a test creates may read them. cleanup goes the
    // other way round.
    m_settings = std::make_unique<TempSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestBrowse::cleanup()
{
    // Release runs while the temporary folder and the settings still exist; the folder goes next
    // and the settings last, the reverse of init.
    TDirSelect::Release();
    m_dir.reset();
    m_settings.reset();
}

void TestBrowse::imageListHasEveryGlyph()
{
    // Every index has a picture of its own, and nothing past the list.
    QSet<QByteArray> pictures;
    // The raw pixel bytes go into a set, where equal pictures fall together. The set reaches
    // sgCount entries only if no two glyphs look the same.
    for (int index = 0; index < sgCount; ++index) {
        const QImage image = TTreeGlyphs::Pixmap(index).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    QCOMPARE(pictures.size(), int(sgCount));
    // sgCount is the first index past the end and -1 the last one before the start. Both must give
    // a null pixmap instead of a neighbouring glyph.
    QVERIFY(TTreeGlyphs::Pixmap(sgCount).isNull());
    QVERIFY(TTreeGlyphs::Pixmap(-1).isNull());
}

void TestBrowse::fileListShowsMatchingFilesThenFolders_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("note");

    // "c.TXT" shows that a mask matches whatever the case, and "A.txt" before "b.txt" that sorting
    // ignores case too. "data.bin" fits neither mask and drops out. "zeta/" and "Alpha/" are
    // listed although no mask fits them, after the files and without their slash.
    const QStringList mixed{"b.txt", "A.txt", "c.TXT", "notes.log", "data.bin", "zeta/", "Alpha/"};
    QTest::newRow("one mask") << mixed << "*.txt" << QStringList{"A.txt", "b.txt", "c.TXT", "Alpha", "zeta"} << "";
    QTest::newRow("two masks, sorted together")
        << mixed << "*.txt;*.log" << QStringList{"A.txt", "b.txt", "c.TXT", "notes.log", "Alpha", "zeta"} << "";
    QTest::newRow("hidden files listed")
        << QStringList{".hidden.txt", "shown.txt", ".config/"} << "*.*"
        << QStringList{".hidden.txt", "shown.txt", ".config"} << "";
    // The note is "[none]" when nothing at all is shown, be it for an empty folder or for a mask
    // that fits no file. In the rows above it is empty.
    QTest::newRow("empty folder") << QStringList{} << "*.*" << QStringList{} << "[none]";
    QTest::newRow("no match, no folder") << QStringList{"a.bin"} << "*.txt" << QStringList{} << "[none]";
}

void TestBrowse::fileListShowsMatchingFilesThenFolders()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, mask);
    QFETCH(QStringList, shown);
    QFETCH(QString, note);
    QVERIFY(MakeEntries(m_dir->path(), entries));

    TPicFileListBox list;
    // The spy has to be there before SetDirectory starts the read, or the signal could be missed.
    // Setting the mask before a folder is chosen starts no read that reports, which is why exactly
    // one Loaded is expected.
    QSignalSpy loaded(&list, &TPicFileListBox::Loaded);
    list.SetMask(mask);
    list.SetDirectory(m_dir->path());
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(list.Entries(), shown);
    QCOMPARE(list.StatusNote(), note);
    QVERIFY(!list.Loading());
}

void TestBrowse::fileListKeepsOnlyTheLastFolder()
{
    // Many folders asked for in a row: the loaders before the last are
    // stopped, and only the last folder's entries come in.
    QStringList many;
    // Three hundred files in each of the first three folders give their loaders something to be
    // stopped in, while "last" holds a single file that cannot be mistaken for one of theirs.
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("f%1.txt").arg(i);
    for (const char* folder : {"one", "two", "three"})
        QVERIFY(MakeEntries(m_dir->filePath(QLatin1String(folder)), many));
    QVERIFY(MakeEntries(m_dir->filePath(QStringLiteral("last")), {"only.txt"}));

    TPicFileListBox list;
    QSignalSpy loaded(&list, &TPicFileListBox::Loaded);
    for (const char* folder : {"one", "two", "three", "last"})
        list.SetDirectory(m_dir->filePath(QLatin1String(folder)));
    // Waiting for Loading to turn false covers the whole row of requests. One Loaded in total then
    // shows that the stopped loaders did not report.
    QTRY_VERIFY(!list.Loading());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(list.Entries(), QStringList{"only.txt"});
    QCOMPARE(list.DropDirectory(), m_dir->filePath(QStringLiteral("last")));
}

void TestBrowse::fileListSelectsAnEntryOnceRead()
{
    QVERIFY(MakeEntries(m_dir->path(), {"a.txt", "Readme.TXT", "z.txt"}));
    TPicFileListBox list;
    list.SetDirectory(m_dir->path());
    // Both calls come before the read is done, so the list has to remember the request until the
    // entries are in. The first names another folder and must not select this folder's "a.txt".
    list.SelectEntry(QStringLiteral("/elsewhere"), QStringLiteral("a.txt")); // not this folder's
    list.SelectEntry(m_dir->path(), QStringLiteral("README.txt"));
    QTRY_VERIFY(!list.Loading());
    // The name asked for was "README.txt": it is matched without regard to case, and the selection
    // gives back the spelling on disk.
    QCOMPARE(list.DropNames(), QStringList{"Readme.TXT"});
}

void TestBrowse::rawNamesShownEscapedAndDraggedExactly()
{
    // Names that are not UTF-8, made with the raw system calls.
    const QByteArray root = m_dir->path().toUtf8();
    // The byte 0xE9 followed by "/" or "." is not valid UTF-8. A hex escape takes in all the hex
    // digits that follow it, so a letter from a to f right after \xe9 would change the byte; the
    // names here go on with other characters.
    QCOMPARE(::mkdir((root + "/d\xe9").constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/d\xe9/inner").constData(), 0755), 0);
    // Opening with O_CREAT is enough to make the file. It stays empty, as its name is what
    // matters.
    const int fd = ::open((root + "/d\xe9/caf\xe9.txt").constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The decoded string has to carry the odd byte along, so that EncodeFileName gives the very
    // same bytes back in the comparisons below.
    const QString folder = DecodeFileName(root + "/d\xe9");

    TShellView view;
    QSignalSpy finished(&view, &TShellView::NavigationFinished);
    view.SetDirectory(folder + QStringLiteral("/inner"));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(EncodeFileName(view.Directory()), root + "/d\xe9/inner");
    // The view stands on "inner", so its parent is the odd folder. What is displayed is the
    // escaped form, a backslash followed by xE9, while the path checked above still holds the raw
    // byte.
    QCOMPARE(view.currentIndex().parent().data().toString(), QStringLiteral("d\\xE9"));

    TPicFileListBox list;
    QSignalSpy loaded(&list, &TPicFileListBox::Loaded);
    list.SetDirectory(folder);
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(list.Entries().size(), 2);
    // Files come before folders, so row 0 is the text file and row 1 is "inner".
    const QModelIndex file = list.model()->index(0, 0);
    QCOMPARE(file.data().toString(), QStringLiteral("caf\\xE9.txt"));
    // mimeData hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<QMimeData> dragged(list.model()->mimeData({file}));
    QCOMPARE(dragged->urls().size(), 1);
    QCOMPARE(EncodeFileName(PathOfFileUrl(dragged->urls().first())), root + "/d\xe9/caf\xe9.txt");
    // Removed here through the byte-exact native path, because the removal by QTemporaryDir goes
    // through QString names, which need not reach names that are not UTF-8.
    std::filesystem::remove_all(m_dir->path().toStdString());
}

void TestBrowse::navigationOpensEachLevel()
{
    // Two branches under "src" let the test check that reading a level brings in the siblings as
    // well, not just the folder on the way.
    const QString deep = m_dir->filePath(QStringLiteral("src/lib/core"));
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("src/doc/manual"))));

    TShellView view;
    QSignalSpy changed(&view, &TShellView::DirectoryChanged);
    QSignalSpy finished(&view, &TShellView::NavigationFinished);
    view.SetDirectory(deep);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(view.Directory(), deep);
    QCOMPARE(changed.count(), 1); // once, at the end
    QCOMPARE(changed.first().first().toString(), deep);

    // Every folder on the way is open and read.
    TShellModel* model = view.ShellModel();
    QModelIndex index = view.currentIndex();
    QStringList path;
    // The walk starts at the parent of "core" and goes up to the top of the tree. "core" itself is
    // left out, since reaching a folder does not mean that its own subfolders are in yet. A
    // placeholder marks a folder whose contents have not been read.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        QVERIFY2(view.isExpanded(up), qPrintable(up.data().toString()));
        QVERIFY(!model->ItemOf(up)->HasPlaceholder());
    }
    // Two steps up from "core": first "lib", then "src".
    const QModelIndex src = index.parent().parent();
    QCOMPARE(model->ItemOf(src)->parsingName, m_dir->filePath(QStringLiteral("src")));
    QStringList children;
    for (int row = 0; row < model->rowCount(src); ++row)
        children << model->index(row, 0, src).data().toString();
    QCOMPARE(children, (QStringList{"doc", "lib"}));

    // The same folder again, or one that is not there, does nothing.
    view.SetDirectory(deep);
    view.SetDirectory(m_dir->filePath(QStringLiteral("missing")));
    // Checked at once and without waiting, so neither call may even start a navigation.
    QVERIFY(!view.Navigating());
    QCOMPARE(view.Directory(), deep);

    // A path that ends early stops at the deepest folder there is.
    const QString other = m_dir->filePath(QStringLiteral("src/doc"));
    view.SetDirectory(other);
    // The second finish of the whole test: the two calls that did nothing are not to add to the
    // count.
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(view.Directory(), other);

    // Opening a folder by hand selects it, and says so. (The folders of the
    // last one reached may still be on their way.)
    QTRY_COMPARE(model->index(0, 0, view.currentIndex()).data().toString(), QStringLiteral("manual"));
    const QModelIndex manual = model->index(0, 0, view.currentIndex());
    QVERIFY(model->ItemOf(manual)->HasPlaceholder());
    // Earlier navigation has already raised the count, so the check is on the difference:
    // expanding must report exactly one change.
    const int told = changed.count();
    view.expand(manual);
    QTRY_COMPARE(view.currentIndex(), manual);
    QCOMPARE(changed.count(), told + 1);
    QCOMPARE(changed.last().first().toString(), m_dir->filePath(QStringLiteral("src/doc/manual")));
}

void TestBrowse::reReadShowsNewAndGoneFolders()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("top/old"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("top/keep/inner"))));
    const QString top = m_dir->filePath(QStringLiteral("top"));
    TShellView view;
    QSignalSpy finished(&view, &TShellView::NavigationFinished);
    view.SetDirectory(top);
    QTRY_COMPARE(finished.count(), 1);
    TShellModel* model = view.ShellModel();
    const QModelIndex topIndex = view.currentIndex();
    // Reads the rows afresh on each call, so that QTRY_COMPARE can poll it until the model has
    // caught up with the disk.
    auto names = [&] {
        QStringList out;
        for (int row = 0; row < model->rowCount(topIndex); ++row)
            out << model->index(row, 0, topIndex).data().toString();
        return out;
    };
    QTRY_COMPARE(names(), (QStringList{"keep", "old"}));
    // Open "keep": its child stays through the re-read of its parent.
    const QModelIndex keep = model->index(0, 0, topIndex);
    view.expand(keep);
    QTRY_VERIFY(!model->ItemOf(keep)->HasPlaceholder());

    // Both changes are made on disk behind the view's back; the names it shows are out of date
    // until it reads "top" again.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("top/new"))));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("top/old"))).removeRecursively());
    // With the pending events run after the collapse, the selection leaves "top" and comes back.
    // The detour is needed because making the current index current once more is no change and
    // would trigger nothing.
    view.collapse(topIndex);
    QTest::qWait(0);
    view.setCurrentIndex(keep.parent().parent()); // elsewhere, then back
    view.setCurrentIndex(topIndex);
    QTRY_COMPARE(names(), (QStringList{"keep", "new"}));
    // "keep" still has its child "inner", so the re-read updated the rows of "top" without
    // throwing away the branch that stayed.
    QCOMPARE(model->rowCount(model->index(0, 0, topIndex)), 1);

    // Refresh reads the open folders too.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("top/keep/second"))));
    // "top" was collapsed above and has to be open again for Refresh to take it in. "keep" then
    // goes from one child to two, "inner" and "second".
    view.expand(topIndex);
    view.Refresh();
    QTRY_COMPARE(model->rowCount(model->index(0, 0, topIndex)), 2);
}

void TestBrowse::folderTreeModelIsSound()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("a/b"))));
    TShellView view;
    // The tester is attached before the navigation, so it watches the rows being inserted as well
    // as the finished tree, and reports a broken model as a test failure. Declared after the view,
    // it is destroyed before the model it watches.
    QAbstractItemModelTester tester(view.ShellModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy finished(&view, &TShellView::NavigationFinished);
    view.SetDirectory(m_dir->filePath(QStringLiteral("a/b")));
    QTRY_COMPARE(finished.count(), 1);
    // The namespace: the desktop holds the home folder and the computer,
    // which holds "/" first.
    TShellModel* model = view.ShellModel();
    QCOMPARE(model->Desktop()->image, int(sgDesktop));
    QCOMPARE(model->Desktop()->children.size(), size_t(2));
    QCOMPARE(model->Home()->parsingName, QDir::homePath());
    QCOMPARE(model->Computer()->image, int(sgComputer));
    QCOMPARE(model->Computer()->children.front()->parsingName, QStringLiteral("/"));
}

void TestBrowse::sizeTexts_data()
{
    // A Kbyte is 1024 bytes, but the larger units go up by 1000: a Mbyte is 1024000 bytes and a
    // Gbyte 1024000000. So 1048576 / 1024000 = 1.024 is shown as 1.02, and 1023999 is still below
    // a Mbyte and rounds to 1000.00 Kbytes.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 bytes";
    QTest::newRow("1023") << qint64(1023) << "1023 bytes";
    QTest::newRow("1024") << qint64(1024) << "1.00 Kbytes (1024 bytes)";
    QTest::newRow("1536") << qint64(1536) << "1.50 Kbytes (1536 bytes)";
    QTest::newRow("below a thousand Kbytes") << qint64(1023999) << "1000.00 Kbytes (1023999 bytes)";
    QTest::newRow("1024000") << qint64(1024000) << "1.00 Mbytes (1024000 bytes)";
    QTest::newRow("1048576") << qint64(1048576) << "1.02 Mbytes (1048576 bytes)";
    QTest::newRow("1024000000") << qint64(1024000000) << "1.00 Gbytes (1024000000 bytes)";
    // The first factor is cast so that the product is worked out in 64 bits; 5120000000 does not
    // fit an int.
    QTest::newRow("past 32 bits") << qint64(5) * 1024000000 << "5.00 Gbytes (5120000000 bytes)";
}

void TestBrowse::sizeTexts()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatFolderSize(bytes), text);
}

void TestBrowse::timeTexts_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    // Seconds are cut down to an even number and the milliseconds dropped: 7.900 becomes 06, and 1
    // becomes 00 in the row below.
    const QTime odd(10, 30, 7, 900);
    QTest::newRow("odd second, two-second steps")
        << QDateTime(QDate(2026, 12, 14), odd) << "Monday, 14 December, 2026 (10:30:06)";
    QTest::newRow("first day of the old dates")
        << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)) << "Tuesday, 1 January, 1980 (00:00:00)";
    // The years covered run from 1980 to 2107. This row lies two seconds before the range and the
    // next one at the first moment after it; like an invalid time, they give an empty text.
    QTest::newRow("before 1980") << QDateTime(QDate(1979, 12, 31), QTime(23, 59, 58)) << "";
    QTest::newRow("after 2107") << QDateTime(QDate(2108, 1, 1), QTime(0, 0)) << "";
    QTest::newRow("no time") << QDateTime() << "";
}

void TestBrowse::timeTexts()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    // The tests run in the C locale; the time is local already.
    QCOMPARE(FormatFolderTime(time), text);
}

void TestBrowse::propertiesCountAFolder_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("counts");
    // The size ends in a blank because the two texts are compared exactly as the window holds
    // them. In the next row 1024 + 512 = 1536 bytes, which is 1.50 Kbytes.
    QTest::newRow("one file") << QList<int>{1023} << "1023 bytes "
                              << "in 1 file(s) and 0 subdir(s).";
    QTest::newRow("two files in a subfolder")
        << QList<int>{1024, 512} << "1.50 Kbytes (1536 bytes) "
        << "in 2 file(s) and 1 subdir(s).";
}

void TestBrowse::propertiesCountAFolder()
{
    QFETCH(QList<int>, sizes);
    QFETCH(QString, size);
    QFETCH(QString, counts);
    const QString folder = m_dir->filePath(QStringLiteral("counted"));
    QVERIFY(WriteFile(QDir(folder).filePath(QStringLiteral("first.bin")), QByteArray(sizes[0], 'x')));
    // The first size goes into the folder itself and the others into "sub", so a row with two
    // sizes yields two files and one subfolder.
    for (int i = 1; i < sizes.size(); ++i)
        QVERIFY(WriteFile(QDir(folder).filePath(QStringLiteral("sub/f%1.bin").arg(i)), QByteArray(sizes[i], 'x')));
    // Hidden entries are not counted.
    QVERIFY(WriteFile(QDir(folder).filePath(QStringLiteral(".hidden")), QByteArray(4000, 'x')));
    // If hidden entries were counted, the two files would add 8000 bytes and ".cache" one more
    // subfolder, so the totals below would not match.
    QVERIFY(WriteFile(QDir(folder).filePath(QStringLiteral(".cache/big")), QByteArray(4000, 'x')));

    TFFProp properties;
    // A count of another folder is stopped and never shown.
    properties.ShowProperties(QDir::rootPath());
    QCOMPARE(properties.Value("FNName"), QStringLiteral("/"));
    properties.ShowProperties(folder);
    QCOMPARE(properties.windowTitle(), QStringLiteral("Folder Properties"));
    QCOMPARE(properties.Value("FNName"), QStringLiteral("counted"));
    QCOMPARE(properties.Value("FNPhysical"), folder);
    // Name, place and time are there as soon as ShowProperties returns; the size and the counts
    // have to wait for the counting to end.
    QVERIFY(!properties.Value("FNWrite").isEmpty());
    QTRY_VERIFY(!properties.Counting());
    QCOMPARE(properties.Value("FNSize"), size);
    QCOMPARE(properties.Value("FNSizeExt"), counts);
}

void TestBrowse::propertiesRememberTheirPlace()
{
    {
        // The block destroys the first window before the stored values are read and a second
        // window is made, so the position can only come from the settings.
        TFFProp properties;
        properties.show();
        QVERIFY(QTest::qWaitForWindowExposed(&properties));
        properties.move(40, 50);
        properties.close();
    }
    QCOMPARE(ReadHiddenInt(QStringLiteral("FFProp.Left")), 40);
    QCOMPARE(ReadHiddenInt(QStringLiteral("FFProp.Top")), 50);
    TFFProp again;
    // The second window is not shown, so its place is already set by its constructor.
    QCOMPARE(again.pos(), QPoint(40, 50));
}

void TestBrowse::directoryDialogRefusesCharacters_data()
{
    // The refused characters are * ? [ ] | " < > and the broken bar U+00A6. The blank in the first
    // row is kept.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << "/tmp/a b"
                           << "/tmp/a b";
    QTest::newRow("wildcards") << "/tmp/*?x"
                               << "/tmp/x";
    QTest::newRow("brackets, pipes, quotes") << "/a[b]|\"<c>"
                                             << "/abc";
    QTest::newRow("broken bar") << QString("/a") + QChar(0x00A6) + "b"
                                << "/ab";
}

void TestBrowse::directoryDialogRefusesCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TDirSelect dialog;
    dialog.SelEdit()->clear();
    // The characters arrive as separate key presses, so the edit drops a refused one as it is
    // typed and goes on with the next. It is cleared first, so any path it opened with does not
    // mix in.
    QTest::keyClicks(dialog.SelEdit(), typed);
    QCOMPARE(dialog.SelEdit()->text(), kept);
}

void TestBrowse::directoryDialogFollowsTheTypedPath()
{
    const QString target = m_dir->filePath(QStringLiteral("one/two"));
    QVERIFY(QDir().mkpath(target));
    TDirSelect dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy finished(dialog.SelDir(), &TShellView::NavigationFinished);
    dialog.SelEdit()->clear();
    QTest::keyClicks(dialog.SelEdit(), target);
    // The text is a path after each key, and some of the shorter ones, such as the one ending in
    // "one", exist as well. The dialog may visit those first, so the test waits for the full path
    // and then for the tree to come to rest.
    QTRY_COMPARE(dialog.Directory(), target);
    QTRY_VERIFY(!dialog.SelDir()->Navigating());
    // The caret stayed where the typing left it, and the text is the typed one.
    QCOMPARE(dialog.SelEdit()->text(), target);
    QCOMPARE(dialog.SelEdit()->cursorPosition(), target.size());
    QVERIFY(dialog.SelEdit()->hasFocus());

    // Choosing in the tree shows the folder's path in the edit.
    const QModelIndex parent = dialog.SelDir()->currentIndex().parent();
    dialog.SelDir()->setFocus();
    // Typing has set the edit's modified flag. The flag is cleared and the focus moved to the
    // tree, so that the edit no longer looks as if it were being typed in.
    dialog.SelEdit()->setModified(false);
    dialog.SelDir()->setCurrentIndex(parent);
    QCOMPARE(dialog.SelEdit()->text(), m_dir->filePath(QStringLiteral("one")));
}

// QTEST_MAIN sets up a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
