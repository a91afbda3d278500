#pragma once

#include <QtGlobal>

namespace tess {

// Kinds of the message dialog; any other value keeps the previous caption.
enum MsgKind : quint8 {
    mkWarning = 0,
    mkError = 1,
    mkInformation = 2,
    mkConfirmation = 3,
    mkPlain = 4,
};

// Button flags of the message dialog, summed into a 16-bit set.
enum MsgButton : quint16 {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbHelp = 1024,
};

// Results of the message dialog (the modal result of the pressed button).
enum MsgResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

// Results of the replacement prompt.
enum ConfirmResult : int {
    crYes = 6,
    crNo = 7,
    crYesToAllFiles = 10000,  // "Yes to &all"
    crNoToAllFiles = 10001,   // "No to al&l"
    crYesToAllInFile = 10002, // "Y&es to all"
    crNoToAllInFile = 10003,  // "N&o to all"
};

} // namespace tess
