// The root window's events on a connection of their own, so that what moves
// on the desktop is told rather than asked for every second: structure
// changes of the top-level windows (a map, a move, a restack), the window
// manager's root properties (the active window, the stacking list, the work
// area), RandR screen changes and, while wanted, XInput 2 raw pointer motion
// (raw events reach the root whatever window the pointer is over; a pointer
// warped by a program makes none, hence pointer() for the owner to compare).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>

#include <array>

#include "platform/desktop_windows.h"
#include "platform/linux/linux_sources.h"

namespace vantory::platform {
namespace {

class X11DesktopWatch final : public DesktopWatch {
 public:
  explicit X11DesktopWatch(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    std::lock_guard setup(linux_x11::setup_mutex());
    for (size_t i = 0; i < kProperties.size(); ++i) properties_[i] = XInternAtom(display_, kProperties[i], False);
    XSelectInput(display_, root_, SubstructureNotifyMask | PropertyChangeMask);
    int error_base = 0;
    if (XRRQueryExtension(display_, &randr_event_, &error_base)) {
      XRRSelectInput(display_, root_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    } else {
      randr_event_ = -1;
    }
    int event = 0, error = 0;
    int major = 2, minor = 2;
    has_xi2_ = XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event, &error) &&
               XIQueryVersion(display_, &major, &minor) == Success;
    XFlush(display_);
  }
  ~X11DesktopWatch() override { XCloseDisplay(display_); }
  X11DesktopWatch(const X11DesktopWatch&) = delete;
  X11DesktopWatch& operator=(const X11DesktopWatch&) = delete;

  int fd() override { return ConnectionNumber(display_); }

  Seen take() override {
    Seen seen;
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      switch (e.type) {
        case ConfigureNotify:
        case MapNotify:
        case UnmapNotify:
        case DestroyNotify:
        case ReparentNotify:
        case CirculateNotify: seen.windows = true; break;
        case PropertyNotify:
          for (Atom a : properties_) seen.windows = seen.windows || e.xproperty.atom == a;
          break;
        case GenericEvent:
          if (e.xcookie.extension == xi_opcode_ && e.xcookie.evtype == XI_RawMotion) seen.pointer = pointer_;
          break;
        default:
          if (randr_event_ >= 0 && e.type >= randr_event_ && e.type <= randr_event_ + RRNotify) {
            XRRUpdateConfiguration(&e);
            seen.windows = true;
          }
          break;
      }
    }
    return seen;
  }

  std::optional<std::array<int, 2>> pointer() override {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display_, root_, &root, &child, &x, &y, &wx, &wy, &buttons)) return std::nullopt;
    return std::array<int, 2>{x, y};
  }

  bool watch_pointer(bool on) override {
    if (!has_xi2_) return false;
    if (on == pointer_) return true;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (on) XISetMask(bits.data(), XI_RawMotion);
    XIEventMask mask{XIAllDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display_, root_, &mask, 1);
    XFlush(display_);
    pointer_ = on;
    return true;
  }

 private:
  static constexpr std::array<const char*, 5> kProperties = {
      "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};

  Display* display_;
  Window root_;
  std::array<Atom, kProperties.size()> properties_{};
  int randr_event_ = -1;
  int xi_opcode_ = 0;
  bool has_xi2_ = false;
  bool pointer_ = false;
};

}  // namespace

std::unique_ptr<DesktopWatch> x11_desktop_watch(std::string& why) {
  Display* display = linux_x11::open_display(why);
  if (!display) return nullptr;
  return std::make_unique<X11DesktopWatch>(display);
}

}  // namespace vantory::platform
