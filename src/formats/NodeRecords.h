#pragma once

#include "formats/ContainerFields.h"
#include "formats/FormatError.h"
#include "formats/TextTreeLines.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

class QIODevice;

namespace tess {

class WaitIndicator;

// The node records of the selection tree files and of the lists of the full
// state containers: layout 172 (separator, depth, separator, name, separator,
// redirect target), layout 152 (depth, separator, name, separator) and
// layout 182, where names and targets carry their length (separator, depth,
// separator, the name's length, separator, the name, the target's length,
// separator, the target), so that they may hold the separator byte.

// The version of the selection tree files this program writes, unless a
// name or a target holds the separator byte.
inline constexpr int kSelectionTreeVersion = 172;
// The version written when one does; older readers refuse it as unknown
// rather than cut the names at that byte.
inline constexpr int kCountedTreeVersion = 182;

// The forms of a selection tree file: the text form has no signature.
// clang-format off
enum class TTreeFileForm { Text, Records172, Records152, Records182 };
// The layouts of records that begin with a separator.
enum class TRecordLayout { Separated172, Counted182 };
// clang-format on

// The layout a list needs for a name or a target: 182 only where the
// separator byte occurs in it, so that other files stay readable by
// every earlier release.
inline bool NeedsCountedLayout(const QByteArray& name, const QByteArray& redirect)
{
    return name.contains(kFieldSeparator) || redirect.contains(kFieldSeparator);
}

// The version of a selection tree file (and of its signature in a full
// state container) in a layout.
inline int TreeVersionOf(TRecordLayout layout)
{
    return layout == TRecordLayout::Counted182 ? kCountedTreeVersion : kSelectionTreeVersion;
}

// Reads the signature of a freshly opened selection tree file and leaves the
// file where the reader of its form starts: for 172 and 182 at the first
// record's depth, for 152 after the signature (ReadNodeList152 steps back
// itself).
// The error is a format this program does not know, told as an error
// parsing fileName.
TReadResult<TTreeFileForm> ReadTreeFileForm(QIODevice& file, const QString& fileName);

// The deepest node a loaded tree may hold. A complete path of this system
// has fewer components, so nothing usable is lost, and a damaged or forged
// file cannot build a tree deep enough to exhaust the walks over it.
inline constexpr int kMaxNodeDepth = 2048;

// Whether a name read from a file may become a node. "." and ".." and names
// holding "/" would make the complete path leave the tree it is shown in;
// the one exception is the root "/" itself, at the top level.
bool IsSafeNodeName(const QString& name, bool topLevel);

// Writes records of layout 172 or 182, gathered in large blocks: one system
// call per record would make saving a large tree slow. The first failed
// write stops the writing; its system error is kept.
class TNodeRecordWriter {
public:
    TNodeRecordWriter(QIODevice& file, TRecordLayout layout);
    // False once a write has failed.
    bool Add(int depth, const QByteArray& name, const QByteArray& redirect);
    // Writes what is gathered and flushes a buffered file. Returns success.
    bool Finish();
    int Error() const { return m_error; }

private:
    bool Flush();

    QIODevice& m_file;
    TRecordLayout m_layout;
    QByteArray m_buffer;
    int m_error = 0;
};

// One record as read: its depth (negative when unreadable) and its name.
struct TNodeRecord {
    qint32 depth = -1;
    QByteArray name;
};

// Reads records of layout 172 or 182 one at a time, from the first record's
// depth (just past its leading separator). The stored redirect targets are
// skipped: every load clears them. A record of layout 182 whose lengths do
// not fit the file, or that is not followed by a separator, ends the list.
class TNodeRecordReader {
public:
    TNodeRecordReader(QIODevice& file, TRecordLayout layout) : m_fields(file), m_layout(layout) {}

    bool AtEnd() const { return m_ended || m_fields.AtEnd(); }
    int Percent() const { return m_fields.Percent(); }
    // The next record; none when the file ends inside its depth.
    std::optional<TNodeRecord> Next();
    // A read failed: the reading ended there.
    bool HasError() const { return m_fields.Failed(); }

private:
    std::optional<TNodeRecord> NextCounted();

    TFieldReader m_fields;
    TRecordLayout m_layout;
    bool m_first = true;
    bool m_ended = false;
};

// Reads a list of layout 152 as the lines of the text form (the level and
// the name of each record whose depth is readable), so that a name keeps its
// own leading blanks and line breaks. Reading starts two bytes before the
// file's position, as the callers leave it. The wait window (when given)
// shows the progress; abort is polled before each record. The error is a
// failed read, told as an error reading fileName, or nothing to show when
// the reading was aborted.
TReadResult<QList<TTextTreeLine>> ReadNodeList152(QIODevice& file, const QString& fileName,
                                                  const std::atomic<bool>& abort, WaitIndicator* wait);

} // namespace tess
