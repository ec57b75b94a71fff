/* Preloaded into the app by one desktop road: holds back, by 0.8 s, the first session-bus
 * connection the tray library asks for, so the library sees the tray's watcher before it has
 * a connection of its own. That is the order a loaded machine sometimes gives it, after which
 * the library never registers its item; the app must notice and build the item again. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <gio/gio.h>
#include <string.h>

typedef void (*bus_get_fn)(GBusType, GCancellable *, GAsyncReadyCallback, gpointer);

struct held_call {
  GBusType type;
  GCancellable *cancellable;
  GAsyncReadyCallback callback;
  gpointer data;
};

static bus_get_fn real_bus_get;
static int held_once;

static gboolean run_held(gpointer p) {
  struct held_call *c = p;
  real_bus_get(c->type, c->cancellable, c->callback, c->data);
  g_free(c);
  return G_SOURCE_REMOVE;
}

void g_bus_get(GBusType type, GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
  if (!real_bus_get) real_bus_get = (bus_get_fn)dlsym(RTLD_NEXT, "g_bus_get");
  Dl_info from;
  if (!held_once && dladdr((void *)callback, &from) && from.dli_fname && strstr(from.dli_fname, "appindicator")) {
    held_once = 1;
    struct held_call *c = g_new(struct held_call, 1);
    *c = (struct held_call){type, cancellable, callback, data};
    g_timeout_add(800, run_held, c);
    return;
  }
  real_bus_get(type, cancellable, callback, data);
}
