#pragma once
// Work handed to the main thread, the one that runs the default main context.

#include <glib.h>

namespace vantory::shell {

// True on the process's first thread, the one that runs g_application_run.
bool on_main_thread();

// Runs `function` (until it returns G_SOURCE_REMOVE) and then `notify` on the
// main thread: at once when called there, else from an idle source of the
// default context at `priority`. g_main_context_invoke is not enough from a
// worker: whenever the worker can acquire the default context, which
// g_application_run lets go of between iterations, it runs the function on
// the worker itself, and WebKit and GTK objects must only be touched on the
// main thread.
void call_on_main_thread(GSourceFunc function, gpointer data, GDestroyNotify notify = nullptr,
                         int priority = G_PRIORITY_DEFAULT);

}  // namespace vantory::shell
