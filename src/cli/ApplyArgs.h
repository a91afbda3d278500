#pragma once

#include "settings/Options.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tess {

// Where the rows of a table given on the command line come from, in the
// order given: one -r SRC TGT, or a --rows file ("-": stdin).
struct RowSource {
    QString file;              // empty for a -r row
    QByteArray source, target; // of a -r row
};

// The arguments of apply: what only this run does, besides the options it
// changes in the record read from the settings.
struct ApplyArgs {
    bool preview = false;
    bool recurse = true;
    bool yes = false;
    bool quiet = false;
    bool json = false;
    bool allFiles = false; // version-control stores and backups too
    bool diff = false;     // the changes of each file as a unified diff
    QString colour = QStringLiteral("auto"); // of the diff: never, always, auto
    QStringList masks;
    QString treeFile;
    QString container; // none when the rows are given
    QList<RowSource> rows;
    QStringList paths; // in the order given
};

// Reads the arguments into a and options. Returns the exit code to end with
// (help shown, or a usage error reported), or none to go on.
std::optional<int> ParseApplyArgs(const QStringList& args, TOptions& options, ApplyArgs& a);

} // namespace tess
