/*
 * Makes one flock() attempt on the caller's open handle; the lock belongs to that open file and
 * ends with it.
 */
#include "system/FileLock.h"

#include <QtGlobal>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <sys/file.h>
#endif

namespace tess {

bool TryLockExclusive(int handle, int* error)
{
#if defined(Q_OS_UNIX)
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        if (error)
            *error = errno;
        return false;
    }
#else
    Q_UNUSED(handle);
    Q_UNUSED(error);
#endif
    return true;
}

} // namespace tess
