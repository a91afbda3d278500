#pragma once

#include "engine/TextChanges.h"

#include <QByteArray>
#include <QString>

namespace tess {

// Told of each file a run replaced in (a preview: would have), after Go
// wrote it: for showing what changed without comparing the texts.
class TChangeSink {
public:
    virtual ~TChangeSink() = default;
    // original: the text as read; result: what was (or would be) written;
    // changes: where the two differ, ascending.
    virtual void FileChanged(const QString& path, const QByteArray& original, const QByteArray& result,
                             const TTextChanges& changes) = 0;
};

} // namespace tess
