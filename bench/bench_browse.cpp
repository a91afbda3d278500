// Responsiveness of the folder tree and the file list on large folders
// (offscreen unless a platform is chosen). Run on demand:
//   build/bench/bench_browse [entries] [folder ...]
// Makes a folder of `entries` files (100,000 by default) and 100 subfolders
// in a temporary directory, then for it and each folder given (/usr,
// /usr/share and /usr/lib by default) prints the time the folder tree takes
// to navigate there, the time the file list takes to show it, and the
// longest time the event loop was held up by either. Last, a quick walk
// through all of them in a row, where only the last folder may be shown.
#include "HoldUpMeter.h"

#include "ui/browse/PicFileListBox.h"
#include "ui/browse/ShellView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace tess;

namespace {

bool MakeFolder(const QString& root, int entries)
{
    for (int i = 0; i < 100; ++i) {
        if (!QDir().mkpath(QStringLiteral("%1/folder%2").arg(root).arg(i)))
            return false;
    }
    for (int i = 0; i < entries; ++i) {
        const QByteArray path = QStringLiteral("%1/file%2.txt").arg(root).arg(i).toUtf8();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// Runs the event loop until the signal has come `count` times; false after a minute.
bool WaitFor(QSignalSpy& spy, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (spy.count() < count) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QStringList folders;
    for (int i = 2; i < argc; ++i)
        folders << QString::fromLocal8Bit(argv[i]);
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr"), QStringLiteral("/usr/share"), QStringLiteral("/usr/lib")};

    QTemporaryDir temp;
    const QString big = temp.filePath(QStringLiteral("big"));
    QElapsedTimer making;
    making.start();
    if (!temp.isValid() || !MakeFolder(big, entries)) {
        std::fprintf(stderr, "cannot make the folder of %d entries\n", entries);
        return 2;
    }
    std::printf("made %d files and 100 folders in %.1f s\n", entries, making.elapsed() / 1000.0);
    folders.prepend(big);

    TShellView tree;
    tree.resize(250, 500);
    tree.show();
    TPicFileListBox list;
    list.resize(250, 500);
    list.show();
    QSignalSpy navigated(&tree, &TShellView::NavigationFinished);
    QSignalSpy loaded(&list, &TPicFileListBox::Loaded);
    HoldUpMeter meter;

    std::printf("%-28s %10s %10s %10s %9s\n", "folder", "tree_s", "list_s", "entries", "hold_ms");
    for (const QString& folder : std::as_const(folders)) {
        meter.Reset();
        QElapsedTimer clock;
        clock.start();
        tree.SetDirectory(folder);
        if (!WaitFor(navigated, navigated.count() + 1))
            std::printf("%-28s the tree never arrived\n", qPrintable(folder));
        const double treeTime = clock.elapsed() / 1000.0;
        clock.restart();
        list.SetDirectory(folder);
        if (!WaitFor(loaded, loaded.count() + 1))
            std::printf("%-28s the list never filled\n", qPrintable(folder));
        const double listTime = clock.elapsed() / 1000.0;
        // The shown rows are painted before the figure is taken.
        list.scrollToBottom();
        QCoreApplication::processEvents();
        std::printf("%-28s %10.3f %10.3f %10lld %9lld\n", qPrintable(folder), treeTime, listTime,
                    qlonglong(list.Entries().size()), qlonglong(meter.longest));
    }

    // A quick walk: every folder asked in a row; only the last one is shown.
    meter.Reset();
    QElapsedTimer clock;
    clock.start();
    const int before = loaded.count();
    for (const QString& folder : folders.mid(1))
        list.SetDirectory(folder);
    list.SetDirectory(big);
    WaitFor(loaded, before + 1);
    QCoreApplication::processEvents();
    std::printf("%-28s %10s %10.3f %10lld %9lld\n", "quick walk, last: big", "-", clock.elapsed() / 1000.0,
                qlonglong(list.Entries().size()), qlonglong(meter.longest));
    return 0;
}
