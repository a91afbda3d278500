#include "ui/changes/ChangeSides.h"

#include "system/FileIo.h"
#include "system/SysError.h"

namespace tess {

namespace {

// A file larger than this is not read again to show its lines.
constexpr qint64 kLargestShown = 256 * 1024 * 1024;

// Whether text holds, at the places of one side of the changes, their
// bytes there, and has that side's size.
bool Holds(const QByteArray& text, const TFileChangeRecord& record, bool result)
{
    if (text.size() != (result ? record.resultSize : record.originalSize))
        return false;
    for (const TShownChange& c : record.changes) {
        const qsizetype start = result ? c.newStart : c.oldStart;
        const QByteArray& bytes = result ? c.inserted : c.removed;
        if (QByteArrayView(text).sliced(start, bytes.size()) != bytes)
            return false;
    }
    return true;
}

// The other side, made from one: each change's bytes put in for its bytes
// on this side.
QByteArray OtherSide(const QByteArray& text, const TFileChangeRecord& record, bool fromResult)
{
    QByteArray out;
    out.reserve(fromResult ? record.originalSize : record.resultSize);
    qsizetype at = 0;
    for (const TShownChange& c : record.changes) {
        const qsizetype start = fromResult ? c.newStart : c.oldStart;
        const qsizetype end = fromResult ? c.newEnd : c.oldEnd;
        out.append(QByteArrayView(text).sliced(at, start - at));
        out.append(fromResult ? c.removed : c.inserted);
        at = end;
    }
    out.append(QByteArrayView(text).sliced(at));
    return out;
}

} // namespace

TChangeSides ReadChangeSides(const TFileChangeRecord& record)
{
    TChangeSides sides;
    QByteArray text;
    int error = 0;
    if (!ReadWholeFile(record.path, &text, &error, kLargestShown)) {
        sides.note = QStringLiteral("The file cannot be read now (%1): its changes are shown without the lines "
                                    "around them.")
                         .arg(error ? SysErrorText(error) : QStringLiteral("too large"));
        return sides;
    }
    FileStamp now;
    StampFile(record.path, &now);
    const bool original = Holds(text, record, false);
    const bool result = Holds(text, record, true);
    // Go left the result there (unless it wrote it elsewhere), a preview
    // the original.
    if (result && (record.written || !original)) {
        sides.after = std::move(text);
        sides.before = OtherSide(sides.after, record, true);
    } else if (original) {
        sides.before = std::move(text);
        sides.after = OtherSide(sides.before, record, false);
    } else {
        sides.note = QStringLiteral("The file has changed since the run: its changes are shown without the "
                                    "lines around them.");
        return sides;
    }
    sides.known = true;
    if (!now.SameState(record.stamp))
        sides.note = QStringLiteral("The file has been written since the run: the lines around the changes are "
                                    "those it holds now.");
    if (record.total == 0 || qsizetype(record.changes.size()) < record.total)
        sides.note += (sides.note.isEmpty() ? QString() : QStringLiteral(" "))
                      + (record.changes.empty()
                             ? QStringLiteral("Its changes were not kept: the run had used up the memory set aside "
                                              "for them.")
                             : QStringLiteral("Only the first %1 of its %2 changes were kept: the lines after the "
                                              "last of them may differ.")
                                   .arg(record.changes.size())
                                   .arg(record.total));
    return sides;
}

} // namespace tess
