// Time to idle of a drop of a generated folder on the tagged files tree
// control, with its view attached and shown (offscreen unless a platform is
// chosen). Run on demand:
//   build/bench/bench_drop_view [files] [directories] [bare|working|responsive|shell ...]
// The folder (100,000 empty files in 5,000 directories by default) is made in
// a temporary directory and removed at the end. Modes:
//   bare        the tree alone, no view: the collectors' own cost
//   working     a drop from the folder tree behind the modal working window
//   responsive  the same drop with Multithread on and a status bar
//   shell       a file manager's drop (text/uri-list) of the folder
// Prints per mode the time from the start of the drop to its end, the
// longest time the event loop was held up, the memory per node, and the
// times of opening the folders that hold files (HalfExpand), marking every
// file as the replacements operation does, giving a loaded tree its glyphs,
// sorting and clearing the full tree with the view attached.
#include "HoldUpMeter.h"
#include "ScriptedHost.h"

#include "containers/Workspace.h"
#include "selection/Collector.h"
#include "selection/TagTree.h"
#include "ui/tree/DropSource.h"
#include "ui/tree/DropView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

using namespace tess;

namespace {

class FolderTree : public QObject, public TDropSource {
public:
    explicit FolderTree(QString directory) : m_directory(std::move(directory)) {}
    Kind DropKind() const override { return Kind::FolderTree; }
    QString DropClassName() const override { return QStringLiteral("TShellView"); }
    QString DropDirectory() const override { return m_directory; }
    QStringList DropNames() const override { return {}; }

private:
    QString m_directory;
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Groups of directories, each holding the rest as subdirectories; files
// spread evenly over all directories.
bool Generate(const QString& root, int files, int directories)
{
    const int groups = std::max(1, int(std::lround(std::sqrt(double(directories)))));
    QStringList dirs;
    for (int d = 0; d < directories; ++d) {
        const int group = d % groups;
        const QString groupDir = root + QStringLiteral("/group%1").arg(group, 3, 10, QLatin1Char('0'));
        dirs << (d < groups ? groupDir
                            : groupDir + QStringLiteral("/sub%1").arg(d / groups, 4, 10, QLatin1Char('0')));
    }
    for (const QString& dir : dirs) {
        if (!QDir().mkpath(dir))
            return false;
    }
    for (int f = 0; f < files; ++f) {
        const QByteArray path = QFile::encodeName(
            dirs[f % directories] + QStringLiteral("/file%1.txt").arg(f, 6, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

void ShellDrop(TDropView& view, const QString& path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = view.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    if (!drop.isAccepted())
        return;
    // The drop starts once the drag has ended and returns when it is over.
    while (view.DropRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <typename Fn>
double Seconds(Fn&& fn)
{
    QElapsedTimer clock;
    clock.start();
    fn();
    return clock.nsecsElapsed() / 1e9;
}

void RunBare(const QString& root)
{
    malloc_trim(0);
    const size_t heapBefore = HeapInUse();
    auto tree = std::make_unique<TTagTree>();
    HoldUpMeter meter;
    const double elapsed = Seconds([&] {
        Collect(*tree, nullptr, TCollectOptions{}, std::nullopt, QStringLiteral("*.*"), root);
        while (!tree->idle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    const int nodes = tree->NodeCount();
    std::printf("%-10s %7.3f s to idle  %7d nodes (%d files)  longest hold-up %4lld ms  heap %4.0f B/node\n",
                "bare", elapsed, nodes, tree->CountFiles(), meter.longest,
                double(HeapInUse() - heapBefore) / nodes);
    std::fflush(stdout);
}

void RunView(const QString& root, const QString& mode, test::ScriptedHost& host)
{
    malloc_trim(0);
    const size_t heapBefore = HeapInUse();
    TWorkspace work(host); // outlives the window and its view
    QWidget window;
    window.resize(420, 600);
    auto* view = new TDropView(work, host, &window);
    view->setGeometry(0, 0, 420, 580);
    auto* bar = new QStatusBar(&window);
    bar->setGeometry(0, 580, 420, 20);
    view->SetStatusBar(bar);
    view->SetMultithread(mode != QLatin1String("working"));
    window.show();
    QCoreApplication::processEvents();

    FolderTree folderTree(root);
    double elapsed = 0;
    qint64 holdUp = 0;
    {
        HoldUpMeter meter;
        elapsed = Seconds([&] {
            if (mode == QLatin1String("shell"))
                ShellDrop(*view, root);
            else
                view->DragDrop(&folderTree);
        });
        holdUp = meter.longest;
    }
    TTagTree& tree = view->Tree();
    const int nodes = tree.NodeCount();
    const double perNode = double(HeapInUse() - heapBefore) / nodes;

    const double halfExpand = Seconds([&] {
        tree.HalfExpand();
        QCoreApplication::processEvents();
    });
    // What the replacements operation does to every file, with the folders
    // open: counts and the modified glyph, the events served now and then.
    const double mark = Seconds([&] {
        int done = 0;
        auto visit = [&](auto&& self, TTreeNode* node) -> void {
            for (int row = 0; row < node->ChildCount(); ++row) {
                TTreeNode* child = node->Child(row);
                if (child->Kind() == nkFile && child->HasData()) {
                    tree.SetCounts(child, 1, 1);
                    tree.SetGlyph(child, glModifiedFile, glModifiedFile);
                    if (++done % 1000 == 0)
                        QCoreApplication::processEvents();
                }
                self(self, child);
            }
        };
        for (int row = 0; row < tree.TopLevelCount(); ++row)
            visit(visit, tree.TopLevel(row));
        QCoreApplication::processEvents();
    });
    const double glyphs = Seconds([&] {
        tree.UpdateGlyphs();
        QCoreApplication::processEvents();
    });
    const double sort = Seconds([&] {
        tree.SortTree();
        QCoreApplication::processEvents();
    });
    const double clear = Seconds([&] {
        tree.ClearTree();
        QCoreApplication::processEvents();
    });
    std::printf("%-10s %7.3f s to idle  %7d nodes  longest hold-up %4lld ms  heap %4.0f B/node  "
                "half-expand %.3f s  mark files %.3f s  update glyphs %.3f s  sort %.3f s  clear %.3f s\n",
                qPrintable(mode), elapsed, nodes, holdUp, perNode, halfExpand, mark, glyphs, sort, clear);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int files = 100000;
    int directories = 5000;
    if (!args.isEmpty() && args.first().toInt() > 0)
        files = args.takeFirst().toInt();
    if (!args.isEmpty() && args.first().toInt() > 0)
        directories = args.takeFirst().toInt();
    if (args.isEmpty())
        args = QStringList{"bare", "working", "responsive", "shell"};

    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    const QString root = temp.path() + QStringLiteral("/drop");
    QElapsedTimer clock;
    clock.start();
    if (!Generate(root, files, directories)) {
        std::fprintf(stderr, "cannot generate the folder in %s\n", qPrintable(root));
        return 1;
    }
    std::printf("generated %d files in %d directories in %.1f s (%s)\n", files, directories,
                clock.elapsed() / 1000.0, qPrintable(root));

    test::ScriptedHost host;
    for (const QString& mode : args) {
        if (mode == QLatin1String("bare"))
            RunBare(root);
        else
            RunView(root, mode, host);
    }
    return 0;
}
