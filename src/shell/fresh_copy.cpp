#include "shell/fresh_copy.h"

#include <webkit2/webkit2.h>

namespace vantory::shell {
namespace {

constexpr const char* kTimer = "vantory-renew-timer";
constexpr const char* kTop = "vantory-renew-top";
constexpr const char* kEnd = "vantory-renew-end";
constexpr const char* kWatched = "vantory-renew-watched";

guint timer_of(GtkWidget* view) { return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), kTimer)); }

void stop_beat(GtkWidget* view) {
  if (guint id = timer_of(view)) g_source_remove(id);
  g_object_set_data(G_OBJECT(view), kTimer, nullptr);
}

gboolean on_beat(gpointer data) {
  auto* view = static_cast<GtkWidget*>(data);
  renew_view_copy(view, {GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kTop)),
                         GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kEnd))});
  return G_SOURCE_CONTINUE;
}

}  // namespace

void renew_view_copy(GtkWidget* view, RenewCut cut) {
  // Three sizes in turn above `top`: two requests WebKit takes as one still end on a size other
  // than its copy's. (Never the margin it had: from any margin, the step lands elsewhere.)
  const int step = ((gtk_widget_get_margin_top(view) - cut.top + 1) % 3 + 3) % 3;
  gtk_widget_set_margin_end(view, cut.end);
  gtk_widget_set_margin_top(view, cut.top + step);
}

void set_renew_cut(GtkWidget* view, RenewCut cut) {
  g_object_set_data(G_OBJECT(view), kTop, GINT_TO_POINTER(cut.top));
  g_object_set_data(G_OBJECT(view), kEnd, GINT_TO_POINTER(cut.end));
}

void renew_view_copy_every(GtkWidget* view, RenewCut cut, int every_ms) {
  set_renew_cut(view, cut);
  stop_beat(view);
  if (every_ms <= 0) return;
  // The beat ends with the view, never reaching a view that has gone, when the view is hidden
  // (a page shown again asks anew), and with the page that asked for it: a page loaded anew asks
  // for its own.
  if (!g_object_get_data(G_OBJECT(view), kWatched)) {
    g_object_set_data(G_OBJECT(view), kWatched, GINT_TO_POINTER(1));
    g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer) { stop_beat(w); }), nullptr);
    g_signal_connect(view, "unmap", G_CALLBACK(+[](GtkWidget* w, gpointer) { stop_beat(w); }), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                       if (event == WEBKIT_LOAD_STARTED) stop_beat(GTK_WIDGET(v));
                     }),
                     nullptr);
  }
  g_object_set_data(G_OBJECT(view), kTimer,
                    GUINT_TO_POINTER(g_timeout_add(static_cast<guint>(every_ms), on_beat, view)));
}

}  // namespace vantory::shell
