#pragma once
// What the widget services need of the desktop's windows: the real stacking
// order, a few facts per window, the monitors, the active window, whether a
// compositing manager runs, and raising one window. On Linux this is the X
// server with the window manager's EWMH properties; tests use a fake.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantory::platform {

using WindowId = uint64_t;

// A rectangle in root-window (physical) pixels.
struct ScreenRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  int64_t right() const { return int64_t{x} + width; }
  int64_t bottom() const { return int64_t{y} + height; }
  bool operator==(const ScreenRect&) const = default;
};

struct WindowFacts {
  bool viewable = false;           // mapped, with every ancestor mapped, and not hidden (minimised)
  bool minimized = false;          // iconified by the window manager
  bool above = false;              // always on top: _NET_WM_STATE_ABOVE, or not managed at all
  std::optional<ScreenRect> rect;  // the outer rectangle, frame included
  uint32_t pid = 0;                // _NET_WM_PID; 0 when the window does not say
  std::string title;               // _NET_WM_NAME, else WM_NAME; empty when none
};

// The active window and what the application in front is named by.
struct ForegroundWindow {
  WindowId window = 0;
  uint32_t pid = 0;   // _NET_WM_PID; 0 when the window does not say
  std::string title;  // _NET_WM_NAME, else WM_NAME; empty when none
  bool operator==(const ForegroundWindow&) const = default;
};

class DesktopWindows {
 public:
  virtual ~DesktopWindows() = default;
  // Why the desktop cannot be read (no display); empty when it can.
  virtual std::string unavailable() = 0;
  // The application windows above `window`, nearest first, in the server's
  // real order, whether or not a window manager manages `window` (the
  // click-through widget is not managed); empty when it is gone.
  virtual std::vector<WindowId> stacked_above(WindowId window) = 0;
  // nullopt when the window is gone or cannot be read.
  virtual std::optional<WindowFacts> facts(WindowId window) = 0;
  virtual std::vector<ScreenRect> monitors() = 0;
  // _NET_ACTIVE_WINDOW; nullopt when there is none.
  virtual std::optional<WindowId> active_window() = 0;
  // The active window with its process id and title; nullopt when there is
  // none or it is gone. Read afresh here; on X the answer of the last reading
  // is given again while a ForegroundWatch tells of no change since it.
  virtual std::optional<ForegroundWindow> foreground() {
    auto active = active_window();
    if (!active) return std::nullopt;
    auto f = facts(*active);
    if (!f) return std::nullopt;
    return ForegroundWindow{*active, f->pid, f->title};
  }
  // From now on calls `changed` (on the main loop) whenever foreground() may
  // answer otherwise than it last did; an empty function stops it. False
  // when nothing here can tell: the caller asks as often as it must.
  virtual bool tell_foreground_changes(std::function<void()> changed) {
    (void)changed;
    return false;
  }
  // A compositing manager holds the _NET_WM_CM_S<screen> selection.
  virtual bool compositor_running() = 0;
  // Puts the window on top of every other without focusing it; an error text
  // when the server refused.
  virtual std::optional<std::string> raise(WindowId window) = 0;
};

// What the process table says about a process id.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // The executable's full path; nullopt when it cannot be read.
  virtual std::optional<std::string> executable(uint32_t pid) = 0;
  // The kernel's short name of the process; nullopt when it cannot be read.
  virtual std::optional<std::string> command_name(uint32_t pid) = 0;
  virtual uint32_t own_pid() = 0;
};

// What the desktop says of its own accord, on a connection that asks nothing
// else: windows mapped, moved, restacked or gone, the active window, the work
// area, the monitors and, while asked for, the pointer moving anywhere. The
// owner waits until fd() is readable and then calls take().
class DesktopWatch {
 public:
  struct Seen {
    bool windows = false;  // the stacking, a window's place, the active window, the work area or the monitors
    bool pointer = false;  // the pointer moved (only while watch_pointer(true))
  };
  virtual ~DesktopWatch() = default;
  virtual int fd() = 0;
  // Reads every event waiting and says what they were about.
  virtual Seen take() = 0;
  // Starts or stops reporting pointer motion; false when the server cannot
  // report it (no XInput 2). A pointer warped by a program is not reported.
  virtual bool watch_pointer(bool on) = 0;
  // Where the pointer is, in root pixels; nullopt when it is on another screen.
  // Events that come in meanwhile wait for the next take().
  virtual std::optional<std::array<int, 2>> pointer() = 0;
};

// What may change the answer of foreground(), told by the X server on a
// connection of its own: the root window's _NET_ACTIVE_WINDOW, and the title
// (_NET_WM_NAME, WM_NAME) or _NET_WM_PID of the active window, whose
// properties it follows as it changes. The owner calls take() when fd() is
// readable, and before it answers from its last reading.
class ForegroundWatch {
 public:
  virtual ~ForegroundWatch() = default;
  virtual int fd() = 0;
  // Reads every event waiting; true when one of them may change the answer.
  virtual bool take() = 0;
};

// The X server of $DISPLAY, opened on first use (on the thread that uses it:
// the main thread of the app, the reading thread of the host).
DesktopWindows& x11_desktop_windows();
// A watch on $DISPLAY's root window; null with the reason when there is none.
std::unique_ptr<DesktopWatch> x11_desktop_watch(std::string& why);
// A foreground watch on $DISPLAY; null with the reason when there is none.
std::unique_ptr<ForegroundWatch> x11_foreground_watch(std::string& why);
// /proc.
ProcessTable& proc_process_table();

}  // namespace vantory::platform
