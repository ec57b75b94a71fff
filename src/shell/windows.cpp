#include "shell/windows.h"

#include <algorithm>

#include "app/log.h"
#include "shell/asset_server.h"
#include "shell/maximized_reveal.h"

namespace vantory::shell {
namespace {

std::string page_uri(std::string_view url) {
  std::string_view rest = url;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (is_app_uri(url)) return std::string(url);
  return std::string(kAppOrigin) + "/" + std::string(rest);
}

// A see-through window starts each draw cleared, so that a row the view does
// not cover (see "repaint_whole") is transparent, not what was there before.
gboolean clear_before_draw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

void use_rgba_visual(GtkWindow* window) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), visual);
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(clear_before_draw), nullptr);
}

}  // namespace

WindowRegistry::WindowRegistry(WebKitWebContext* context, bool automation, Hooks hooks)
    : context_(context), automation_(automation), hooks_(std::move(hooks)) {
  composited_handler_ =
      g_signal_connect(gdk_screen_get_default(), "composited-changed", G_CALLBACK(on_composited_changed), this);
  renew_cancel_ = g_cancellable_new();
}

WindowRegistry::~WindowRegistry() {
  if (composited_handler_) g_signal_handler_disconnect(gdk_screen_get_default(), composited_handler_);
  if (renew_timer_) g_source_remove(renew_timer_);
  g_cancellable_cancel(renew_cancel_);
  g_object_unref(renew_cancel_);
  // Shutting down: nobody is left to be told.
  hooks_.on_destroyed = nullptr;
  while (!windows_.empty()) destroy(*windows_.begin()->second);
}

bool WindowRegistry::composited() const { return gdk_screen_is_composited(gdk_screen_get_default()); }

ShellWindow* WindowRegistry::create(const WindowOptions& options) {
  if (options.label.empty() || windows_.count(options.label)) return nullptr;
  auto owned = std::make_unique<ShellWindow>();
  ShellWindow& w = *owned;
  w.label = options.label;
  w.options = options;
  if (options.transparent) w.background = {0, 0, 0, 0};

  w.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w.window, options.title.c_str());
  // Window managers and tests tell the windows apart by their role (WM_WINDOW_ROLE).
  gtk_window_set_role(w.window, options.label.c_str());
  gtk_window_set_decorated(w.window, options.decorations);
  gtk_window_set_default_size(w.window, options.width, options.height);
  gtk_window_set_deletable(w.window, options.closable);
  gtk_window_set_keep_above(w.window, options.always_on_top);
  gtk_window_set_skip_taskbar_hint(w.window, options.skip_taskbar);
  gtk_window_set_skip_pager_hint(w.window, options.skip_taskbar);
  // Without `focus` a window is not focused when it is shown; it still takes the keyboard when the
  // page asks for it (set_focus) or a person clicks it. Only a click-through overlay never takes the
  // focus from the window manager: it borrows the keyboard when it needs it (take_keyboard_focus).
  gtk_window_set_focus_on_map(w.window, options.focus);
  gtk_window_set_accept_focus(w.window, options.focus || !options.ignore_cursor_events);
  if (options.center)
    gtk_window_set_position(w.window, GTK_WIN_POS_CENTER);
  else if (options.x && options.y)
    gtk_window_move(w.window, *options.x, *options.y);
  if (options.transparent) use_rgba_visual(w.window);

  // Later windows share the tracker window's web process: a new process takes
  // 0.6-2.5 s to start on a loaded machine (the dashboard waits for it before
  // its first byte) and holds its own copy of the interface's code.
  auto main = windows_.find("main");
  WebKitWebView* related = main == windows_.end() ? nullptr : main->second->view;
  w.view = create_web_view(context_, options.label, automation_, hooks_.on_message, related);
  gtk_container_add(GTK_CONTAINER(w.window), GTK_WIDGET(w.view));
  gtk_widget_show(GTK_WIDGET(w.view));
  apply_background(w);
  if (options.ignore_cursor_events) {
    // No window-manager frame may take the clicks meant for what lies below.
    gtk_widget_realize(GTK_WIDGET(w.window));
    gdk_window_set_override_redirect(gtk_widget_get_window(GTK_WIDGET(w.window)), TRUE);
    w.override_redirect = true;
  }
  set_resizable(w, options.resizable);

  g_signal_connect(w.window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(w.window, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(w.window, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), this);

  windows_.emplace(w.label, std::move(owned));
  webkit_web_view_load_uri(w.view, page_uri(options.url).c_str());
  if (options.ignore_cursor_events) set_ignore_cursor_events(w, true);
  if (options.visible) gtk_widget_show(GTK_WIDGET(w.window));
  return &w;
}

ShellWindow* WindowRegistry::find(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

ShellWindow* WindowRegistry::find(WebKitWebView* view) {
  for (auto& [label, w] : windows_) {
    if (w->view == view) return w.get();
  }
  return nullptr;
}

std::vector<ShellWindow*> WindowRegistry::all() {
  std::vector<ShellWindow*> out;
  for (auto& [label, w] : windows_) out.push_back(w.get());
  return out;
}

void WindowRegistry::destroy(ShellWindow& window) {
  // "destroy" removes the entry; the window pointer is dead afterwards.
  gtk_widget_destroy(GTK_WIDGET(window.window));
}

void WindowRegistry::request_close(ShellWindow& window) {
  if (!hooks_.on_close_request || hooks_.on_close_request(window)) destroy(window);
}

void WindowRegistry::present(ShellWindow& window) {
  show_window(window);
  gtk_window_deiconify(window.window);
  gtk_widget_grab_focus(GTK_WIDGET(window.view));
  gtk_window_present_with_time(window.window, GDK_CURRENT_TIME);
}

void WindowRegistry::set_resizable(ShellWindow& window, bool resizable) {
  window.options.resizable = resizable;
  GtkWidget* widget = GTK_WIDGET(window.window);
  gtk_widget_set_size_request(widget, resizable ? -1 : window.options.width, resizable ? -1 : window.options.height);
  // GTK gives a window that is not resizable the size its web view asks for, which follows the
  // page: a view given a top margin (see "repaint_whole") would make the window that much taller
  // and keep its own size, so WebKit would paint it anew no more. A window no window manager
  // manages (the click-through overlay) cannot be resized by a person anyway: there GTK keeps the
  // size it was given, at least the size request above.
  gtk_window_set_resizable(window.window, resizable || window.override_redirect);
}

void WindowRegistry::apply_background(ShellWindow& window) {
  GdkRGBA color{window.background[0], window.background[1], window.background[2], window.background[3]};
  // Without a compositor a see-through window shows garbage: go opaque.
  if (!composited() || !window.options.transparent) color.alpha = 1.0;
  webkit_web_view_set_background_color(window.view, &color);
}

void WindowRegistry::set_ignore_cursor_events(ShellWindow& window, bool ignore) {
  window.options.ignore_cursor_events = ignore;
  GtkWidget* widget = GTK_WIDGET(window.window);
  gtk_widget_realize(widget);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (ignore) {
    cairo_region_t* shapes = cairo_region_create();
    for (const GdkRectangle& r : window.pointer_shapes) {
      cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
      cairo_region_union_rectangle(shapes, &rect);
    }
    gdk_window_input_shape_combine_region(gdk, shapes, 0, 0);
    cairo_region_destroy(shapes);
    if (!gtk_widget_get_mapped(widget)) {
      gdk_window_set_override_redirect(gdk, TRUE);
      window.override_redirect = true;
      set_resizable(window, window.options.resizable);
    }
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

void WindowRegistry::set_pointer_shapes(ShellWindow& window, std::vector<GdkRectangle> shapes) {
  window.pointer_shapes = std::move(shapes);
  if (window.options.ignore_cursor_events) set_ignore_cursor_events(window, true);
}

gboolean WindowRegistry::on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  for (auto& [label, w] : self->windows_) {
    if (GTK_WIDGET(w->window) != widget) continue;
    bool allow = !self->hooks_.on_close_request || self->hooks_.on_close_request(*w);
    return allow ? FALSE : TRUE;
  }
  return FALSE;
}

void WindowRegistry::on_destroy(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  for (auto it = self->windows_.begin(); it != self->windows_.end(); ++it) {
    if (GTK_WIDGET(it->second->window) == widget) {
      std::string label = it->first;
      self->windows_.erase(it);
      // A view one pixel short for a fresh copy went with its window (and its handler with it).
      self->renewing_.erase(label);
      if (self->hooks_.on_destroyed) self->hooks_.on_destroyed(label);
      return;
    }
  }
}

void WindowRegistry::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  ShellWindow* w = self->find(view);
  if (!w) return;
  // The page that listened is gone; the new one's bridge tells its own.
  if (event == WEBKIT_LOAD_COMMITTED) w->listening.clear();
  if (event != WEBKIT_LOAD_FINISHED || w->loaded) return;
  w->loaded = true;
  if (self->hooks_.on_loaded) self->hooks_.on_loaded(*w);
}

gboolean WindowRegistry::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  for (auto& [label, w] : self->windows_) {
    if (GTK_WIDGET(w->window) != widget) continue;
    if (event->width != w->options.width || event->height != w->options.height) {
      w->options.width = event->width;
      w->options.height = event->height;
      if (self->hooks_.on_resized) self->hooks_.on_resized(*w);
    }
    break;
  }
  return FALSE;
}

void WindowRegistry::on_composited_changed(GdkScreen*, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  const bool composited = self->composited();
  log::info("[shell] compositor {}", composited ? "available" : "gone: opaque backgrounds");
  for (ShellWindow* w : self->all()) self->apply_background(*w);
  self->renew_see_through_copies();
  if (self->hooks_.on_compositor_changed) self->hooks_.on_compositor_changed(composited);
}

namespace {
// Asked of the page once its view has the shorter size: it answers after its next frame, which
// is painted at that size (the script reaches the web process after the view's new size).
constexpr char kAfterNextFrame[] =
    "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))); return true;";
// A window that paints no frame (hidden) gets its view's size back after this long.
constexpr guint kRenewFallbackMs = 10000;

struct FrameAsk {
  WindowRegistry* registry;
  std::string label;
};
}  // namespace

// Painted without compositing, WebKitGTK lays each change of a see-through page over its copy of
// the view: what the view drew while no compositor ran (the popup's opaque corners) stayed under
// the see-through page once one ran again. A view of another size starts a fresh copy, painted
// whole: each see-through view is one pixel shorter, its window keeping its size, until the page
// has painted a frame at that size; then it gets its size back. (Two sizes asked close together
// WebKit takes as one, and that one is the old size: the frame is what tells them apart, on a
// busy machine as on a quiet one.)
void WindowRegistry::renew_see_through_copies() {
  if (!views_paint_without_compositing()) return;
  for (ShellWindow* w : all()) {
    // The widget (override-redirect) asks for its fresh copies itself ("repaint_whole").
    if (!w->options.transparent || w->override_redirect) continue;
    if (renewing_.count(w->label)) continue;
    // A window of fixed size takes its view's size: meanwhile it keeps its own.
    gtk_widget_set_size_request(GTK_WIDGET(w->window), -1, -1);
    gtk_window_set_resizable(w->window, TRUE);
    GtkWidget* view = GTK_WIDGET(w->view);
    const int before = gtk_widget_get_allocated_height(view);
    ShortView& short_view = renewing_[w->label];
    short_view.height = before > 1 ? before - 1 : 0;
    short_view.allocated_handler = g_signal_connect(view, "size-allocate", G_CALLBACK(on_short_view_allocated), this);
    gtk_widget_set_margin_bottom(view, gtk_widget_get_margin_bottom(view) + 1);
  }
  if (!renewing_.empty() && !renew_timer_) renew_timer_ = g_timeout_add(kRenewFallbackMs, on_renew_fallback, this);
}

void WindowRegistry::on_short_view_allocated(GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  ShellWindow* w = self->find(WEBKIT_WEB_VIEW(widget));
  if (!w) return;
  auto it = self->renewing_.find(w->label);
  if (it == self->renewing_.end() || !it->second.allocated_handler) return;
  // An allocation still of the old size (asked before the margin) is not the one awaited.
  if (it->second.height && allocation->height != it->second.height) return;
  g_signal_handler_disconnect(widget, it->second.allocated_handler);
  it->second.allocated_handler = 0;
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(widget), kAfterNextFrame, -1, nullptr, nullptr,
                                                 nullptr, self->renew_cancel_, on_short_frame_painted,
                                                 new FrameAsk{self, w->label});
}

void WindowRegistry::on_short_frame_painted(GObject* view, GAsyncResult* result, gpointer carrier) {
  std::unique_ptr<FrameAsk> ask(static_cast<FrameAsk*>(carrier));
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error))
    g_object_unref(value);
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  // Cancelled: the registry is going away. A page that failed to answer has still had its frame
  // asked for; its view gets its size back now too.
  if (!cancelled) ask->registry->give_back_size(ask->label);
}

void WindowRegistry::give_back_size(const std::string& label) {
  auto it = renewing_.find(label);
  if (it == renewing_.end()) return;
  if (ShellWindow* w = find(label)) {
    GtkWidget* view = GTK_WIDGET(w->view);
    if (it->second.allocated_handler) g_signal_handler_disconnect(view, it->second.allocated_handler);
    gtk_widget_set_margin_bottom(view, std::max(0, gtk_widget_get_margin_bottom(view) - 1));
    set_resizable(*w, w->options.resizable);
  }
  renewing_.erase(it);
  if (renewing_.empty() && renew_timer_) {
    g_source_remove(renew_timer_);
    renew_timer_ = 0;
  }
}

gboolean WindowRegistry::on_renew_fallback(gpointer data) {
  auto* self = static_cast<WindowRegistry*>(data);
  self->renew_timer_ = 0;
  std::vector<std::string> labels;
  for (const auto& entry : self->renewing_) labels.push_back(entry.first);
  for (const std::string& label : labels) self->give_back_size(label);
  return G_SOURCE_REMOVE;
}

}  // namespace vantory::shell
