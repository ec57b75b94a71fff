/*
 * Connects two service interfaces to the desktop. The menu port edits, removes and inserts widgets
 * through a handles struct it holds by reference, so that struct must outlive the port. The
 * shortcut port opens its X connection on construction, grabs the key on request, and lets the
 * GLib main loop call it when the connection has data; matching presses reach the callback only
 * while registered. Operations report failure as a message and success as nullopt.
 */
#include "shell/quick_action_ports.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glib-unix.h>

#include <gtk/gtk.h>

namespace vantory::shell {
namespace {

using services::TrayItemRef;

class GtkTrayMenuPort final : public services::TrayMenuPort {
 public:
  explicit GtkTrayMenuPort(TrayQuickActionHandles& h) : h_(h) {}

  std::optional<std::string> set_text(TrayItemRef item, const std::string& text) override {
    GtkWidget* w = widget(item);
    if (!GTK_IS_MENU_ITEM(w)) return "not a menu item";
    gtk_menu_item_set_label(GTK_MENU_ITEM(w), gtk_menu_text(text).c_str());
    return std::nullopt;
  }
  std::optional<std::string> set_enabled(TrayItemRef item, bool enabled) override {
    gtk_widget_set_sensitive(widget(item), enabled);
    return std::nullopt;
  }
  std::optional<std::string> remove(TrayItemRef item) override {
    GtkWidget* w = widget(item);
    // Removing an item that is not in this menu does nothing, so a repeated call is harmless.
    if (gtk_widget_get_parent(w) == GTK_WIDGET(h_.menu)) gtk_container_remove(GTK_CONTAINER(h_.menu), w);
    return std::nullopt;
  }
  std::optional<std::string> insert(TrayItemRef item, size_t position) override {
    GtkWidget* w = widget(item);
    // A GTK widget can have only one parent, so a placed item must be removed before it is
    // inserted elsewhere.
    if (gtk_widget_get_parent(w)) return "menu item is already placed";
    gtk_widget_show(w);
    gtk_menu_shell_insert(h_.menu, w, static_cast<gint>(position));
    return std::nullopt;
  }

 private:
  GtkWidget* widget(TrayItemRef item) const {
    switch (item.kind) {
      case TrayItemRef::Kind::Tracking: return h_.tracking_item;
      case TrayItemRef::Kind::Header: return h_.projects_header;
      case TrayItemRef::Kind::SeparatorA: return h_.first_separator;
      case TrayItemRef::Kind::SeparatorB: return h_.second_separator;
      case TrayItemRef::Kind::Slot: return h_.project_slots.at(item.slot);
    }
    return nullptr;
  }
  TrayQuickActionHandles& h_;
};

// Its own X connection, watched by the main loop, so the grab's key events
// never pass through GTK's input handling.
class X11ShortcutPort final : public services::ShortcutPort {
 public:
  explicit X11ShortcutPort(std::function<void(uint64_t)> pressed) : pressed_(std::move(pressed)) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    keycode_ = XKeysymToKeycode(display_, XK_L);
    watch_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, on_readable, this);
  }
  ~X11ShortcutPort() override {
    // The order matters: ungrabbing needs the open display, and the watch holds a raw pointer to
    // this object and the connection's descriptor, so it goes before the display closes.
    if (registered_) unregister_shortcut();
    if (watch_) g_source_remove(watch_);
    if (display_) XCloseDisplay(display_);
  }

  bool is_registered() override { return registered_; }

  std::optional<std::string> register_shortcut() override {
    if (!display_ || keycode_ == 0) return "no X display for the global shortcut";
    grab_failed_ = false;
    XErrorHandler previous = XSetErrorHandler(on_error);
    current_ = this;
    // X matches a grab's modifiers exactly, so each lock combination needs its own grab.
    for (unsigned extra : kIgnored) {
      XGrabKey(display_, keycode_, kMask | extra, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    }
    // Xlib buffers requests and reports their errors later. The sync makes a refused grab reach
    // on_error while it is still installed and current_ is still set.
    XSync(display_, False);
    XSetErrorHandler(previous);
    current_ = nullptr;
    if (grab_failed_) {
      // Some of the four grabs may have succeeded before one was refused, so all are released.
      ungrab();
      return "the shortcut Ctrl+Alt+Shift+L is taken by another program";
    }
    registered_ = true;
    return std::nullopt;
  }

  std::optional<std::string> unregister_shortcut() override {
    if (display_) ungrab();
    registered_ = false;
    return std::nullopt;
  }

 private:
  static constexpr unsigned kMask = ControlMask | Mod1Mask | ShiftMask;
  // Caps Lock and Num Lock must not stop the shortcut.
  static constexpr unsigned kIgnored[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

  void ungrab() {
    for (unsigned extra : kIgnored) XUngrabKey(display_, keycode_, kMask | extra, DefaultRootWindow(display_));
    XSync(display_, False);
  }

  // Xlib's error handler is a plain function for the whole process, so it finds the port through
  // current_. BadAccess means another client already holds the grab.
  static int on_error(Display*, XErrorEvent* e) {
    if (current_ && e->error_code == BadAccess) current_->grab_failed_ = true;
    return 0;
  }

  static gboolean on_readable(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<X11ShortcutPort*>(data);
    // Drains the queue completely: events Xlib has already read from the socket would not make the
    // descriptor readable again.
    while (XPending(self->display_)) {
      XEvent event;
      XNextEvent(self->display_, &event);
      // Presses only: a release, or a key held down (auto-repeat presses
      // are debounced by the state), gives nothing more. The press carries the
      // X server's own time of it, so the gap between two presses is the user's,
      // however late a busy main loop reads them.
      if (event.type == KeyPress && event.xkey.keycode == self->keycode_ && (event.xkey.state & kMask) == kMask &&
          self->registered_) {
        self->pressed_(static_cast<uint64_t>(event.xkey.time));
      }
    }
    return G_SOURCE_CONTINUE;
  }

  static inline X11ShortcutPort* current_ = nullptr;
  std::function<void(uint64_t)> pressed_;
  Display* display_ = nullptr;
  KeyCode keycode_ = 0;
  guint watch_ = 0;
  bool registered_ = false;
  bool grab_failed_ = false;
};

}  // namespace

std::string gtk_menu_text(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Skips the second "&" of a pair: "R&&D" becomes "R&D", "&&&" becomes "&&", and a lone "&"
    // stays.
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
  }
  return out;
}

std::unique_ptr<services::TrayMenuPort> make_tray_menu_port(TrayQuickActionHandles& handles) {
  return std::make_unique<GtkTrayMenuPort>(handles);
}

std::unique_ptr<services::ShortcutPort> make_x11_shortcut_port(std::function<void(uint64_t)> pressed) {
  return std::make_unique<X11ShortcutPort>(std::move(pressed));
}

}  // namespace vantory::shell
