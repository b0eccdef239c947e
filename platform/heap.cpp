/*
 * Returns free heap memory to the system through glibc's malloc_trim.
 */
#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap {

void releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace heap
