#include "containers/EncodedRows.h"

#include "containers/ContainerContext.h"
#include "containers/ReplacementContainer.h"
#include "containers/RowReader.h"
#include "engine/ReplTable.h"
#include "formats/TextCodec.h"

#include <QIODevice>

#include <array>

namespace tess {

namespace {

// Where a reader leaves the file after its loop: in a full state container
// that is where the list's records begin.
enum class TAfterLoop {
    WhereStopped,     // 151, 152
    TwoBack,          // 153
    ElevenAfterSplit, // 154, 155: 11 bytes after the end of the Split field
};

// What a format's row record holds. Each format appends to the one before:
// the flags (Split first, then Bound, IncludeSource, CaseSensitive,
// WholeWords, Prompt), the copy count, Disabled, then the lengths and texts.
struct TRowLayout {
    int flags;
    bool copyCount;
    bool disabled;
    int texts; // Source, Target, SourceEnd and, with 4, TargetEnd
    TAfterLoop after;
    const char* version;
    const char* status;
};

constexpr TRowLayout kLayout151{1, false, false, 3, TAfterLoop::WhereStopped, "1.50 beta 3",
                                "Successfully loaded container (version id : 1.50 beta 3)."};
constexpr TRowLayout kLayout152{5, false, false, 3, TAfterLoop::WhereStopped, "1.71",
                                "Successfully loaded container (version id : 1.71)."};
constexpr TRowLayout kLayout153{6, false, false, 4, TAfterLoop::TwoBack, "1.75",
                                "Successfully loaded container (version id : 1.75)."};
constexpr TRowLayout kLayout154{6, true, false, 4, TAfterLoop::ElevenAfterSplit, "1.76",
                                "Successfully loaded container (version id : 1.76)."};
constexpr TRowLayout kLayout155{6, true, true, 4, TAfterLoop::ElevenAfterSplit, "1.82",
                                "Successfully loaded container (version id : 1.82)."};

constexpr int kMaxFlags = 6;

// The number fields of one record before its first text.
struct TRecordHead {
    std::array<qint32, kMaxFlags> flags{};
    qint32 disabled = 0;
    qint32 length = -2;

    bool Continues(const TRowLayout& layout) const
    {
        if (length == -2)
            return false;
        for (int i = 0; i < layout.flags; ++i) {
            if (flags[size_t(i)] != 0 && flags[size_t(i)] != 1)
                return false;
        }
        // The copy count may hold anything; a file of this program always has "1".
        return !layout.disabled || disabled == 0 || disabled == 1;
    }
};

TRecordHead ReadHead(TRowLoad& load, const TRowLayout& layout, qint64& afterSplit)
{
    TRecordHead head;
    head.flags[0] = load.Number();
    afterSplit = load.fields.Position();
    for (int i = 1; i < layout.flags; ++i)
        head.flags[size_t(i)] = load.Number();
    if (layout.copyCount)
        load.Number();
    if (layout.disabled)
        head.disabled = load.Number();
    head.length = load.Number();
    return head;
}

void ApplyFlags(TCellProps& row, const TRecordHead& head, const TRowLayout& layout)
{
    auto flag = [&](int i) { return i < layout.flags && head.flags[size_t(i)] == 1; };
    row.Split = flag(0);
    row.Bound = row.Split && flag(1);
    row.IncludeSource = flag(2);
    row.CaseSensitive = flag(3);
    row.WholeWords = flag(4);
    row.Prompt = flag(5);
    row.Disabled = layout.disabled && head.disabled == 1;
    row.TargetCopies = 1;
}

// The texts of a record in the order they are stored.
constexpr CellPart kTextOrder[] = {CellPart::Source, CellPart::Target, CellPart::SourceEnd,
                                   CellPart::TargetEnd};

bool ReadEncodedRows(QIODevice& file, TContainerContext& context, const TRowLayout& layout)
{
    TRowLoad load(file, context, layout.version);
    TReplTable& table = context.table;
    load.row = LoadStartRow(context);

    // Missing table bytes at the end of the file read as zero bytes, as the
    // missing bytes of a text do.
    QByteArray part = file.read(TShortCodeTable::AdaptiveSize);
    part.append(QByteArray(TShortCodeTable::AdaptiveSize - part.size(), '\0'));
    SharedShortCodeTable().SetAdaptivePart(part);

    if (!load.RecordStarts())
        return load.ErrorA();
    qint64 afterSplit = 0;
    TRecordHead head = ReadHead(load, layout, afterSplit);
    while (head.Continues(layout) && !load.Aborted()) {
        load.Progress();
        const QByteArray source = load.StoredText(head.length);
        load.StartRow();
        table.SetSource(load.row, DecodeText(source));
        for (int i = 1; i < layout.texts; ++i)
            table.SetText(load.row, kTextOrder[i], DecodeText(load.StoredText(load.Number())));
        ApplyFlags(table.Row(load.row), head, layout);
        load.NextRow();
        if (!load.RecordStarts())
            return load.ErrorA();
        head = ReadHead(load, layout, afterSplit);
    }
    load.ThrowIfReadFailed();

    switch (layout.after) {
    case TAfterLoop::WhereStopped:
        break;
    case TAfterLoop::TwoBack:
        file.seek(qMax<qint64>(0, file.pos() - 2));
        break;
    case TAfterLoop::ElevenAfterSplit:
        file.seek(afterSplit + 11);
        break;
    }
    return load.Succeed(layout.status);
}

bool Run(QIODevice& file, TContainerContext& context, const TRowLayout& layout)
{
    return RunRowReader(context, [&] { return ReadEncodedRows(file, context, layout); });
}

} // namespace

bool ReadRows151(QIODevice& file, TContainerContext& context) { return Run(file, context, kLayout151); }
bool ReadRows152(QIODevice& file, TContainerContext& context) { return Run(file, context, kLayout152); }
bool ReadRows153(QIODevice& file, TContainerContext& context) { return Run(file, context, kLayout153); }
bool ReadRows154(QIODevice& file, TContainerContext& context) { return Run(file, context, kLayout154); }
bool ReadRows155(QIODevice& file, TContainerContext& context) { return Run(file, context, kLayout155); }

} // namespace tess
