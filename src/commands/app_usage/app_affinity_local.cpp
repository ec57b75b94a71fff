// How an application's recent active time spreads over projects, for the
// application suggestions.
#include <nlohmann/json.hpp>

#include <chrono>

#include "commands/app_usage/affinity.h"
#include "commands/app_usage/app_usage_commands.h"
#include "commands/store_call.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// Runs on the blocking pool; both statements under one hold of the lock.
json get_app_project_affinity_local(ipc::Call& call) {
  const auto& a = call.args;
  app_usage::AffinityQuery query;
  query.owner = store::require_active_user_id(a.opt_text("userId"));
  query.app_name = a.text("appName");
  query.current_project_id = a.opt_text("currentProjectId");
  query.exclude_time_entry_id = a.opt_text("excludeTimeEntryId");
  query.lookback_days = a.opt_integer("lookbackDays");
  return with_profile_bare_errors([&](db::Connection& conn) {
    return app_usage::query_app_project_affinity(conn, query, std::chrono::system_clock::now());
  });
}

}  // namespace

void attach_app_affinity_local(ipc::BodyTable& table) {
  table.attach("get_app_project_affinity_local", get_app_project_affinity_local);
}

}  // namespace vantory::commands
