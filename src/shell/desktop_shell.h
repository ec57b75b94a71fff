#pragma once
// The running desktop application: the main window and its close hook, the
// tray and its menu, the second-launch hand-over and the quit sequence.
// Everything here runs on the main thread.
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "shell/bridge_router.h"
#include "shell/event_sink.h"
#include "shell/page_requests.h"
#include "shell/plugins/plugin.h"
#include "shell/tray.h"
#include "shell/window_cover.h"
#include "shell/windows.h"

namespace vantory::shell {

// What later services attach to the shell. Each is optional.
struct ShellHooks {
  // The power monitor of the tracking core, given the main window.
  std::function<void(ShellWindow&)> install_power_monitor;
  // The quick-actions service keeps the tray's unplaced items (once).
  std::function<void(TrayQuickActionHandles&)> install_tray_quick_action_handles;
  // Tray items the shell does not handle itself (tracking item, project slots).
  std::function<void(const std::string& id)> quick_action_menu_event;
  // Re-applies the see-through background of a window after it was shown.
  std::function<void(ShellWindow&)> apply_transparency_repair;
  // Whether the tracker window shows its tracking screen; the dashboard and
  // the widget exist only there.
  std::function<bool()> tracking_screen_up;
};

// After "app-closing" the tracker window stops and saves a running entry,
// then emits this event; the process exits then, or 5 s after the Quit.
inline constexpr std::string_view kClosingSavedEvent = "app-closing:saved";
inline constexpr int kQuitDeadlineMs = 5000;

class DesktopShell {
 public:
  DesktopShell(GtkApplication* app, Program& program, GtkEventSink& events, const PluginTable& plugins, bool automation,
               ShellHooks hooks);
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  // Creates the window "main" and runs the setup hook. An error text stops
  // the program ("Failed to setup app: {}").
  std::string start();
  void show_main_window();
  void on_second_instance() { show_main_window(); }
  void quit();
  // Ends the event loop at once (no "app-closing": the interface asked for
  // it); the caller of the loop then starts the program again.
  void restart();
  bool restart_requested() const { return restart_requested_; }

  WindowRegistry& windows() { return *windows_; }
  Tray* tray() { return tray_.get(); }

 private:
  std::string setup_app(ShellWindow& main);
  bool on_close_request(ShellWindow& window);
  void on_tray_item(const std::string& id);
  void on_event(std::string_view event, const std::optional<std::string>& source);
  void exit_now();
  void serve_app(WebKitURISchemeRequest* request);
  void serve_icon(WebKitURISchemeRequest* request);

  GtkApplication* app_;
  Program& program_;
  GtkEventSink& events_;
  bool automation_;
  ShellHooks hooks_;
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<WindowRegistry> windows_;
  std::unique_ptr<WindowCover> cover_;  // tells a page its window is covered
  std::unique_ptr<ShellServices> services_;
  std::unique_ptr<BridgeRouter> router_;
  std::unique_ptr<Tray> tray_;
  std::atomic<bool> quit_requested_{false};
  bool exiting_ = false;
  bool restart_requested_ = false;
  guint quit_timer_ = 0;
  // This run's runtime files (the tray icon), removed at exit.
  std::filesystem::path run_folder_;
  PageRequests page_requests_;
};

}  // namespace vantory::shell
