#pragma once
// Xlib errors as values: while a trap lives, the errors of its display are
// recorded instead of reaching Xlib's default handler, which ends the process.
// Both X connections of ours (the desktop windows and the foreground watch)
// use it, and share its one record.
#include <X11/Xlib.h>

namespace vantory::platform::linux_x11 {

// Records the first error on one display while it lives; errors of other
// displays go to the handler that was there before. One at a time (the
// caller's mutex).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    trapped_ = display_;
    error_ = 0;
    previous_ = XSetErrorHandler(on_error);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trapped_ = nullptr;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // The first error code since the last call (0 for none). A request that
  // waits for its reply has had its error handled by then; after requests
  // without a reply, sync first.
  int take(bool sync = false) {
    if (sync) XSync(display_, False);
    int code = error_;
    error_ = 0;
    return code;
  }

 private:
  static int on_error(Display* display, XErrorEvent* event) {
    if (display == trapped_) {
      if (error_ == 0) error_ = event->error_code;
      return 0;
    }
    return previous_ ? previous_(display, event) : 0;
  }

  Display* display_;
  static inline Display* trapped_ = nullptr;
  static inline int error_ = 0;
  static inline XErrorHandler previous_ = nullptr;
};

}  // namespace vantory::platform::linux_x11
