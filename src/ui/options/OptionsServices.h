#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace tess {

class Host;

// The file dialogs the options dialog opens from its field buttons.
enum class TOptionsFile {
    FileViewer, // the program that shows a file
    SaveLog,    // the log file
};

// What the options dialog needs from the program around it.
struct TOptionsServices {
    // The message dialog and the input box.
    Host* host = nullptr;
    // The folder the shell folder tree shows: a log file name without a
    // folder goes there.
    std::function<QString()> shellDirectory;
    // After OK: the options are in place; the log and the windows take them.
    std::function<void()> applied;
    // An unexpected failure while handling an event of the sender.
    std::function<void(const QObject* sender)> reportFailure;

    // Where the answers of the file and folder dialogs come from instead of
    // the dialogs (tests); none: the dialogs. An empty text is a cancel.
    std::function<QString(TOptionsFile file, const QString& directory, const QString& name)> askFile;
    std::function<std::optional<QString>(const QString& startDirectory)> askDirectory;
};

} // namespace tess
