#pragma once

#include <QString>

namespace tess {

// The options that gate the log's entries; the log takes its own copy at
// every Open. Field names follow the stored value names ("drop detail" is
// dropDetail, "interface" is interfaceEvents, "file size" is fileSize).
struct TLogOptions {
    bool create = false, append = false, edit = false, modified = false, untouched = false,
         fileSize = false, directories = false, header = false, timings = false,
         dropDetail = false, everything = false, interfaceEvents = false; // "interface"
    QString logFile;
};

} // namespace tess
