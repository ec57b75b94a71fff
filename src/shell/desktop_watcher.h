#pragma once
// The desktop's changes, told to the windows as events instead of being asked
// for every second: "desktop:changed" to the tracker window once a burst of
// window moves, restacks, focus or monitor changes has settled, and
// "desktop:pointer-moved" to a window that asked to hear of the pointer's
// next move (once per ask): a device's motion is told at once, a pointer a
// program warped at the next second's look at the pointer (while asked only).
// Main thread; started on first use.
#include <glib.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_windows.h"

namespace vantory::shell {

class GtkEventSink;

class DesktopWatcher {
 public:
  // The watch's events go through `events`; a null watch tells nothing.
  DesktopWatcher(GtkEventSink& events, std::unique_ptr<platform::DesktopWatch> watch);
  ~DesktopWatcher();
  DesktopWatcher(const DesktopWatcher&) = delete;
  DesktopWatcher& operator=(const DesktopWatcher&) = delete;

  // Whether window changes are told (the desktop could be watched).
  bool watching() const { return watch_ != nullptr; }
  // The next pointer move anywhere is told to `label`; false when the
  // desktop cannot tell pointer moves.
  bool tell_next_pointer_move(std::string_view label);
  // Called on the main loop each time a burst of window changes has settled
  // (the one listener; an empty function ends it).
  void when_settled(std::function<void()> listener) { settled_listener_ = std::move(listener); }

  // The process's watcher on $DISPLAY, made on first use.
  static DesktopWatcher& of(GtkEventSink& events);

 private:
  static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);
  static gboolean on_settled(gpointer self);
  static gboolean on_pointer_look(gpointer self);
  void read();
  void tell_pointer_moved();

  GtkEventSink& events_;
  std::unique_ptr<platform::DesktopWatch> watch_;
  unsigned source_ = 0;
  unsigned settle_ = 0;
  std::string pointer_to_;  // the window waiting for the pointer's next move
  std::optional<std::array<int, 2>> pointer_at_;
  unsigned pointer_look_ = 0;
  std::function<void()> settled_listener_;
};

}  // namespace vantory::shell
