/*
 * Caps glibc's arenas through mallopt, which returns 1 on success.
 */
#include "shell/malloc_arenas.h"

#include <malloc.h>

namespace vantory::shell {

bool limit_malloc_arenas() { return mallopt(M_ARENA_MAX, kMallocArenas) == 1; }

}  // namespace vantory::shell
