#include "plataforma/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ovira::plataforma {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Setting either also stops the allocator from moving the thresholds
    // on its own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace ovira::plataforma
