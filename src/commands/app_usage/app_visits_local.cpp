// The order of the applications of a range's sessions, folded for the Focus
// & productivity page in one read (app_visits.h).
#include <nlohmann/json.hpp>

#include <string>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/app_visits.h"
#include "commands/store_call.h"
#include "store/ids.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json get_app_visits_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string start_date = a.text("startDate");
  std::string end_date = a.text("endDate");
  std::string sessions_from = a.opt_text("sessionsFrom").value_or("");
  return read_profile_bare_errors([&](db::Connection& conn) {
    return app_usage::read_app_visits(conn, owner, start_date, end_date, sessions_from);
  });
}

}  // namespace

void attach_app_visits_local(ipc::BodyTable& table) { table.attach("get_app_visits_local", get_app_visits_local); }

}  // namespace vantory::commands
