/*
 * Tells listening pages when their window becomes fully covered on the X screen, and when it no
 * longer is. Each settled burst of desktop changes runs a check, which takes one snapshot of the
 * root's children and, for each mapped window, subtracts the rectangles stacked above it from its
 * own; nothing left means covered. The last answer is remembered per label, so a page hears only
 * of changes.
 */
#include "shell/window_cover.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <gdk/gdkx.h>

#include <optional>

#include "shell/desktop_watcher.h"
#include "shell/event_sink.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

struct Stack {
  Display* display = nullptr;
  ::Window root = 0;
  std::vector<::Window> children;  // the root's children, bottom first
};

std::optional<Stack> read_stack(Display* display) {
  Stack s{display, DefaultRootWindow(display), {}};
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, s.root, &root, &parent, &children, &count)) return std::nullopt;
  s.children.assign(children, children + count);
  if (children) XFree(children);
  return s;
}

// The root's child that holds `window` (its window manager's frame, or itself).
::Window top_of(Display* display, ::Window root, ::Window window) {
  // A framed window takes two rounds: the first finds the frame as parent, the second finds the
  // root above the frame and returns the frame. The bound ends the walk even if the tree changes
  // between calls; 0 means not found.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window r = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &r, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return 0;
}

ScreenRect rect_of(const XWindowAttributes& a) {
  // X gives width and height without the border, while x and y are the border's outer corner: 800
  // wide with a border of 2 spans 804.
  return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

// Whether the shown window is covered on the screen; nullopt when X cannot say.
std::optional<bool> covered_on_x(const Stack& stack, GdkWindow* gdk) {
  ::Window top = top_of(stack.display, stack.root, gdk_x11_window_get_xid(gdk));
  XWindowAttributes root{}, own{};
  if (!top || !XGetWindowAttributes(stack.display, stack.root, &root) ||
      !XGetWindowAttributes(stack.display, top, &own) || own.map_state != IsViewable)
    return std::nullopt;
  std::vector<ScreenRect> above;
  bool seen = false;
  for (::Window child : stack.children) {
    if (child == top) {
      seen = true;
      continue;
    }
    // The list runs bottom first, so only children after our own can cover it.
    if (!seen) continue;
    XWindowAttributes a{};
    // Override-redirect windows (menus, tooltips, the widget, a compositor's overlay) do not count.
    if (!XGetWindowAttributes(stack.display, child, &a) || a.map_state != IsViewable || a.override_redirect ||
        a.c_class != InputOutput)
      continue;
    above.push_back(rect_of(a));
  }
  // Absent from the snapshot, for instance reframed since it was taken: what lies above is
  // unknown.
  if (!seen) return std::nullopt;
  return fully_covered(rect_of(own), {0, 0, root.width, root.height}, above);
}

}  // namespace

bool fully_covered(const ScreenRect& target, const ScreenRect& screen, const std::vector<ScreenRect>& above) {
  if (target.width <= 0 || target.height <= 0) return true;
  const cairo_rectangle_int_t own{target.x, target.y, target.width, target.height};
  const cairo_rectangle_int_t all{screen.x, screen.y, screen.width, screen.height};
  cairo_region_t* shown = cairo_region_create_rectangle(&own);
  // Only the on-screen part must be covered: on a 1920 wide screen, a window 1000 wide at x = 1500
  // needs just its first 420 columns hidden.
  cairo_region_intersect_rectangle(shown, &all);
  for (const ScreenRect& r : above) {
    if (r.width <= 0 || r.height <= 0) continue;
    const cairo_rectangle_int_t over{r.x, r.y, r.width, r.height};
    cairo_region_subtract_rectangle(shown, &over);
  }
  const bool covered = cairo_region_is_empty(shown);
  cairo_region_destroy(shown);
  return covered;
}

WindowCover::WindowCover(WindowRegistry& windows, GtkEventSink& events) : windows_(windows), events_(events) {
  DesktopWatcher::of(events_).when_settled([this] { check(); });
}

// The callback holds `this`, so it is replaced with an empty one before the object goes.
WindowCover::~WindowCover() { DesktopWatcher::of(events_).when_settled({}); }

void WindowCover::check() {
  GdkDisplay* gd = gdk_display_get_default();
  if (!gd || !GDK_IS_X11_DISPLAY(gd)) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gd);
  gdk_x11_display_error_trap_push(gd);
  std::optional<Stack> stack = read_stack(display);
  for (ShellWindow* w : windows_.all()) {
    if (!w->listening.contains(kWindowCoveredEvent)) {
      // Forgotten, so that a page which listens again starts from "not covered".
      told_.erase(w->label);
      continue;
    }
    // A hidden window, a failed snapshot or an unknown answer all count as not covered, so a page
    // told true before is now told false.
    bool covered = false;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
    if (stack && gdk && GDK_IS_X11_WINDOW(gdk) && gtk_widget_get_mapped(GTK_WIDGET(w->window)))
      covered = covered_on_x(*stack, gdk).value_or(false);
    auto it = told_.find(w->label);
    const bool was = it != told_.end() && it->second;
    told_[w->label] = covered;
    if (covered != was) events_.emit_to(w->label, kWindowCoveredEvent, {{"covered", covered}});
  }
  // A window gone between the calls is an error here, not a crash.
  gdk_x11_display_error_trap_pop_ignored(gd);
}

}  // namespace vantory::shell
