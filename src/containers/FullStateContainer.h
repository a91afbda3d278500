#pragma once

#include "containers/ContainerContext.h"
#include "formats/ContainerFormat.h"

#include <QString>

class QIODevice;

namespace tess {

class Host;

// The name Full Save uses without asking: the full container's while Shift
// is held down, else an empty text (the caller shows its dialog).
QString FullSaveName(const Host& host, const TCurrentFiles& files);

// The Full Save command once the name is chosen (empty: cancelled): writes a
// full state container of the current format (the rows as a replacement
// container, the marker, the selection tree file of the tagged files) and
// makes it the full container. Brackets itself with BeginBusy/EndBusy and
// tidies the table in every case. Unexpected failures go to the exception
// reporter. Returns true when the whole file was written.
bool SaveFullState(TContainerContext& context, const QString& fileName);

// Reads a full state container from offset 11, its rows in the given format
// (ReadRows) and, only when the rows loaded, its list into the tagged files
// tree (asking first while a drop runs). The result is the list's, or the
// rows' alone when rowsDecide is set (format 172). Updates the remembered
// names.
bool ReadFullState(QIODevice& file, const QString& fullName, TRowFormat rows, TListLayout list,
                   bool rowsDecide, TContainerContext& context);

} // namespace tess
