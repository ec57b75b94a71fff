/*
 * Serves the widget window and reports on the application in front of it, using the shell's window
 * hooks, the desktop's window list and the process list. The commands that act, raise and repair,
 * fail with an error text when the desktop cannot be read. The ones that only report answer with
 * null or an empty report instead. Both kinds rest on desktop_problem, which decides whether the
 * desktop is usable.
 */
#include "commands/companions/widget_window_commands.h"

#include <fmt/format.h>

#include "ipc/call.h"
#include "platform/desktop_windows.h"
#include "services/foreground_app.h"
#include "services/widget_zorder.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

constexpr std::string_view kWidgetLabel = "mini";

// The widget's X window; nullopt when there is no widget (vantory-host has
// no windows at all).
std::optional<platform::WindowId> widget_window(AppContext& app) {
  // The hook itself may be unset, so it is tested before the call. Callers must tell three results
  // apart: nullopt for no widget, 0 for a widget without an X11 window, and any other value for a
  // usable id.
  if (!app.shell.native_window) return std::nullopt;
  return app.shell.native_window(kWidgetLabel);
}

// Why the desktop's windows cannot be read; empty when they can.
std::string desktop_problem(AppContext& app) {
  // Both pointers are tested before unavailable() is called on one of them. An empty answer
  // therefore also promises that app.processes is set.
  if (!app.desktop_windows || !app.processes) return "the desktop's windows cannot be reached";
  return app.desktop_windows->unavailable();
}

// A non-null result means desktop_problem found nothing, which is why callers dereference
// call.app.processes without testing it again.
platform::DesktopWindows* desktop(AppContext& app) {
  return desktop_problem(app).empty() ? app.desktop_windows : nullptr;
}

json raise_widget_window(ipc::Call& call) {
  auto widget = widget_window(call.app);
  // Having no widget counts as success with nothing to do; only a widget that exists but cannot be
  // raised is an error.
  if (!widget) return nullptr;
  if (*widget == 0) throw ipc::ErrorText{"the widget window has no X11 window"};
  if (std::string why = desktop_problem(call.app); !why.empty()) throw ipc::ErrorText{why};
  if (auto error = call.app.desktop_windows->raise(*widget)) throw ipc::ErrorText{*error};
  return nullptr;
}

json widget_zorder_report(ipc::Call& call) {
  auto widget = widget_window(call.app);
  platform::DesktopWindows* windows = desktop(call.app);
  // The default report stands in when there is nothing to inspect, so the caller gets the same
  // JSON shape either way.
  if (!widget || *widget == 0 || !windows) return services::WidgetZorderReport{}.to_json();
  return services::widget_zorder_report(*windows, *call.app.processes, widget).to_json();
}

json repair_window_transparency(ipc::Call& call) {
  if (auto error = apply_transparency_repair(call.app, call.window)) throw ipc::ErrorText{*error};
  return nullptr;
}

json get_active_app_window(ipc::Call& call) {
  platform::DesktopWindows* windows = desktop(call.app);
  if (!windows) return nullptr;
  auto app = services::active_app_window(*windows, *call.app.processes);
  return app ? app->to_json() : json(nullptr);
}

json get_foreground_window_anchor(ipc::Call& call) {
  platform::DesktopWindows* windows = desktop(call.app);
  if (!windows) return nullptr;
  auto anchor = services::foreground_window_anchor(*windows);
  // The anchor goes out as a two-element array, its first value before its second, or as null when
  // no anchor is found.
  return anchor ? json::array({(*anchor)[0], (*anchor)[1]}) : json(nullptr);
}

}  // namespace

std::optional<std::string> apply_transparency_repair(AppContext& app, std::string_view label) {
  // clear_background returning false ends the repair without an error, and the desktop is not
  // consulted. The compositor is checked only once the shell has cleared the background.
  if (!app.shell.clear_background || !app.shell.clear_background(label)) return std::nullopt;
  if (std::string why = desktop_problem(app); !why.empty()) return why;
  // Without a compositing manager the shell keeps the window opaque.
  if (!app.desktop_windows->compositor_running()) {
    return fmt::format("no compositing manager is running: the window \"{}\" stays opaque", label);
  }
  return std::nullopt;
}

void attach_widget_window_commands(ipc::BodyTable& table) {
  table.attach("raise_widget_window", raise_widget_window);
  table.attach("widget_zorder_report", widget_zorder_report);
  table.attach("repair_window_transparency", repair_window_transparency);
  table.attach("get_active_app_window", get_active_app_window);
  table.attach("get_foreground_window_anchor", get_foreground_window_anchor);
}

}  // namespace vantory::commands
