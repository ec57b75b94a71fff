/*
 * Gathers calls into one low-priority idle source, whose run clears the flag so that a later call
 * queues another trim.
 */
#include "shell/heap_trim.h"

#include <glib.h>
#include <malloc.h>

namespace vantory::shell {

void trim_heap_soon() {
  static bool pending = false;
  if (pending) return;
  pending = true;
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer) -> gboolean {
        pending = false;
        malloc_trim(0);
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

}  // namespace vantory::shell
