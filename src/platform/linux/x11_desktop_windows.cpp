// The desktop's windows as the X server and an EWMH window manager describe
// them. One connection of our own, opened on first use; every request runs
// under an error trap, because windows of other programs may go at any time
// and Xlib's default answer to an error is to end the process.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <glib-unix.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/desktop_windows.h"
#include "platform/linux/linux_sources.h"
#include "platform/linux/x11_error_trap.h"
#include "platform/linux/x11_properties.h"

namespace vantory::platform {
namespace {

using linux_x11::ErrorTrap;

class X11DesktopWindows final : public DesktopWindows {
 public:
  ~X11DesktopWindows() override {
    if (watch_source_) g_source_remove(watch_source_);
    watch_.reset();
    if (display_) XCloseDisplay(display_);
  }

  std::string unavailable() override {
    std::lock_guard lock(mutex_);
    return connect() ? std::string() : why_;
  }

  std::vector<WindowId> stacked_above(WindowId id) override {
    std::lock_guard lock(mutex_);
    std::vector<WindowId> out;
    if (!connect()) return out;
    ErrorTrap trap(display_);
    auto window = static_cast<Window>(id);
    Window top = toplevel_of(window);
    std::vector<Window> children = root_children();
    auto at = std::find(children.begin(), children.end(), top);
    if (!top || at == children.end()) return out;
    std::vector<Window> list = window_list(root_, atom("_NET_CLIENT_LIST_STACKING"));
    std::set<Window> clients(list.begin(), list.end());
    // Each top-level child of the root above the window stands for the
    // client inside it (a window-manager frame holds one); an unmanaged
    // window stands for itself; the window manager's own windows for none.
    for (auto it = std::next(at); it != children.end(); ++it) {
      if (clients.count(*it)) {
        out.push_back(*it);
        continue;
      }
      XWindowAttributes attrs;
      if (!XGetWindowAttributes(display_, *it, &attrs) || trap.take() != 0) continue;
      if (attrs.override_redirect || clients.empty()) {
        if (attrs.map_state == IsViewable) out.push_back(*it);
      } else if (Window client = client_inside(*it, clients, 3)) {
        out.push_back(client);
      }
    }
    return out;
  }

  std::optional<WindowFacts> facts(WindowId id) override {
    std::lock_guard lock(mutex_);
    if (!connect()) return std::nullopt;
    return facts_of(id);
  }

  std::optional<WindowFacts> facts_of(WindowId id) {
    ErrorTrap trap(display_);
    auto window = static_cast<Window>(id);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, window, &attrs) || trap.take() != 0) return std::nullopt;
    WindowFacts f;
    std::vector<Window> states = window_list(window, atom("_NET_WM_STATE"), XA_ATOM);
    auto has_state = [&](const char* name) {
      Atom a = atom(name);
      for (Window s : states) {
        if (s == a) return true;
      }
      return false;
    };
    std::vector<long> wm_state = cardinals(window, atom("WM_STATE"), atom("WM_STATE"));
    f.minimized = has_state("_NET_WM_STATE_HIDDEN") || (!wm_state.empty() && wm_state[0] == IconicState);
    f.viewable = attrs.map_state == IsViewable && !f.minimized;
    f.above = has_state("_NET_WM_STATE_ABOVE") || attrs.override_redirect;

    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child) && trap.take() == 0) {
      std::vector<long> extents = cardinals(window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
      long left = 0, right = 0, top = 0, bottom = 0;
      if (extents.size() == 4) {
        left = extents[0];
        right = extents[1];
        top = extents[2];
        bottom = extents[3];
      }
      f.rect = ScreenRect{static_cast<int32_t>(x - left), static_cast<int32_t>(y - top),
                          static_cast<int32_t>(attrs.width + left + right),
                          static_cast<int32_t>(attrs.height + top + bottom)};
    }
    std::vector<long> pid = cardinals(window, atom("_NET_WM_PID"), XA_CARDINAL);
    if (!pid.empty() && pid[0] > 0) f.pid = static_cast<uint32_t>(pid[0]);
    f.title = text_property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    if (f.title.empty()) f.title = text_property(window, XA_WM_NAME, AnyPropertyType);
    trap.take();
    return f;
  }

  std::vector<ScreenRect> monitors() override {
    std::lock_guard lock(mutex_);
    std::vector<ScreenRect> out;
    if (!connect()) return out;
    ErrorTrap trap(display_);
    int event_base = 0, error_base = 0;
    if (XRRQueryExtension(display_, &event_base, &error_base)) {
      int count = 0;
      if (XRRMonitorInfo* list = XRRGetMonitors(display_, root_, True, &count)) {
        for (int i = 0; i < count; ++i) out.push_back({list[i].x, list[i].y, list[i].width, list[i].height});
        XRRFreeMonitors(list);
      }
    }
    if (trap.take() != 0) out.clear();
    if (out.empty()) {
      int screen = DefaultScreen(display_);
      out.push_back({0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
    }
    return out;
  }

  std::optional<WindowId> active_window() override {
    std::lock_guard lock(mutex_);
    if (!connect()) return std::nullopt;
    return active_of_root();
  }

  // The answer of the last reading while the foreground watch has told of no
  // change since it (read again after kForegroundRecheck all the same); read
  // afresh where there is no watch.
  std::optional<ForegroundWindow> foreground() override {
    std::function<void()> tell;
    std::optional<ForegroundWindow> answer;
    {
      std::lock_guard lock(mutex_);
      if (!connect()) return std::nullopt;
      if (!watch_tried_) start_watch();
      bool told = watch_ ? take_watch() : true;
      // A change this question took from the watch is told all the same: the
      // one who follows the changes may not be the one asking.
      if (told && watch_) tell = changed_;
      auto now = std::chrono::steady_clock::now();
      if (!told && read_at_ && now - *read_at_ < kForegroundRecheck) return last_;
      last_.reset();
      if (auto active = active_of_root()) {
        if (auto f = facts_of(*active)) last_ = ForegroundWindow{*active, f->pid, f->title};
      }
      read_at_ = now;
      answer = last_;
    }
    if (tell) tell();
    return answer;
  }

  bool tell_foreground_changes(std::function<void()> changed) override {
    std::lock_guard lock(mutex_);
    if (!connect()) return false;
    if (!watch_tried_) start_watch();
    if (!watch_) return false;
    changed_ = std::move(changed);
    return true;
  }

  bool compositor_running() override {
    std::lock_guard lock(mutex_);
    if (!connect()) return false;
    ErrorTrap trap(display_);
    std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
    return XGetSelectionOwner(display_, atom(name.c_str())) != None && trap.take() == 0;
  }

  std::optional<std::string> raise(WindowId id) override {
    std::lock_guard lock(mutex_);
    if (!connect()) return why_;
    ErrorTrap trap(display_);
    auto window = static_cast<Window>(id);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, window, &attrs) || trap.take() != 0) return error_text(BadWindow);
    if (!attrs.override_redirect) {
      // A managed window: ask the window manager, as a pager would.
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = window;
      e.xclient.message_type = atom("_NET_RESTACK_WINDOW");
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;
      e.xclient.data.l[1] = None;
      e.xclient.data.l[2] = Above;
      XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    // An unmanaged window is raised directly, at the top of the root's
    // children; a managed one asks through its own window as well.
    Window top = attrs.override_redirect ? toplevel_of(window) : 0;
    XRaiseWindow(display_, top ? top : window);
    if (int code = trap.take(/*sync=*/true)) return error_text(code);
    return std::nullopt;
  }

 private:
  // Main-thread callers only; the mutex keeps a stray caller safe anyway.
  bool connect() {
    if (display_) return true;
    std::lock_guard setup(linux_x11::setup_mutex());
    why_.clear();
    display_ = linux_x11::open_display(why_);
    if (!display_) return false;
    root_ = DefaultRootWindow(display_);
    atoms_.clear();
    return true;
  }

  Atom atom(const char* name) {
    auto it = atoms_.find(name);
    if (it != atoms_.end()) return it->second;
    Atom a = XInternAtom(display_, name, False);
    atoms_.emplace(name, a);
    return a;
  }

  std::optional<WindowId> active_of_root() {
    ErrorTrap trap(display_);
    std::vector<Window> active = window_list(root_, atom("_NET_ACTIVE_WINDOW"));
    if (active.empty() || active[0] == None) return std::nullopt;
    return static_cast<WindowId>(active[0]);
  }

  // The watch's events are read as they come on the main loop (where one
  // runs), so that none pile up between two questions, and before each answer.
  void start_watch() {
    watch_tried_ = true;
    std::string why;
    watch_ = x11_foreground_watch(why);
    if (!watch_) return;
    watch_source_ = g_unix_fd_add(watch_->fd(), G_IO_IN, on_watch_readable, this);
  }

  static gboolean on_watch_readable(gint, GIOCondition, gpointer self) {
    auto* w = static_cast<X11DesktopWindows*>(self);
    std::function<void()> tell;
    {
      std::lock_guard lock(w->mutex_);
      if (w->watch_ && w->watch_->take()) {
        w->told_ = true;
        tell = w->changed_;
      }
    }
    if (tell) tell();
    return G_SOURCE_CONTINUE;
  }

  bool take_watch() {
    bool told = watch_->take() || told_;
    told_ = false;
    return told;
  }

  std::string error_text(int code) {
    std::array<char, 256> text{};
    XGetErrorText(display_, code, text.data(), static_cast<int>(text.size()));
    return std::string("the X server refused to raise the window: ") + text.data();
  }

  // A property of 32-bit items; empty when absent or of another type.
  std::vector<long> cardinals(Window window, Atom property, Atom type) {
    return linux_x11::cardinals(display_, window, property, type);
  }

  std::vector<Window> window_list(Window window, Atom property, Atom type = XA_WINDOW) {
    std::vector<Window> out;
    for (long item : cardinals(window, property, type)) out.push_back(static_cast<Window>(item));
    return out;
  }

  std::string text_property(Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 8) {
      out.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return out;
  }

  std::vector<Window> root_children() {
    std::vector<Window> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, root_, &root, &parent, &children, &count) && children) {
      out.assign(children, children + count);  // bottom first
    }
    if (children) XFree(children);
    return out;
  }

  // The managed client among the descendants of `frame`, down to `depth`
  // levels; 0 when there is none.
  Window client_inside(Window frame, const std::set<Window>& clients, int depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, frame, &root, &parent, &children, &count)) return 0;
    std::vector<Window> kids(children, children + count);
    if (children) XFree(children);
    for (Window kid : kids) {
      if (clients.count(kid)) return kid;
    }
    if (depth <= 1) return 0;
    for (Window kid : kids) {
      if (Window found = client_inside(kid, clients, depth - 1)) return found;
    }
    return 0;
  }

  // The root's child that holds `window` (itself when it is one); 0 when the
  // window is gone.
  Window toplevel_of(Window window) {
    for (int depth = 0; depth < 32 && window; ++depth) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root_ || parent == None) return window;
      window = parent;
    }
    return 0;
  }

  // What the watch cannot tell (a window gone while the window manager still
  // names it active) is caught by a reading this old at the latest.
  static constexpr std::chrono::seconds kForegroundRecheck{10};

  std::mutex mutex_;
  Display* display_ = nullptr;
  bool watch_tried_ = false;
  std::unique_ptr<ForegroundWatch> watch_;
  guint watch_source_ = 0;
  bool told_ = false;
  std::function<void()> changed_;
  std::optional<ForegroundWindow> last_;
  std::optional<std::chrono::steady_clock::time_point> read_at_;
  Window root_ = 0;
  std::string why_;
  std::map<std::string, Atom, std::less<>> atoms_;
};

}  // namespace

DesktopWindows& x11_desktop_windows() {
  static X11DesktopWindows windows;
  return windows;
}

}  // namespace vantory::platform
