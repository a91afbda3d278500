#pragma once

namespace tess {

class TWorkspace;

// "&Undo Last Run": names the last run that wrote files and, once the user
// confirms, takes it back and reports what was restored and what was left
// alone. Never while a run is going.
void UndoLastRun(TWorkspace& work);

} // namespace tess
