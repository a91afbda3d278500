#pragma once

#include <QString>

namespace tess {

class Session;

// The kind of file a name stands for, by its extension.
// clang-format off
enum class FileKind { Container, FullState, Tree, Unknown };
// clang-format on
FileKind KindOfName(const QString& name);

// The format id of a file's signature, or -1 when it has none.
int SignatureOf(const QString& name);

// Whether the file is a full state container (rows and a tree) of a format
// this program reads.
bool HoldsFullState(const QString& name);

// Loads a file into the session as the desktop program's Load command does:
// a selection tree file (asTree) into the tree, anything else through the
// container loader. Returns the reader's result.
bool LoadIntoSession(Session& session, const QString& name, bool asTree);

// Writes the session's table, tree or both as the extension of name asks.
bool SaveFromSession(Session& session, const QString& name);

} // namespace tess
