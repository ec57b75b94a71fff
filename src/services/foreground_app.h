#pragma once
// The application in front (the active window's process) and the point the
// widget follows: the centre of the active window.
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>

#include "platform/desktop_windows.h"

namespace vantory::services {

struct ActiveAppWindow {
  std::string app_name;  // the executable's file name, its case kept; "unknown" when unreadable
  std::string window_title;
  std::optional<std::string> exe_path;
  nlohmann::json to_json() const;
};

// nullopt when no window is active or the active one is this program's own.
std::optional<ActiveAppWindow> active_app_window(platform::DesktopWindows& desktop, platform::ProcessTable& processes);
// The integer centre of the active window; nullopt when there is none, it is
// minimised, or its rectangle is unreadable or empty.
std::optional<std::array<int32_t, 2>> foreground_window_anchor(platform::DesktopWindows& desktop);

}  // namespace vantory::services
