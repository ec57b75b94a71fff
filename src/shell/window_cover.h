#pragma once
// "window:covered" to a shown window's page when other windows come to cover
// all of it on the screen ({"covered": true}), and again when a part of it
// shows or it is hidden ({"covered": false}), so that a covered page stops
// drawing what ticks, as a hidden page does (a hidden or minimised window is
// already hidden to its page). Worked out from the X stacking order once a
// burst of desktop changes has settled (DesktopWatcher): under a compositing
// manager every window is drawn off screen and the X server's own visibility
// events call each one unobscured. Main thread.
#include <map>
#include <string>
#include <vector>

namespace vantory::shell {

class GtkEventSink;
class WindowRegistry;

inline constexpr const char* kWindowCoveredEvent = "window:covered";

// A window's outer rectangle on the root window, its border included.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether the part of `target` that lies on `screen` is covered by the union
// of `above` (the mapped windows stacked over it). A window wholly off the
// screen counts as covered: nothing of it can be seen.
bool fully_covered(const ScreenRect& target, const ScreenRect& screen, const std::vector<ScreenRect>& above);

class WindowCover {
 public:
  WindowCover(WindowRegistry& windows, GtkEventSink& events);
  ~WindowCover();
  WindowCover(const WindowCover&) = delete;
  WindowCover& operator=(const WindowCover&) = delete;

  // Looks at the stacking order and tells each listening page whose state changed.
  void check();

 private:
  WindowRegistry& windows_;
  GtkEventSink& events_;
  // What each page that listens was last told; a page not yet told is not covered.
  std::map<std::string, bool, std::less<>> told_;
};

}  // namespace vantory::shell
