// Active seconds per local day of a range, summed in the store from the days'
// sessions: what the rhythm page counts its tracked days over all time from,
// without sending every session since the first one.
#include <nlohmann/json.hpp>

#include <string>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/store_call.h"
#include "store/ids.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// The sessions are those get_time_entries_range_local answers for the days;
// each adds its active seconds (none below zero) to its local day when it holds
// any time at all (its own totals, else its duration). Days without such a
// session are left out; the rest come in order.
json get_active_days_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string start_date = a.text("startDate");
  std::string end_date = a.text("endDate");
  return read_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(
        "SELECT COALESCE(date_local, date(start_time, 'localtime')) AS day, SUM(MAX(productive_time, 0))"
        " FROM time_entries WHERE user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime'))"
        " BETWEEN ?2 AND ?3 AND (MAX(productive_time, 0) + MAX(idle_time, 0) + MAX(COALESCE(break_time, 0), 0) > 0"
        " OR duration > 0) GROUP BY day ORDER BY day");
    stmt.bind(1, owner);
    stmt.bind(2, start_date);
    stmt.bind(3, end_date);
    json out = json::array();
    while (stmt.step()) {
      out.push_back({{"date", stmt.get_text(0)}, {"activeSeconds", stmt.get_int64(1)}});
    }
    return out;
  });
}

}  // namespace

void attach_active_days_local(ipc::BodyTable& table) { table.attach("get_active_days_local", get_active_days_local); }

}  // namespace vantory::commands
