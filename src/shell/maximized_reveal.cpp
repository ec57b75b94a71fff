#include "shell/maximized_reveal.h"

namespace vantory::shell {
namespace {

// The longest the view waits for the window manager's maximized size.
constexpr guint kRevealCapMs = 400;
// The size the window had when it was shown, on the held view.
constexpr const char* kHeldSize = "vantory-held-size";

struct HeldSize {
  int width;
  int height;
  bool maximized_size_sent = false;  // the window manager's new size is on its way in
};

void reveal(GtkWidget* view) {
  g_signal_handlers_disconnect_matched(gtk_widget_get_toplevel(view), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                       view);
  g_object_set_data(G_OBJECT(view), kHeldSize, nullptr);
  // Gone with its window meanwhile: nothing to show.
  if (gtk_widget_get_parent(view) != nullptr) gtk_widget_show(view);
}

// The window manager reports the maximized state and then the new size (or,
// elsewhere, the other way round); GTK lays the window out at it afterwards.
// The view comes in with that layout: shown any sooner, it would be given the
// old size first.
gboolean on_configure(GtkWidget* toplevel, GdkEventConfigure* event, gpointer view) {
  auto* held = static_cast<HeldSize*>(g_object_get_data(G_OBJECT(view), kHeldSize));
  GdkWindow* gdk = gtk_widget_get_window(toplevel);
  const bool maximized = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (held && maximized && (event->width != held->width || event->height != held->height))
    held->maximized_size_sent = true;
  return FALSE;
}

void on_size_allocate(GtkWidget*, GdkRectangle*, gpointer view) {
  const auto* held = static_cast<const HeldSize*>(g_object_get_data(G_OBJECT(view), kHeldSize));
  if (held && held->maximized_size_sent) reveal(GTK_WIDGET(view));
}

gboolean on_cap(gpointer view) {
  if (g_object_get_data(G_OBJECT(view), kHeldSize)) reveal(GTK_WIDGET(view));
  return G_SOURCE_REMOVE;
}

}  // namespace

void note_maximize_request(ShellWindow& window, bool maximize) {
  window.maximize_on_map = maximize && !gtk_widget_get_mapped(GTK_WIDGET(window.window));
}

void show_window(ShellWindow& window) {
  GtkWidget* toplevel = GTK_WIDGET(window.window);
  GtkWidget* view = GTK_WIDGET(window.view);
  if (window.maximize_on_map && !gtk_widget_get_mapped(toplevel) && gtk_widget_get_visible(view)) {
    auto* held = new HeldSize{};
    gtk_window_get_size(window.window, &held->width, &held->height);
    g_object_set_data_full(G_OBJECT(view), kHeldSize, held, [](gpointer p) { delete static_cast<HeldSize*>(p); });
    gtk_widget_hide(view);
    g_signal_connect(toplevel, "configure-event", G_CALLBACK(on_configure), view);
    g_signal_connect_after(toplevel, "size-allocate", G_CALLBACK(on_size_allocate), view);
    // The cap holds the view alive until it has run.
    g_timeout_add_full(G_PRIORITY_DEFAULT, kRevealCapMs, on_cap, g_object_ref(view), g_object_unref);
  }
  window.maximize_on_map = false;
  gtk_widget_show(toplevel);
}

}  // namespace vantory::shell
