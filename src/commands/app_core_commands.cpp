#include "commands/app_core_commands.h"

#include <chrono>

#include "app/app_error.h"
#include "platform/text_scale.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// The developer table browser and mock data are compiled out of this build;
// the arguments are still read first, so a bad one is an argument error.
json debug_disabled(ipc::Call&) { throw ipc::ErrorText{"Debug commands are disabled in release builds."}; }

json get_text_scale_factor(ipc::Call&) { return platform::read_text_scale_factor(); }

json restart_app(ipc::Call& call) {
  if (!call.app.shell.restart) throw AppError::internal("restart needs the desktop shell");
  call.app.shell.restart();
  throw ipc::NoReply{};
}

json screen_capture_status(ipc::Call&) { return "not_required"; }

json request_screen_capture(ipc::Call&) { return "not_required"; }

// This desktop has no screen-capture settings page to open.
json open_screen_capture_settings(ipc::Call&) { return false; }

json widget_pointer_report(ipc::Call& call) {
  auto now = std::chrono::steady_clock::now();  // read before the lock is taken
  call.app.widget_pointer.report(call.args.boolean("inside"), call.args.opt_boolean("pressed").value_or(false), now);
  return nullptr;
}

}  // namespace

void attach_app_core_commands(ipc::BodyTable& table) {
  table.attach("get_table_rows", debug_disabled);
  table.attach("list_tables", debug_disabled);
  table.attach("seed_mock_data_local", debug_disabled);
  table.attach("clear_mock_data_local", debug_disabled);
  table.attach("get_text_scale_factor", get_text_scale_factor);
  table.attach("restart_app", restart_app);
  table.attach("screen_capture_status", screen_capture_status);
  table.attach("request_screen_capture", request_screen_capture);
  table.attach("open_screen_capture_settings", open_screen_capture_settings);
  table.attach("widget_pointer_report", widget_pointer_report);
}

}  // namespace vantory::commands
