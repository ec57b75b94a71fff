#pragma once
// The quick actions of the tray and the global shortcut: the state object the
// start-up registers, the tray block refresh, the tray's menu events and the
// shortcut's registration, status and press debounce.
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/quick_actions_model.h"

namespace vantory {

namespace ipc {
class EventSink;
}

namespace services {

// The tray menu as the refresh drives it: the desktop shell implements it on
// its GTK menu, tests with a fake. Each call answers an error text or nothing.
class TrayMenuPort {
 public:
  virtual ~TrayMenuPort() = default;
  virtual std::optional<std::string> set_text(TrayItemRef item, const std::string& text) = 0;
  virtual std::optional<std::string> set_enabled(TrayItemRef item, bool enabled) = 0;
  virtual std::optional<std::string> remove(TrayItemRef item) = 0;
  virtual std::optional<std::string> insert(TrayItemRef item, size_t position) = 0;
};

// The system's global shortcut facility (X11 key grab in the app).
class ShortcutPort {
 public:
  virtual ~ShortcutPort() = default;
  virtual bool is_registered() = 0;
  virtual std::optional<std::string> register_shortcut() = 0;    // error text
  virtual std::optional<std::string> unregister_shortcut() = 0;  // error text
};

inline constexpr std::string_view kShortcutLabel = "Ctrl+Alt+Shift+L";
inline constexpr uint64_t kShortcutDebounceMs = 600;

struct GlobalShortcutStatus {
  bool wanted = false;
  bool registered = false;
  std::string accelerator_label{kShortcutLabel};
  std::optional<std::string> error;
  nlohmann::json to_json() const;
};

// The debounce: `last` holds the last accepted press's time in milliseconds
// plus one (0 = never). True when the press at `now` (same clock) is taken. A
// press timed before the last accepted one means the clock started again (the X
// server's time wraps after 49 days, a new server starts at 0): it is taken, so
// the shortcut never goes deaf until the clock catches up.
bool accept_shortcut_press(std::atomic<uint64_t>& last, uint64_t now);

}  // namespace services

class QuickActionsState {
 public:
  QuickActionsState(std::string shortcut_text, std::chrono::steady_clock::time_point created);

  // --- the tray block -------------------------------------------------------------
  // Keeps the first handles; a second set is dropped with a log line.
  void install_tray_handles(std::unique_ptr<services::TrayMenuPort> menu);
  // Applies the model's block, changing only what differs. An error text
  // when a menu change failed (the next refresh tries again).
  std::optional<std::string> refresh(const services::TrayQuickActionsModel& model);
  // A tray item the shell does not serve itself.
  void handle_menu_event(std::string_view id, ipc::EventSink& events);
  // Whether the tracker window shows its tracking screen (its last model said so).
  bool tracking_ready() const { return tracking_ready_.load(); }

  // --- the global shortcut -------------------------------------------------------
  void set_shortcut_port(std::unique_ptr<services::ShortcutPort> port);
  services::GlobalShortcutStatus set_shortcut_enabled(bool enabled, ipc::EventSink& events);
  // Retries a wanted registration that failed earlier.
  services::GlobalShortcutStatus shortcut_status(ipc::EventSink& events);
  // A press of the shortcut at `now_ms` (epoch milliseconds).
  void on_shortcut_pressed(uint64_t now_ms, ipc::EventSink& events);

  const std::string& shortcut_text() const { return shortcut_text_; }

 private:
  std::string shortcut_text_;
  std::chrono::steady_clock::time_point created_;

  std::atomic<uint64_t> last_fire_{0};
  std::mutex shortcut_mutex_;
  services::GlobalShortcutStatus shortcut_;
  std::unique_ptr<services::ShortcutPort> shortcut_port_;

  std::mutex snapshot_mutex_;
  services::TrayBlock applied_;
  std::mutex slot_mutex_;
  std::vector<std::string> slot_ids_;
  std::mutex handles_mutex_;
  std::unique_ptr<services::TrayMenuPort> menu_;
  std::atomic<bool> tracking_ready_{false};
};

}  // namespace vantory
