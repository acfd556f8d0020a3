/*
 * Returns free heap pages to the system where glibc is used.
 */
#include "platform/resident_memory.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
