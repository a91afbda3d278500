#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tess {

// The file types the program registers with the desktop: replacement and
// full state containers (.rpl, .xpl) as one type, macros (.tsm) as another.
inline constexpr char kContainerMimeType[] = "application/x-tessarin32-container";
inline constexpr char kMacroMimeType[] = "application/x-tessarin32-macro";

// The registered type of a file by its extension (any case); empty for a
// file of another kind.
QString RegisteredMimeType(const QString& fileName);

// The per-user data folder of the desktop: $XDG_DATA_HOME, or
// ~/.local/share when it is not set or not absolute.
QString DesktopDataHome();

// The program as one argument of a desktop entry's Exec line, quoted and
// escaped as the desktop entry format asks; none for a path the format
// cannot carry (a line break).
std::optional<QString> DesktopExecArgument(const QString& path);

struct TRegistration {
    QString programPath; // the executable, as the application reports it
    QByteArray icon;     // the program's icon (SVG)
    QString dataHome;    // where the desktop looks for per-user data
};

// Writes the registration under the data folder: the MIME package of the
// two types, their icons and the program's, and the desktop entry whose
// command opens a container with "-noexec -noquit". Files that already hold
// the same text are left alone; when something changed, the desktop's MIME
// and application caches are rebuilt where their tools exist. The first
// failure stops the registration (what was written stays) and is described
// in *error. changed: the files written, relative to the data folder.
bool RegisterTSClass(const TRegistration& registration, QString* error, QStringList* changed = nullptr);

} // namespace tess
