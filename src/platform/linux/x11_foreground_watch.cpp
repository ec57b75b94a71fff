// The foreground watch: the active window as the root window's
// _NET_ACTIVE_WINDOW names it, and that window's own names, read from a
// connection of the watch's own so the watching thread never shares one.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop_windows.h"
#include "platform/linux/linux_sources.h"
#include "platform/linux/x11_error_trap.h"
#include "platform/linux/x11_properties.h"

namespace vantory::platform {
namespace {

using linux_x11::ErrorTrap;

// The root window's _NET_ACTIVE_WINDOW and the active window's own names, on
// a connection that asks nothing else. Every request it makes runs under an
// error trap and is synced there (the window it follows may go at any time),
// so reading events later meets no error of its own.
class X11ForegroundWatch final : public ForegroundWatch {
 public:
  explicit X11ForegroundWatch(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    {
      std::lock_guard setup(linux_x11::setup_mutex());
      active_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
      names_ = {XA_WM_NAME, XInternAtom(display_, "_NET_WM_NAME", False), XInternAtom(display_, "_NET_WM_PID", False)};
    }
    ErrorTrap trap(display_);
    XSelectInput(display_, root_, PropertyChangeMask);
    follow();
  }
  ~X11ForegroundWatch() override { XCloseDisplay(display_); }
  X11ForegroundWatch(const X11ForegroundWatch&) = delete;
  X11ForegroundWatch& operator=(const X11ForegroundWatch&) = delete;

  int fd() override { return ConnectionNumber(display_); }

  bool take() override {
    bool named = false;
    bool moved = false;
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != PropertyNotify) continue;
      if (e.xproperty.window == root_) {
        moved = moved || e.xproperty.atom == active_;
      } else if (e.xproperty.window == followed_) {
        for (Atom a : names_) named = named || e.xproperty.atom == a;
      }
    }
    if (moved) {
      ErrorTrap trap(display_);
      follow();
    }
    return named || moved;
  }

 private:
  // Listens to the active window's properties instead of the last one's (in a trap).
  void follow() {
    std::vector<long> active = linux_x11::cardinals(display_, root_, active_, XA_WINDOW, 1);
    Window now = active.size() == 1 ? static_cast<Window>(active[0]) : None;
    if (now == followed_) return;
    if (followed_ != None) XSelectInput(display_, followed_, NoEventMask);
    if (now != None) XSelectInput(display_, now, PropertyChangeMask);
    followed_ = now;
  }

  Display* display_;
  Window root_;
  Atom active_ = None;
  std::array<Atom, 3> names_{};
  Window followed_ = None;
};

}  // namespace

std::unique_ptr<ForegroundWatch> x11_foreground_watch(std::string& why) {
  Display* display = linux_x11::open_display(why);
  if (!display) return nullptr;
  return std::make_unique<X11ForegroundWatch>(display);
}

}  // namespace vantory::platform
