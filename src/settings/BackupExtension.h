#pragma once

#include <QString>

#include <optional>

namespace tess {

// A backup extension as typed, made fit to store: the blanks around it and
// every leading "." removed. None when nothing is left or it holds a control
// character, "*", "?" or "/" (a backup name is the file's name, ".", the
// extension, so these would give no name or one in another folder).
std::optional<QString> CleanBackupExtension(const QString& typed);

} // namespace tess
