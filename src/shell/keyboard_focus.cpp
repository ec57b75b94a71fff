/*
 * Moves the X input focus to a window and back, with the loan kept in one shared KeyboardLoan.
 * Taking records the present focus holder as lender before the focus moves; releasing asks the
 * loan whom to give it to, and does nothing when there is no one. Both need an X11 GdkWindow.
 */
#include "shell/keyboard_focus.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "shell/keyboard_loan.h"

namespace vantory::shell {
namespace {

KeyboardLoan& loan() {
  static KeyboardLoan the_loan;  // main thread only, as every GTK call
  return the_loan;
}

struct XTarget {
  Display* display = nullptr;
  ::Window window = 0;
};

std::optional<XTarget> x_target(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  // Realizing creates the GdkWindow, without which there is no X id to read.
  gtk_widget_realize(widget);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return std::nullopt;
  return XTarget{GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk)), gdk_x11_window_get_xid(gdk)};
}

::Window focused_window(Display* display) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // PointerRoot is a focus mode, not a window, so it counts as no lender.
  return focus == PointerRoot ? 0 : focus;
}

// Sets the focus, trapping X errors (a lender that closed meanwhile).
std::optional<std::string> set_focus(GdkWindow* gdk, Display* display, ::Window to) {
  GdkDisplay* gd = gdk_window_get_display(gdk);
  gdk_x11_display_error_trap_push(gd);
  XSetInputFocus(display, to, RevertToParent, CurrentTime);
  XFlush(display);
  // The pop waits for the server, so an error from the request above is caught here.
  if (int code = gdk_x11_display_error_trap_pop(gd))
    return "the X server refused the focus (error " + std::to_string(code) + ")";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> take_keyboard_focus(GtkWindow* window) {
  auto target = x_target(window);
  if (!target) return "the window has no X11 window";
  if (!gtk_widget_get_mapped(GTK_WIDGET(window))) return "the window is not shown";
  // Read the focus before set_focus: afterwards the window itself would appear as its own lender.
  loan().take(target->window, focused_window(target->display));
  if (auto error = set_focus(gtk_widget_get_window(GTK_WIDGET(window)), target->display, target->window)) return error;
  gtk_widget_grab_focus(gtk_bin_get_child(GTK_BIN(window)));
  return std::nullopt;
}

std::optional<std::string> release_keyboard_focus(GtkWindow* window) {
  auto target = x_target(window);
  if (!target) return std::nullopt;
  // This ends the loan even when it names no window to return to.
  auto lender = loan().give_back(focused_window(target->display));
  if (!lender) return std::nullopt;
  return set_focus(gtk_widget_get_window(GTK_WIDGET(window)), target->display, *lender);
}

}  // namespace vantory::shell
