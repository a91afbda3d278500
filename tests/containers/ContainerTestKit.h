#pragma once

// What the container tests share: the program's parts as the main window
// holds them, byte builders for hand-made containers and the table as text.

#include "containers/ContainerContext.h"
#include "containers/ReplacementContainer.h"
#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFields.h"
#include "formats/ShortCodeTable.h"
#include "formats/TextCodec.h"
#include "selection/TagTree.h"
#include "system/CurrentFiles.h"
#include "system/RunFlags.h"

#include "ScriptedHost.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tess::test {

inline const QByteArray kSep(1, char(0xBF));

// A number field: the digits and the separator.
inline QByteArray N(const QByteArray& digits)
{
    return digits + kSep;
}
inline QByteArray N(int value)
{
    return N(QByteArray::number(value));
}

// The adaptive part every hand-made fixture carries: the start contents.
inline QByteArray StartPart()
{
    return QByteArray(TShortCodeTable::StartPart, TShortCodeTable::AdaptiveSize);
}

// A text as stored by the encoded formats (with the start table): length field and bytes.
inline QByteArray EncodedField(const QByteArray& text)
{
    const QByteArray bytes = EncodeText(text, TShortCodeTable());
    return N(int(bytes.size())) + bytes;
}

// A text as stored by the plain formats 100 and 150.
inline QByteArray PlainField(const QByteArray& text)
{
    return N(int(text.size())) + text;
}

// A row record of the encoded family: the separator, the number fields as
// given, then the encoded texts.
inline QByteArray Encoded(const QList<QByteArray>& numbers, const QList<QByteArray>& texts)
{
    QByteArray record = kSep;
    for (const QByteArray& number : numbers)
        record += N(number);
    for (const QByteArray& text : texts)
        record += EncodedField(text);
    return record;
}

// The window parts a container command reports to.
struct RecordingUi : TContainerUi {
    QList<QPair<TContainerDialog, QString>> dialogNames;
    QStringList recent;
    QString fileListDirectory;
    int fileListRefreshes = 0;
    int treeCommandUpdates = 0;

    void SetDialogFileName(TContainerDialog dialog, const QString& name) override { dialogNames.append({dialog, name}); }
    QString FileListDirectory() const override { return fileListDirectory; }
    void RefreshFileList() override { ++fileListRefreshes; }
    QString ShellDirectory() const override { return QStringLiteral("/shell/dir"); }
    void UpdateTreeCommands() override { ++treeCommandUpdates; }
    void AddRecentDocument(const QString& name) override { recent.append(name); }
};

// A grid that records what the loaders ask of it and splits as the default does.
struct RecordingView : TableView {
    QList<int> splitRows;
    int hides = 0, firstCellPlacements = 0, commits = 0;
    std::optional<EditedText> edited;
    TReplTable* table = nullptr;

    std::optional<EditedText> TextBeingEdited() const override { return edited; }
    void CommitEditor() override
    {
        ++commits;
        if (edited && table) {
            table->SetText(edited->row, edited->part, edited->text);
            edited.reset();
        }
    }
    void RemoveGridRow(int row) override { table->DeleteRow(row); }
    void RowsChanged() override {}
    void SplitRowCommand(TReplTable& t, int row) override
    {
        splitRows.append(row);
        TableView::SplitRowCommand(t, row);
    }
    void HideEditor() override { ++hides; }
    void PlaceEditorOnFirstCell() override { ++firstCellPlacements; }
};

// Everything a load or save works with, as the main window holds it. The
// program has started, so the messages show; the shared short-code table
// starts afresh.
struct Fixture {
    ScriptedHost host;
    RunFlags flags;
    TCurrentFiles files;
    TReplTable table;
    TTagTree tree;
    RecordingUi ui;
    QString containerDirectory;
    TContainerContext context = MakeContext();

    TContainerContext MakeContext()
    {
        TContainerContext made{table, tree, host, flags, files, nullptr, &ui, nullptr};
        made.containerDirectory = &containerDirectory;
        return made;
    }

    Fixture()
    {
        flags.started = true;
        table.ClearTable();
        tree.ClearTree();
        SharedShortCodeTable().SetAdaptivePart(StartPart());
    }
};

// A byte string as readable text: printable ASCII as it is, the rest as \xNN.
inline QString Escaped(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u >= 32 && u < 127 && u != '\\')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// The data rows, one a line: source [/ source end] | target [/ target end]
// and the flags that are set (S split, B bound, I include source, C case,
// W whole words, P prompt, D disabled; *n for a copy count other than 1).
inline QString Rows(const TReplTable& table)
{
    QStringList lines;
    for (int r = 1; r < table.RecordCount(); ++r) {
        const TCellProps& row = table.Row(r);
        QString line = Escaped(row.Source);
        if (!row.SourceEnd.isEmpty())
            line += QStringLiteral(" / ") + Escaped(row.SourceEnd);
        line += QStringLiteral(" | ") + Escaped(row.Target);
        if (!row.TargetEnd.isEmpty())
            line += QStringLiteral(" / ") + Escaped(row.TargetEnd);
        QString flags;
        const bool set[] = {row.Split, row.Bound, row.IncludeSource, row.CaseSensitive, row.WholeWords,
                            row.Prompt, row.Disabled};
        for (int i = 0; i < 7; ++i) {
            if (set[i])
                flags += QLatin1Char("SBICWPD"[i]);
        }
        if (row.TargetCopies != 1)
            flags += QStringLiteral("*%1").arg(row.TargetCopies);
        if (!flags.isEmpty())
            line += QStringLiteral(" [") + flags + QLatin1Char(']');
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writes the bytes to a file and opens it with the Load command.
inline bool LoadFile(Fixture& f, const QString& path, const QByteArray& bytes)
{
    if (!WriteBytes(path, bytes))
        qFatal("cannot write the fixture %s", qPrintable(path));
    return Load(f.context, path);
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace tess::test
