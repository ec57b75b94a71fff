// Usage segments: writing one, reading a range of local days (whole, or the
// columns the dashboard lays sessions out from), their summary, and the
// category of an application.
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>

#include "commands/app_usage/app_usage_commands.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/app_usage/segment_seconds.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
namespace au = app_usage;

// A non-finite intensity is stored as NULL.
std::optional<double> finite(std::optional<double> value) {
  return value && std::isfinite(*value) ? value : std::nullopt;
}

// "Read window titles" (the profile's screen_monitoring_allowed): a segment
// keeps its title only while it is on; otherwise the title is never stored.
bool window_titles_allowed(db::Connection& conn, const std::string& owner) {
  return conn.query_int64("SELECT EXISTS (SELECT 1 FROM user_profile WHERE id = ?1 AND screen_monitoring_allowed = 1)",
                          owner) == 1;
}

json insert_app_entry_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string now = store::now_rfc3339();
  // Time the interface did not attribute counts as idle; see segment_seconds.h.
  au::SegmentSeconds seconds = au::normalize_segment_seconds(
      {a.integer("duration"), a.integer("productiveTime"), a.integer("idleTime"), a.integer("breakTime")});
  return with_profile_bare_errors([&](db::Connection& conn) -> json {
    std::optional<std::string> title = a.opt_text("windowTitle");
    if (title && !window_titles_allowed(conn, owner)) title.reset();
    conn.execute(
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, end_time, duration,"
        " productive_time, idle_time, break_time, avg_intensity, peak_intensity, created_at, updated_at, synced,"
        " sync_version, project_id, icon_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
        " ?14, 0, 1, ?15, ?16)",
        store::new_uuid_v4(), owner, a.text("timeEntryId"), a.text("appName"), title, a.text("startTime"),
        a.opt_text("endTime"), seconds.duration, seconds.productive, seconds.idle, seconds.breaks,
        finite(a.opt_number("avgIntensity")), finite(a.opt_number("peakIntensity")), now, a.opt_text("projectId"),
        a.opt_text("iconKey"));
    return nullptr;
  });
}

json get_app_entries_range_local(ipc::Call& call) {
  const auto& a = call.args;
  au::SegmentFilter filter;
  filter.owner = store::require_active_user_id(a.opt_text("userId"));
  filter.project_id = a.opt_text("projectId");
  filter.days = au::SegmentFilter::Days::Range;
  filter.start_date = a.text("startDate");
  filter.end_date = a.text("endDate");
  filter.template_id = a.opt_text("templateId");
  filter.template_is_null = a.opt_boolean("templateIsNull").value_or(false);
  return read_profile_bare_errors([&](db::Connection& conn) { return au::read_app_entries(conn, filter); });
}

// What the dashboard lays its sessions and timeline out from: the rows of
// get_app_entries_range_local for the days, only the columns it uses, each
// text once (read_usage_rows).
json get_usage_rows_local(ipc::Call& call) {
  const auto& a = call.args;
  au::SegmentFilter filter;
  filter.owner = store::require_active_user_id(a.opt_text("userId"));
  filter.days = au::SegmentFilter::Days::Range;
  filter.start_date = a.text("startDate");
  filter.end_date = a.text("endDate");
  return read_profile_bare_errors([&](db::Connection& conn) { return au::read_usage_rows(conn, filter); });
}

json get_app_entries_summary_local(ipc::Call& call) {
  const auto& a = call.args;
  au::SegmentFilter filter;
  filter.owner = store::require_active_user_id(a.opt_text("userId"));
  filter.project_id = a.opt_text("projectId");
  auto start_date = a.opt_text("startDate");
  auto end_date = a.opt_text("endDate");
  // Both dates win over the scope; "today" (exactly) limits to today; any
  // other scope counts all of the user's segments.
  if (start_date && end_date) {
    filter.days = au::SegmentFilter::Days::Range;
    filter.start_date = *start_date;
    filter.end_date = *end_date;
  } else if (a.text("scope") == "today") {
    filter.days = au::SegmentFilter::Days::Today;
  }
  filter.template_id = a.opt_text("templateId");
  filter.template_is_null = a.opt_boolean("templateIsNull").value_or(false);
  bool group_by_window = a.boolean("groupByWindow");
  return read_profile_bare_errors(
      [&](db::Connection& conn) { return au::read_app_usage_summary(conn, filter, group_by_window); });
}

json upsert_app_category_local(ipc::Call& call) {
  const auto& a = call.args;
  std::string owner = store::require_active_user_id(a.opt_text("userId"));
  std::string now = store::now_rfc3339();
  std::string category(store::trim_white_space(a.text("category")));
  if (category.empty()) category = "Uncategorized";
  return with_profile_bare_errors([&](db::Connection& conn) -> json {
    conn.execute(
        "INSERT INTO app_category_map (id, user_id, app_name, category, created_at, updated_at, synced, sync_version)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?5, 0, 1) ON CONFLICT (user_id, app_name) DO UPDATE SET"
        " category = excluded.category, updated_at = excluded.updated_at, synced = 0,"
        " sync_version = sync_version + 1",
        store::new_uuid_v4(), owner, a.text("appName"), category, now);
    return nullptr;
  });
}

}  // namespace

void attach_app_entries_local(ipc::BodyTable& table) {
  table.attach("insert_app_entry_local", insert_app_entry_local);
  table.attach("get_app_entries_range_local", get_app_entries_range_local);
  table.attach("get_usage_rows_local", get_usage_rows_local);
  table.attach("get_app_entries_summary_local", get_app_entries_summary_local);
  table.attach("upsert_app_category_local", upsert_app_category_local);
}

}  // namespace vantory::commands
