/*
 * Connects the tray, global shortcut and widget log commands to their services. The first two
 * share the quick actions state in the app context, while the log command writes to a file and
 * works without that state.
 */
#include "commands/companions/quick_actions_commands.h"

#include "app/app_error.h"
#include "ipc/call.h"
#include "ipc/record_reader.h"
#include "services/quick_actions.h"
#include "services/widget_log.h"
#include "store/locations.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// The state is optional in the context; its absence is raised as an internal error before anything
// is dereferenced.
QuickActionsState& quick_actions(ipc::Call& call) {
  if (!call.app.quick_actions) throw AppError::internal("quick actions are not available");
  return *call.app.quick_actions;
}

json set_tray_quick_actions(ipc::Call& call) {
  services::TrayQuickActionsModel model;
  // The model is parsed in full before refresh is called, so a malformed one leaves the tray
  // untouched and is reported against "model".
  try {
    model = services::read_tray_quick_actions_model(call.args.json("model"));
  } catch (const ipc::RecordError& e) {
    throw ipc::ArgumentError{"model", e.message};
  }
  // refresh returns an error text on failure and nothing on success, so a filled result is the
  // failing case.
  if (auto error = quick_actions(call).refresh(model)) throw ipc::ErrorText{*error};
  return nullptr;
}

json get_global_shortcut_status(ipc::Call& call) {
  return quick_actions(call).shortcut_status(*call.app.events).to_json();
}

json set_global_shortcut_enabled(ipc::Call& call) {
  return quick_actions(call).set_shortcut_enabled(call.args.boolean("enabled"), *call.app.events).to_json();
}

json append_widget_log(ipc::Call& call) {
  // The log file is located from the parent of the data directory, not from the data directory
  // itself.
  services::append_widget_log(services::widget_log_file(store::data_dir().parent_path()), call.args.text("line"));
  return nullptr;
}

}  // namespace

void attach_quick_actions_commands(ipc::BodyTable& table) {
  table.attach("set_tray_quick_actions", set_tray_quick_actions);
  table.attach("get_global_shortcut_status", get_global_shortcut_status);
  table.attach("set_global_shortcut_enabled", set_global_shortcut_enabled);
  table.attach("append_widget_log", append_widget_log);
}

}  // namespace vantory::commands
