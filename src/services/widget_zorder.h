#pragma once
// What lies above the widget window, nearest first, and whether the widget
// has been pushed down under ordinary windows.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_windows.h"

namespace vantory::services {

inline constexpr size_t kZorderMaxListed = 12;
inline constexpr size_t kZorderMaxSteps = 4096;
inline constexpr int32_t kZorderMinSide = 30;

struct WidgetZorderWindow {
  std::string process;  // lower-case executable name, "unknown" when unreadable
  bool topmost = false;
  bool visible = true;   // hidden windows are not listed
  bool cloaked = false;  // windows of other desktops are unmapped, hence not listed
  bool overlaps = true;  // windows beside the widget are not listed
  bool fullscreen = false;
  nlohmann::json to_json() const;
};

struct WidgetZorderReport {
  bool demoted = false;
  std::vector<WidgetZorderWindow> above;
  std::string foreground;  // filled only when demoted: a process name or "none"
  nlohmann::json to_json() const;
};

// Lower-case file name of the process's executable, else its short name,
// else "unknown" (also for pid 0).
std::string process_name(platform::ProcessTable& processes, uint32_t pid);
// Whether the rectangles share any area.
bool rects_overlap(const platform::ScreenRect& a, const platform::ScreenRect& b);
// The monitor sharing most area with `rect`, else the nearest one; nullopt
// when there is none at all.
std::optional<platform::ScreenRect> nearest_monitor(const std::vector<platform::ScreenRect>& monitors,
                                                    const platform::ScreenRect& rect);
// The report for the widget window `widget`; the empty report when there is
// no widget or its rectangle cannot be read.
WidgetZorderReport widget_zorder_report(platform::DesktopWindows& desktop, platform::ProcessTable& processes,
                                        std::optional<platform::WindowId> widget);

}  // namespace vantory::services
