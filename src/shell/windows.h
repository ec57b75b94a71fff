#pragma once
// The interface's windows by label. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_window.h"
#include "shell/web_view.h"

namespace vantory::shell {

class WindowRegistry {
 public:
  struct Hooks {
    // A close request (title bar, Alt+F4, close call): true lets it through.
    std::function<bool(ShellWindow&)> on_close_request;
    BridgeMessageFn on_message;
    std::function<void(ShellWindow&)> on_loaded;  // first page load finished
    std::function<void(ShellWindow&)> on_resized;
    std::function<void(const std::string& label)> on_destroyed;  // gone, by any road
    // A compositing manager came (true) or went (false).
    std::function<void(bool)> on_compositor_changed;
  };

  WindowRegistry(WebKitWebContext* context, bool automation, Hooks hooks);
  ~WindowRegistry();
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // Creates the window and loads its page; nullptr when the label is taken.
  ShellWindow* create(const WindowOptions& options);
  ShellWindow* find(std::string_view label);
  ShellWindow* find(WebKitWebView* view);
  std::vector<ShellWindow*> all();
  // Destroys the window without asking the close hook.
  void destroy(ShellWindow& window);
  // Sends a close request through the hook, as the title bar would.
  void request_close(ShellWindow& window);

  // Shows, restores from minimised, and focuses.
  static void present(ShellWindow& window);
  // The background the interface asked for; transparent only with a compositor.
  void apply_background(ShellWindow& window);
  void set_ignore_cursor_events(ShellWindow& window, bool ignore);
  // The shapes that keep taking the pointer while the window ignores it (ShellWindow::pointer_shapes).
  void set_pointer_shapes(ShellWindow& window, std::vector<GdkRectangle> shapes);
  // Whether the person may resize the window; a window that may not keeps the size it was given.
  static void set_resizable(ShellWindow& window, bool resizable);

  WebKitWebContext* context() const { return context_; }
  bool composited() const;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static void on_composited_changed(GdkScreen*, gpointer self);
  // Gives each see-through view a fresh copy of its page (see windows.cpp).
  void renew_see_through_copies();
  void give_back_size(const std::string& label);
  static void on_short_view_allocated(GtkWidget* view, GdkRectangle* allocation, gpointer self);
  static void on_short_frame_painted(GObject* view, GAsyncResult* result, gpointer carrier);
  static gboolean on_renew_fallback(gpointer self);

  WebKitWebContext* context_;
  bool automation_;
  Hooks hooks_;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  gulong composited_handler_ = 0;
  // The windows whose view is one pixel short for a fresh copy: the height the view waits for
  // and its allocation handler (0 once the page was asked for its frame at that height); the
  // timer that gives back what no frame came for, and what cancels the asks at shutdown.
  struct ShortView {
    int height = 0;
    gulong allocated_handler = 0;
  };
  std::map<std::string, ShortView, std::less<>> renewing_;
  guint renew_timer_ = 0;
  GCancellable* renew_cancel_ = nullptr;
};

}  // namespace vantory::shell
