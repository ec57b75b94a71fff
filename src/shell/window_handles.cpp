/*
 * Fills two shell operations with lambdas that look the window up by label on each call, and
 * empties them again on detach.
 */
#include "shell/window_handles.h"

#include <gdk/gdkx.h>

namespace vantory::shell {

void attach_window_handles(ShellOperations& shell, WindowRegistry& windows) {
  shell.native_window = [&windows](std::string_view label) -> std::optional<uint64_t> {
    ShellWindow* w = windows.find(label);
    if (!w) return std::nullopt;
    // A window not yet shown has no GdkWindow until it is realized.
    gtk_widget_realize(GTK_WIDGET(w->window));
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
    // Zero means the window exists but has no X id; nullopt means no such label.
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return uint64_t{0};
    return static_cast<uint64_t>(gdk_x11_window_get_xid(gdk));
  };
  shell.clear_background = [&windows](std::string_view label) {
    ShellWindow* w = windows.find(label);
    if (!w) return false;
    w->background = {0, 0, 0, 0};
    windows.apply_background(*w);
    return true;
  };
}

void detach_window_handles(ShellOperations& shell) {
  shell.native_window = nullptr;
  shell.clear_background = nullptr;
}

}  // namespace vantory::shell
