#pragma once

#include "containers/ContainerContext.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tess {

class Host;

// The first row a reader fills. Without Shift the table is cleared and the
// result is row 1; with Shift held down the cell editor commits and the
// loaded rows go after the existing ones, from the empty last row on (after
// the last row when that one is not empty, so that no typed text is lost).
int LoadStartRow(TContainerContext& context);

// Writes the signature, the adaptive part of the shared short-code table and
// one record per data row to a file open for writing (signature is
// "Tess32v0155" or, for a full state container, "Tess32v0175"). Sets the
// wait window's progress per row when context.wait is set. A failed write
// stops at once, is logged and told to the user, and closes the file; the
// part written stays. Returns success.
bool FillContainer(QIODevice& file, const QString& fileName, const QByteArray& signature,
                   TContainerContext& context);

// The name the Save command uses without asking: the grid container's while
// Shift is held down, else an empty text (the caller shows its dialog).
QString ContainerSaveName(const Host& host, const TCurrentFiles& files);

// The Save command once the name is chosen (empty: cancelled): rebuilds the
// adaptive table part, writes a replacement container of the current format
// and makes it the grid container. Brackets itself with BeginBusy/EndBusy and
// tidies the table in every case. Unexpected failures go to the exception
// reporter. Returns true when the whole file was written.
bool Save(TContainerContext& context, const QString& fileName);

// Opens a container of any known format, replacement or full state, and
// loads it: the rows into the table (after the existing ones while Shift is
// held down) and, for a full state container, the list into the tagged files
// tree. Shows the wait window, sets loading container for its duration,
// keeps the remembered names and brackets itself with BeginBusy/EndBusy.
// Every failure is told to the user. Returns success.
bool LoadContainer(TContainerContext& context, const QString& fullName);

// The Load command once the name is chosen (empty: cancelled): remembers the
// container directory, loads the container and tidies the table. Unexpected
// failures go to the exception reporter. Returns success.
bool Load(TContainerContext& context, const QString& fileName);

} // namespace tess
