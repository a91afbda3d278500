#pragma once

#include <QSet>
#include <QString>

namespace tess {

class TWorkspace;

// "&Undo Last Run": names the last run that wrote files and, once the user
// confirms, takes it back and reports what was restored and what was left
// alone; the totals text then tells the undo instead of a run. Never while
// a run is going. Returns the tagged files (for a redirected run, those the
// results came from) whose change it took back.
QSet<QString> UndoLastRun(TWorkspace& work);

} // namespace tess
