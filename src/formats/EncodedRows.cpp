#include "formats/EncodedRows.h"

#include "formats/RowFields.h"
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

TRecordHead ReadHead(TRowFields& load, const TRowLayout& layout, qint64& afterSplit)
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

TRowFlags FlagsOf(const TRecordHead& head, const TRowLayout& layout)
{
    auto flag = [&](int i) { return i < layout.flags && head.flags[size_t(i)] == 1; };
    TRowFlags flags;
    flags.split = flag(0);
    flags.bound = flags.split && flag(1);
    flags.includeSource = flag(2);
    flags.caseSensitive = flag(3);
    flags.wholeWords = flag(4);
    flags.prompt = flag(5);
    flags.disabled = layout.disabled && head.disabled == 1;
    return flags;
}

// The texts of a record in the order they are stored.
constexpr TRowText kTextOrder[] = {TRowText::Source, TRowText::Target, TRowText::SourceEnd,
                                   TRowText::TargetEnd};

const TRowLayout& LayoutOf(TRowFormat format)
{
    switch (format) {
    case TRowFormat::Rows151: return kLayout151;
    case TRowFormat::Rows152: return kLayout152;
    case TRowFormat::Rows153: return kLayout153;
    case TRowFormat::Rows154: return kLayout154;
    case TRowFormat::Rows155: return kLayout155;
    default: break;
    }
    Q_ASSERT(false);
    return kLayout155;
}

} // namespace

TReadResult<QString> ReadEncodedRows(QIODevice& file, TRowFormat format, TRowSink& sink)
{
    const TRowLayout& layout = LayoutOf(format);
    TRowFields load(file);

    // Missing table bytes at the end of the file read as zero bytes, as the
    // missing bytes of a text do.
    QByteArray part = file.read(TShortCodeTable::AdaptiveSize);
    part.append(QByteArray(TShortCodeTable::AdaptiveSize - part.size(), '\0'));
    SharedShortCodeTable().SetAdaptivePart(part);

    if (!load.RecordStarts())
        return InvalidContainerError(layout.version);
    qint64 afterSplit = 0;
    TRecordHead head = ReadHead(load, layout, afterSplit);
    while (head.Continues(layout) && !sink.Aborted()) {
        sink.Progress(load.fields.Percent());
        const QByteArray source = load.StoredText(head.length);
        sink.StartRow();
        sink.SetText(TRowText::Source, DecodeText(source));
        for (int i = 1; i < layout.texts; ++i)
            sink.SetText(kTextOrder[i], DecodeText(load.StoredText(load.Number())));
        sink.SetFlags(FlagsOf(head, layout));
        if (!load.RecordStarts())
            return InvalidContainerError(layout.version);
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
    return QString(QLatin1String(layout.status));
}

} // namespace tess
