// Idle time from the X server's screen-saver extension: the time since the
// last input event that the server processed, synthetic input included.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/linux/linux_sources.h"

namespace vantory::platform::linux_x11 {
namespace {

class X11IdleSource final : public IdleSource {
 public:
  X11IdleSource(Display* display, XScreenSaverInfo* info) : display_(display), info_(info) {}
  ~X11IdleSource() override {
    std::lock_guard lock(setup_mutex());
    XFree(info_);
    XCloseDisplay(display_);
  }
  std::optional<uint64_t> idle_ms() override {
    if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) return std::nullopt;
    return static_cast<uint64_t>(info_->idle);
  }

 private:
  Display* display_;
  XScreenSaverInfo* info_;
};

}  // namespace

std::unique_ptr<IdleSource> open_idle(std::string& why) {
  std::lock_guard lock(setup_mutex());
  Display* display = open_display(why);
  if (!display) return nullptr;
  int event_base = 0, error_base = 0;
  if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    why = "the X server has no MIT-SCREEN-SAVER extension";
    XCloseDisplay(display);
    return nullptr;
  }
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) {
    why = "out of memory";
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<X11IdleSource>(display, info);
}

}  // namespace vantory::platform::linux_x11
