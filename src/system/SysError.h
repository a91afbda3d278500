#pragma once

#include <QString>

namespace tess {

// The symbolic name of a system error code (errno here): "ENOENT" for 2.
// 0 and -1..-8 keep names of their own; an unknown code gives an empty text.
QString SysErrorName(int code);

// The error report shown in the message dialog's status strip:
// "[" + code + "] " + SysErrorName(code).
QString SysErrorText(int code);

} // namespace tess
