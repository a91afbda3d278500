#pragma once

#include "formats/FormatError.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tess {

class Host;

// The row formats of the replacement containers, by their format id; the
// full state containers store their rows in one of them.
// clang-format off
enum class TRowFormat { VersionLess, Rows100, Rows150, Rows151, Rows152, Rows153, Rows154, Rows155 };
// clang-format on

// The texts of a row.
// clang-format off
enum class TRowText { Source, Target, SourceEnd, TargetEnd };
// clang-format on

// The flags a record of the encoded formats gives its row; the formats before
// 153 hold fewer, and the missing ones are off. The copy count is not kept: a
// loaded row always has one copy.
struct TRowFlags {
    bool split = false;
    bool bound = false; // only ever on a split row
    bool includeSource = false;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool prompt = false;
    bool disabled = false;
};

// Where a row reader puts the rows it reads: the reader knows the bytes, the
// sink the table.
class TRowSink {
public:
    virtual ~TRowSink() = default;
    // A new empty row, which the texts and flags that follow fill.
    virtual void StartRow() = 0;
    virtual void SetText(TRowText text, const QByteArray& bytes) = 0;
    virtual void SetFlags(const TRowFlags& flags) = 0;
    // Format 150 splits its split rows through the grid's split command.
    virtual void SplitRow() = 0;
    // Polled before each record: once the user cancels, the rows read so far stay.
    virtual bool Aborted() const = 0;
    // The file's position as a percentage of its size, before each record.
    virtual void Progress(int percent) = 0;
};

// Reads the rows of a container in the given format into the sink. The file
// stands at offset 11 (the version-less form is read from offset 0); the
// encoded formats 151 to 155 first set the adaptive part of the shared
// short-code table from the file. Afterwards the file stands where the list
// of a full state container of that row format starts.
//
// The result is the status line of the load, or the error that stopped it;
// the rows read before it stay in the sink:
// - a message when a record does not start where it must (a damaged
//   container, in the words of the format's version);
// - a fault when a length is impossible or a read fails;
// - nothing to show when the user chose to stop at a version-less line
//   without a bar. That question goes to questions; without one (the
//   program has not started) such lines are ignored.
TReadResult<QString> ReadRowRecords(QIODevice& file, TRowFormat format, TRowSink& sink, Host* questions);

} // namespace tess
