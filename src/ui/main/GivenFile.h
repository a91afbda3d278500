#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class TTess32;

// The file the desktop program was started with (the arguments after the
// program's name): the first one that is not a switch. The switches the
// desktop's file associations pass ("-noexec", "-noquit") and any other
// beginning with "-" are accepted and ignored. Empty for none.
QString GivenFileOf(const QStringList& arguments);

// Loads a file given at start as the matching command would: a selection
// tree (.dir) into the tagged files tree, anything else as a replacement
// or full state container, told apart by its signature. A file that cannot
// be loaded gives the command's usual message.
void OpenGivenFile(TTess32& window, const QString& fileName);

} // namespace tess
