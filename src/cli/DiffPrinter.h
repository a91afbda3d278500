#pragma once

#include "engine/ChangeSink.h"

#include <QString>

namespace tess {

// Prints the unified diff of each file a run changes (a preview: would
// change) on stdout as the run goes: the names relative to the current
// folder behind a/ and b/, as version control tools take them; a file
// outside it by its absolute name on both sides.
class DiffPrinter : public TChangeSink {
public:
    explicit DiffPrinter(bool colour);

    void FileChanged(const QString& path, const QByteArray& original, const QByteArray& result,
                     const TTextChanges& changes) override;

private:
    // The name a file is given after --- (side "a") or +++ (side "b"), and
    // whether it is one below the current folder.
    QByteArray NameOf(const QString& path, const char* side, bool* below) const;

    QString m_folder; // the current folder, with a trailing slash
    bool m_colour;
    QByteArray m_text; // room for the diff of a file
};

} // namespace tess
