/*
 * Tells the main thread by its Linux thread id, and runs work directly there or queues it from
 * elsewhere.
 */
#include "shell/main_thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vantory::shell {

// On Linux the first thread's id equals the process id.
bool on_main_thread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

void call_on_main_thread(GSourceFunc function, gpointer data, GDestroyNotify notify, int priority) {
  if (on_main_thread()) {
    while (function(data) != G_SOURCE_REMOVE) {
    }
    if (notify) notify(data);
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, priority);
  g_source_set_callback(source, function, data, notify);
  g_source_attach(source, g_main_context_default());
  // The context holds its own reference from the attach on.
  g_source_unref(source);
}

}  // namespace vantory::shell
