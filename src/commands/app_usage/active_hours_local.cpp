// The dashboard's active hours: the sessions of a range of local days and
// their segments, read and reduced in the store to 24 numbers a day.
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/local_clock.h"
#include "commands/store_call.h"
#include "commands/tracking/time_entry_row.h"
#include "store/ids.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
namespace au = app_usage;

// The sessions are those get_time_entries_range_local answers for the days;
// their segments those get_app_entries_range_local answers for the days with
// one more on either side (a segment's local day may differ from its session's).
json get_active_hours_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string start_date = a.text("startDate");
  std::string end_date = a.text("endDate");
  double now_ms = a.opt_number("nowMs").value_or(static_cast<double>(tracking::now_unix_ms()));
  au::SegmentFilter filter;
  filter.owner = owner;
  filter.days = au::SegmentFilter::Days::Range;
  filter.start_date = au::add_days_to_key(start_date, -1);
  filter.end_date = au::add_days_to_key(end_date, 1);
  return read_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(fmt::format(
        "SELECT {} FROM time_entries WHERE user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime'))"
        " BETWEEN ?2 AND ?3 ORDER BY start_time DESC",
        kTimeEntryColumns));
    stmt.bind(1, owner);
    stmt.bind(2, start_date);
    stmt.bind(3, end_date);
    json entries = read_time_entries(stmt);
    std::vector<au::SegmentTimes> segments = au::read_segment_times(conn, filter);
    json out = json::array();
    for (const auto& day : au::active_hours(entries, segments, now_ms)) {
      out.push_back({{"date", day.date}, {"hours", day.hours}});
    }
    return out;
  });
}

}  // namespace

void attach_active_hours_local(ipc::BodyTable& table) {
  table.attach("get_active_hours_local", get_active_hours_local);
}

}  // namespace vantory::commands
