#pragma once

#include "engine/TextChanges.h"
#include "system/FileIo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tess {

// What a run made (or, a preview, would make) of one file's text, told
// without the result itself.
struct TFileChanges {
    const QString& path;
    const QByteArray& original; // the text as read
    // Where the result differs from the original, ascending; none when the
    // sink kept no more changes (see TChangeSink::KeepsChanges). A sink may
    // take them, swapping in room of its own: the run clears them before
    // the next file, so that many changes are never copied.
    TTextChanges& changes;
    // The bytes each of the changes put in, in their order; valid during
    // the call only.
    const std::vector<QByteArrayView>& inserted;
    qsizetype resultSize = 0;
    qint64 replaced = 0; // the replacements made
    // The file as the run left it; null when it is not known.
    const FileStamp* stamp = nullptr;
    // For a sink that takes them (TChangeSink::TakesReplacements), where the
    // rows went in one pass: instead of changes and inserted (then empty),
    // the replacements, ascending and apart, each of its row's target. A
    // sink may take them likewise. Null otherwise.
    std::vector<TReplacement>* replacements = nullptr;
    const std::vector<QByteArrayView>* targets = nullptr; // by row, of the rows below
    const std::vector<int>* rows = nullptr;               // the rows that replaced
};

// Told of each file a run replaced in (a preview: would have), after Go
// wrote it: for showing what changed without comparing the texts.
class TChangeSink {
public:
    virtual ~TChangeSink() = default;
    // Whether the sink needs each file's whole result (FileChanged), or
    // takes the bytes each change put in (ChangesNoted): a preview then
    // counts the rows where it can, without building the result.
    virtual bool NeedsResult() const { return true; }
    // Whether the sink still keeps changes (those that take the bytes
    // alone): once it does not, a file's changes are not noted, only
    // counted, and the sink is told none.
    virtual bool KeepsChanges() const { return true; }
    // Whether the sink takes a file's replacements and its rows' targets
    // where the rows went in one pass: a twelfth of the bytes per change
    // the run writes, and no copies of what they put in.
    virtual bool TakesReplacements() const { return false; }
    // A sink overrides the one of the two below that NeedsResult chooses.
    // original: the text as read; result: what was (or would be) written;
    // changes: where the two differ, ascending.
    virtual void FileChanged(const QString& path, const QByteArray& original, const QByteArray& result,
                             const TTextChanges& changes)
    {
        Q_UNUSED(path);
        Q_UNUSED(original);
        Q_UNUSED(result);
        Q_UNUSED(changes);
    }
    // The same for a sink that does not need the result.
    virtual void ChangesNoted(const TFileChanges& file) { Q_UNUSED(file); }
};

} // namespace tess
