#pragma once

#include "selection/NodeRecords.h"

#include <QString>

namespace tess {

class Host;
struct TCurrentFiles;

// Loads a selection tree file of any of its forms (172, 152 or the text
// form without signature) into the tree. While it runs, loading container is
// set and abort loading cleared; a 172 or 152 load updates the remembered
// names (context.files, when given). Every failure is told to the user.
// Returns success.
bool LoadSelectionTree(const QString& fileName, TTreeFileContext& context);

// The load command once the user has chosen a file: only while the tree is
// idle; remembers the file's directory as the tree directory and loads it.
// The caller then updates the tree commands. An exception leaves the status
// "Failed to load the selection tree." and goes on to the caller's reporter.
bool LoadTreeCommand(const QString& fileName, TTreeFileContext& context);

// The name the save command uses without asking: the current selection tree
// file while Shift is held down, else an empty text (the caller asks).
QString QuickSaveTreeName(const Host& host, const TCurrentFiles& files);

// The save command once the file name is known: only while the tree is idle
// and with a name; writes the signature and the node records of the whole
// tree. On success the file becomes the current selection tree file and the
// full state container is forgotten. Every failure is told to the user.
// Returns success.
bool SaveTreeCommand(const QString& fileName, TTreeFileContext& context);

} // namespace tess
