#include "system/HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ on the C library that has mallopt

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tess {

void KeepLargeBuffersInHeap()
{
#if defined(__GLIBC__)
    constexpr int kLargest = 256 << 20; // buffers up to this size come from the heap
    mallopt(M_MMAP_THRESHOLD, kLargest);
    mallopt(M_TRIM_THRESHOLD, kLargest);
#endif
}

} // namespace tess
