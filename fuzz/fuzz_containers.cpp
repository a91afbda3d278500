// Feeds arbitrary bytes to the Load command of containers (every format the
// dispatch knows) and to the loader of selection tree files. Whatever the
// bytes, a load must end: no crash, no hang, no unbounded allocation.
//
// The first byte of an input chooses the circumstances, the rest is the file:
//   bit 0  load as a selection tree file instead of a container
//   bit 1  Shift held down (rows are appended)
//   bit 2  the program has started (messages and questions show)
//   bit 3  a drop is still running on the tree
// The answers to the questions cycle through the buttons by bits 4 to 7.
//
// With TESS_FUZZ_SEEDS=<dir> in the environment, the target first writes a
// seed corpus there: files saved by the program itself and hand-made files of
// every older format.

#include "containers/FullStateContainer.h"
#include "containers/ReplacementContainer.h"
#include "engine/ReplTable.h"
#include "formats/ContainerFormat.h"
#include "formats/ShortCodeTable.h"
#include "formats/TextCodec.h"
#include "selection/NodeRecords.h"
#include "selection/SelectionTreeFile.h"
#include "selection/TagTree.h"
#include "system/CurrentFiles.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace tess;

namespace {

class QuietHost final : public Host {
public:
    int answerIndex = 0;
    int ShowMsg(const QString&, const QString&, quint8, quint16, const QString&) override
    {
        static const int answers[] = {mrIgnore, mrYes, mrAbort, mrNo, mrOk, mrIgnore, mrYes, mrIgnore};
        return answers[answerIndex++ % 8];
    }
    int ShowConfirmation(const QByteArray&, const QByteArray&, const QByteArray&, const QByteArray&,
                         const QByteArray&, const QByteArray&) override
    {
        return crNo;
    }
    void SetConfirmationStatus(const QString&) override {}
    void SetStatusText(int, const QString&) override {}
    void RepaintStatus() override {}
    void SetGauge(Gauge, int) override {}
    void ShowGauges(bool) override {}
    std::optional<QString> InputQuery(const QString&, const QString&, const QString&) override { return {}; }
    std::unique_ptr<WaitIndicator> StartWait() override { return std::make_unique<NoWaitIndicator>(); }
    void SetBusyCursor(bool) override {}
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    void SetTotalsText(const QString&, bool) override {}
    void ReportException(const QString&) override {}
    void EditLog(const QString&) override {}
    void ProcessEvents() override {}
    Qt::KeyboardModifiers KeyboardModifiers() const override { return modifiers; }
    bool IsShuttingDown() const override { return false; }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int busy = 0;
};

struct Parts {
    QuietHost host;
    RunFlags flags;
    TCurrentFiles files;
    TReplTable table;
    TTagTree tree;
    TContainerContext context{table, tree, host, flags, files, nullptr, nullptr, nullptr};
    Parts() { table.ClearTable(); }
};

QTemporaryDir* g_dir = nullptr;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kSep(1, char(0xBF));
QByteArray N(const QByteArray& digits) { return digits + kSep; }
QByteArray Enc(const QByteArray& text)
{
    const QByteArray e = EncodeText(text, TShortCodeTable());
    return N(QByteArray::number(e.size())) + e;
}
QByteArray Plain(const QByteArray& text) { return N(QByteArray::number(text.size())) + text; }

void WriteSeeds(const QString& dir)
{
    QDir().mkpath(dir);
    const QByteArray part(TShortCodeTable::StartPart, TShortCodeTable::AdaptiveSize);
    auto seed = [&](const char* name, char mode, const QByteArray& bytes) {
        Write(dir + QLatin1Char('/') + QLatin1String(name), QByteArray(1, mode) + bytes);
    };

    // Files the program writes itself.
    Parts p;
    p.table.Row(1).Source = "from text";
    p.table.Row(1).Target = "to";
    p.table.AppendRow();
    p.table.Row(2).Source = "left";
    p.table.Row(2).SourceEnd = "right";
    p.table.Row(2).Split = true;
    p.table.AppendRow();
    TTreeNode* drive = p.tree.AddNode(nullptr, QStringLiteral("/"), nkDrive);
    TTreeNode* folder = p.tree.AddNode(drive, QStringLiteral("srv"), nkDirectory);
    p.tree.AddNode(folder, QStringLiteral("a.txt"), nkFile);
    p.tree.AddNode(drive, QStringLiteral("b.txt"), nkFile);
    const QString rpl = g_dir->filePath(QStringLiteral("seed.rpl"));
    const QString xpl = g_dir->filePath(QStringLiteral("seed.xpl"));
    const QString tree = g_dir->filePath(QStringLiteral("seed.dir"));
    Save(p.context, rpl);
    SaveFullState(p.context, xpl);
    TTreeFileContext treeContext{p.tree, p.host, p.flags, nullptr, nullptr, nullptr};
    SaveTreeCommand(tree, treeContext);
    seed("155", 4, Read(rpl));
    seed("175", 4, Read(xpl));
    seed("175-drop", 12, Read(xpl));
    seed("tree172", 5, Read(tree));

    // Names holding the separator byte take the counted layout.
    p.tree.AddNode(folder, QString::fromUtf8("\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0"), nkDirectory);
    p.tree.AddNode(drive, QString::fromUtf8("\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82.txt"), nkFile)
        ->Data()
        ->Redirect = QString::fromUtf8("/\xd0\xbf");
    SaveFullState(p.context, xpl);
    SaveTreeCommand(tree, treeContext);
    seed("185", 4, Read(xpl));
    seed("185-drop", 12, Read(xpl));
    seed("tree182", 5, Read(tree));

    // Older forms, as their layouts give them.
    const QByteArray rec151 = kSep + N("1") + Enc("a") + Enc("b") + Enc("c");
    const QByteArray rec152 = kSep + N("1") + N("0") + N("0") + N("0") + N("0") + Enc("a") + Enc("b") + Enc("c");
    const QByteArray rec153 = kSep + N("1") + N("1") + N("0") + N("0") + N("0") + N("1") + Enc("a") + Enc("b")
                              + Enc("c") + Enc("d");
    const QByteArray rec154 = kSep + N("1") + N("1") + N("0") + N("0") + N("0") + N("1") + N("1") + Enc("a")
                              + Enc("b") + Enc("c") + Enc("d");
    const QByteArray list152 = N("0") + "/" + kSep + N("1") + "srv" + kSep + N("2") + "a.txt" + kSep;
    const QByteArray list172 = kSep + "0" + kSep + "/" + kSep + kSep + "1" + kSep + "srv" + kSep;
    seed("none", 4, "from|to\r\n\\comment\r\nnot a row\r\n|x\r\n");
    seed("100", 4, "Tess32v0100" + Plain("a") + Plain("b") + Plain("c") + Plain("d"));
    seed("150", 4, "Tess32v0150" + kSep + N("1") + Plain("a") + Plain("b") + Plain("c") + kSep + N("0") + Plain("x") + Plain("y") + Plain(""));
    seed("151", 4, "Tess32v0151" + part + rec151 + rec151);
    seed("152", 4, "Tess32v0152" + part + rec152 + rec152);
    seed("153", 4, "Tess32v0153" + part + rec153 + rec153);
    seed("154", 4, "Tess32v0154" + part + rec154 + rec154);
    seed("157", 4, "Tess32v0157" + part + rec151 + kSep + N("-2") + list152);
    seed("170", 4, "Tess32v0170" + part + rec152 + kSep + "-2" + "Tess32v0152" + list152);
    seed("172", 4, "Tess32v0172" + part + rec152 + kSep + "-2" + "Tess32v0172" + list172);
    seed("173", 4, "Tess32v0173" + part + rec153 + kSep + "-2" + "Tess32v0172" + list172);
    seed("174", 6, "Tess32v0174" + part + rec154 + kSep + "-2" + "Tess32v0172" + list172);
    seed("tree152", 5, "Tess32v0152" + list152);
    seed("tree-text", 5, "/\r\n\tsrv\r\n\t\ta.txt\r\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir();
    if (const char* seeds = std::getenv("TESS_FUZZ_SEEDS"))
        WriteSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QString path = g_dir->filePath(QStringLiteral("input"));
    if (!Write(path, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))))
        std::abort();

    SharedShortCodeTable().SetAdaptivePart(QByteArray(TShortCodeTable::StartPart, TShortCodeTable::AdaptiveSize));
    Parts p;
    p.host.modifiers = (mode & 2) ? Qt::ShiftModifier : Qt::NoModifier;
    p.flags.started = (mode & 4) != 0;
    p.tree.idle = (mode & 8) == 0;
    p.host.answerIndex = mode >> 4;

    if (mode & 1) {
        TTreeFileContext treeContext{p.tree, p.host, p.flags, nullptr, &p.files, nullptr};
        LoadSelectionTree(path, treeContext);
    } else {
        Load(p.context, path);
        // What was loaded must save again.
        Save(p.context, g_dir->filePath(QStringLiteral("output.rpl")));
    }
    if (p.host.busy != 0 || p.flags.loadingContainer)
        std::abort(); // every path must end the busy state and the loading mark
    return 0;
}
