/*
 * Turns errno values and a small range of negative codes into symbolic names and a bracketed
 * report text, relying on glibc's strerrorname_np for the positive ones.
 */
#include "system/SysError.h"

#include <cstring>

namespace tess {

QString SysErrorName(int code)
{
    static const char* const negative[] = {
        "LZERROR_BADINHANDLE", "LZERROR_BADOUTHANDLE", "LZERROR_READ",
        "LZERROR_WRITE", "LZERROR_GLOBALLOC", "LZERROR_GLOBLOCK",
        "LZERROR_BADVALUE", "LZERROR_UNKNOWNALG"};
    if (code == 0)
        return QStringLiteral("UNEXPECTED_ERROR (0)");
    // -1 maps to index 0 and -8 to index 7, the last entry.
    if (code < 0 && code >= -8)
        return QString::fromLatin1(negative[-code - 1]);
    if (code < 0)
        return {};
    const char* name = strerrorname_np(code);
    return name ? QString::fromLatin1(name) : QString();
}

QString SysErrorText(int code)
{
    return QStringLiteral("[%1] %2").arg(code).arg(SysErrorName(code));
}

} // namespace tess
