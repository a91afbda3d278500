// Go or Preview in the real main window, shown (offscreen unless a platform
// is chosen, e.g. under xvfb-run with QT_QPA_PLATFORM=xcb), over a folder of
// files. Run on demand:
//   build/bench/bench_window_run FOLDER TABLE.rpl [go|preview]
// The folder is worked on as it is: give it a fresh copy of the corpus of
// make_corpus for each Go. The options are the defaults (XDG_CONFIG_HOME
// points to a folder of the run), so binary and read-only files are warned
// about; the questions are answered at once by a scripted host (OK, Yes),
// which keeps the dialogs out of the figures. Prints the seconds of the run
// alone (tagging and loading excluded), the longest time the event loop was
// held up while it ran, and the totals the window shows.
#include "ScriptedHost.h"

#include "containers/Workspace.h"
#include "selection/Collector.h"
#include "selection/TagTree.h"
#include "settings/Options.h"
#include "system/FileIo.h"
#include "system/HeapTuning.h"
#include "system/MessageKinds.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <sys/resource.h>

using namespace tess;

namespace {

// CPU seconds of the whole process (every thread) and of the calling thread.
double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The longest gap between two turns of the event loop while it runs.
class HoldUpMeter {
public:
    HoldUpMeter()
    {
        m_ticker.setInterval(2);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 gap = m_since.restart();
            if (gap > longest) {
                longest = gap;
                longestEnd = m_run.elapsed();
                if (whereNow)
                    longestWhere = whereNow();
            }
        });
    }
    // What the run was at, asked when a longer hold ends.
    std::function<QString()> whereNow;
    QString longestWhere;
    void Start()
    {
        longest = 0;
        m_run.start();
        m_since.start();
        m_ticker.start();
    }
    void Stop()
    {
        m_ticker.stop();
        // The end of the run is a turn of the loop too.
        const qint64 gap = m_since.elapsed();
        if (gap > longest) {
            longest = gap;
            longestEnd = m_run.elapsed();
        }
    }
    qint64 longest = 0;
    qint64 longestEnd = 0; // ms into the run

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    QElapsedTimer m_run;
};

// Answers every question with its usual yes: OK, Yes, Ignore.
class YesHost final : public test::ScriptedHost {
public:
    int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                const QString& status) override
    {
        ++questions;
        Q_UNUSED(msg);
        Q_UNUSED(comment);
        Q_UNUSED(kind);
        Q_UNUSED(status);
        if (buttons & mbOK)
            return mrOk;
        if (buttons & mbYes)
            return mrYes;
        return mrIgnore;
    }
    int questions = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    // As the program's own main does.
    KeepLargeBuffersInHeap();
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_window_run FOLDER TABLE.rpl [go|preview]\n");
        return 2;
    }
    const QString folder = QDir::cleanPath(QFileInfo(args[1]).absoluteFilePath());
    const QString table = QFileInfo(args[2]).absoluteFilePath();
    const bool preview = args.size() > 3 && args[3] == QLatin1String("preview");

    QTemporaryDir state;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(state.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(state.filePath(QStringLiteral("data"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.filePath(QStringLiteral("state"))));

    // Nothing to save at the end of a measurement.
    WriteOption(QStringLiteral("general"), QStringLiteral("prompt on quit"), false);

    YesHost answers;
    TTess32 window(&answers);
    window.SetStarted();
    window.show();
    QApplication::processEvents();

    window.Commands().containers->LoadContainerFile(table);
    TTagTree& tree = window.Work().tree;
    tree.cancel = false;
    Collect(tree, &window.host(), window.Work().CollectOptions(true), std::nullopt, QStringLiteral("*.*"), folder);
    while (!tree.idle)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    answers.questions = 0;

    auto* button = window.findChild<QAbstractButton*>(preview ? QStringLiteral("SBPreview") : QStringLiteral("SBGo"));
    if (!button) {
        std::fprintf(stderr, "no run button\n");
        return 1;
    }
    HoldUpMeter meter;
    meter.whereNow = [&tree] {
        const TTreeNode* node = tree.Selected();
        return node ? node->Name() : QString();
    };
    QElapsedTimer clock;
    double seconds = 0;
    double cpu = 0;
    double interfaceCpu = 0;
    // The click is made from the event loop, as a user's is.
    QTimer::singleShot(0, &window, [&] {
        meter.Start();
        cpu = ProcessSeconds();
        interfaceCpu = ThreadSeconds();
        clock.start();
        button->click();
        seconds = clock.nsecsElapsed() / 1e9;
        cpu = ProcessSeconds() - cpu;
        interfaceCpu = ThreadSeconds() - interfaceCpu;
        meter.Stop();
        app.quit();
    });
    app.exec();

    const QLabel* totals = window.findChild<QLabel*>(QStringLiteral("StatusLabel"));
    std::printf("%s: %.2f s, event loop held at most %lld ms (up to %.2f s into the run), %d question(s) "
                "answered, %d node(s)\n",
                preview ? "preview" : "go", seconds, meter.longest, meter.longestEnd / 1000.0, answers.questions,
                tree.NodeCount());
    std::printf("the longest hold ended at the node %s\n", qPrintable(meter.longestWhere));
    std::printf("CPU of the run: %.2f s, of it the interface thread %.2f s\n", cpu, interfaceCpu);
    if (totals)
        std::printf("%s\n", qPrintable(totals->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
    return 0;
}
