#include "src/core/memory_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace linewright {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // The heap grows and shrinks with 64 MiB to spare, so freed buffers are reused rather than
  // handed back and faulted in again; large blocks still start as their own mappings and
  // glibc's dynamic threshold moves them onto the heap once such a block has been freed.
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

}  // namespace linewright
