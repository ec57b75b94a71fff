// A report range's sessions, their applications and active hours in one read
// (range_summary.h), for the dashboard's pages of a range.
#include <nlohmann/json.hpp>

#include <string>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/part_fill.h"
#include "commands/app_usage/range_summary.h"
#include "commands/local_clock.h"
#include "commands/store_call.h"
#include "store/ids.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json get_range_summary_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string start_date = a.text("startDate");
  std::string end_date = a.text("endDate");
  double now_ms = a.opt_number("nowMs").value_or(static_cast<double>(tracking::now_unix_ms()));
  bool made_missing = false;
  json out = read_profile_bare_errors([&](db::Connection& conn) {
    return app_usage::read_range_summary(conn, owner, start_date, end_date, now_ms, &made_missing);
  });
  // The other days' parts are made before another page asks for them.
  if (made_missing) app_usage::fill_missing_parts_later(owner);
  return out;
}

}  // namespace

void attach_range_summary_local(ipc::BodyTable& table) {
  table.attach("get_range_summary_local", get_range_summary_local);
}

}  // namespace vantory::commands
