#pragma once
// What command bodies may ask of the running program besides their arguments:
// the event sink, the long-lived state objects and the shell's operations.
// The program (app or host) owns all of it for its whole life.
#include <functional>
#include <string>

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

// Operations only the desktop shell can perform; the headless host leaves
// them unset and bodies answer that they are unavailable there.
struct ShellOperations {
  std::function<void()> restart;
};

struct AppContext {
  ipc::EventSink* events = nullptr;
  QuickActionsState* quick_actions = nullptr;
  WidgetPointerState widget_pointer;
  ActivityMonitorState* activity_monitor = nullptr;
  ActivityMetricsState* activity_metrics = nullptr;
  NotificationService* notifications = nullptr;
  ShellOperations shell;
  ExportGrants export_grants;  // files the save dialog returned
  bool headless = false;  // vantory-host
};

}  // namespace vantory
