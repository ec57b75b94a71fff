#pragma once
// What command bodies may ask of the running program besides their arguments:
// the event sink, the long-lived state objects and the shell's operations.
// The program (app or host) owns all of it for its whole life.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/export_grants.h"
#include "app/widget_pointer_state.h"

namespace vantory {

namespace ipc {
class EventSink;
}
class QuickActionsState;
class ActivityMonitorState;
class ActivityMetricsState;
class NotificationService;
namespace platform {
class DesktopWindows;
class ProcessTable;
}  // namespace platform

// Operations only the desktop shell can perform; the headless host leaves
// them unset and bodies answer that they are unavailable there.
struct ShellOperations {
  std::function<void()> restart;
  // The X window of the window with this label: nullopt when there is no
  // such window, 0 when it has no X window.
  std::function<std::optional<uint64_t>(std::string_view label)> native_window;
  // Gives the labelled window a fully transparent background; false when
  // there is no such window.
  std::function<bool(std::string_view label)> clear_background;
};

struct AppContext {
  ipc::EventSink* events = nullptr;
  QuickActionsState* quick_actions = nullptr;
  WidgetPointerState widget_pointer;
  ActivityMonitorState* activity_monitor = nullptr;
  ActivityMetricsState* activity_metrics = nullptr;
  NotificationService* notifications = nullptr;
  platform::DesktopWindows* desktop_windows = nullptr;
  platform::ProcessTable* processes = nullptr;
  ShellOperations shell;
  ExportGrants export_grants;  // files the save dialog returned
  bool headless = false;       // vantory-host
};

}  // namespace vantory
