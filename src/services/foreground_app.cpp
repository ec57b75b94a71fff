#include "services/foreground_app.h"

namespace vantory::services {

nlohmann::json ActiveAppWindow::to_json() const {
  return {{"app_name", app_name},
          {"window_title", window_title},
          {"exe_path", exe_path ? nlohmann::json(*exe_path) : nlohmann::json(nullptr)}};
}

std::optional<ActiveAppWindow> active_app_window(platform::DesktopWindows& desktop, platform::ProcessTable& processes) {
  // Gone since the window manager named it, or none.
  auto facts = desktop.foreground();
  if (!facts) return std::nullopt;
  if (facts->pid == 0) return ActiveAppWindow{"unknown", "", std::nullopt};
  if (facts->pid == processes.own_pid()) return std::nullopt;
  ActiveAppWindow app{"unknown", facts->title, processes.executable(facts->pid)};
  if (app.exe_path) {
    std::string name = app.exe_path->substr(app.exe_path->find_last_of('/') + 1);
    if (!name.empty()) app.app_name = std::move(name);
  } else if (auto name = processes.command_name(facts->pid)) {
    app.app_name = *name;
  }
  return app;
}

std::optional<std::array<int32_t, 2>> foreground_window_anchor(platform::DesktopWindows& desktop) {
  auto active = desktop.active_window();
  if (!active) return std::nullopt;
  auto facts = desktop.facts(*active);
  if (!facts || facts->minimized || !facts->rect) return std::nullopt;
  const platform::ScreenRect& r = *facts->rect;
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  return std::array<int32_t, 2>{static_cast<int32_t>((int64_t{r.x} + r.right()) / 2),
                                static_cast<int32_t>((int64_t{r.y} + r.bottom()) / 2)};
}

}  // namespace vantory::services
