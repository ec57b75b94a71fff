#include "commands/app_usage/affinity.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "commands/app_usage/row_values.h"

namespace vantory::commands::app_usage {

using nlohmann::json;

int64_t clamp_lookback_days(std::optional<int64_t> days) {
  if (!days) return 60;
  return std::clamp<int64_t>(*days, 1, 365);
}

std::string affinity_cutoff(std::chrono::system_clock::time_point now, int64_t days) {
  using namespace std::chrono;
  auto cutoff = time_point_cast<milliseconds>(now) - hours(24 * days);
  auto ms = cutoff.time_since_epoch().count();
  auto secs = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  auto frac = static_cast<int>(ms - static_cast<int64_t>(secs) * 1000);
  std::tm t{};
  gmtime_r(&secs, &t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec, frac);
}

json query_app_project_affinity(db::Connection& conn, const AffinityQuery& query,
                                std::chrono::system_clock::time_point now) {
  int64_t days = clamp_lookback_days(query.lookback_days);
  std::string cutoff = affinity_cutoff(now, days);

  // Served from idx_app_entries_affinity alone.
  auto per_project = conn.prepare(
      "SELECT project_id, SUM(productive_time) FROM app_entries"
      " WHERE user_id = ?1 AND app_name = ?2 AND start_time >= ?3 AND (?4 IS NULL OR time_entry_id <> ?4)"
      " GROUP BY project_id");
  per_project.bind_all(query.owner, query.app_name, cutoff, query.exclude_time_entry_id);
  json by_project = json::array();
  while (per_project.step()) {
    by_project.push_back(
        {{"project_id", text_or_null_strict(per_project, 0)}, {"seconds", integer_or_null_as_zero(per_project, 1)}});
  }

  int64_t current_seconds = 0;
  if (query.current_project_id) {
    auto current = conn.prepare(
        "SELECT COALESCE(SUM(productive_time), 0) FROM time_entries"
        " WHERE user_id = ?1 AND project_id = ?2 AND start_time >= ?3 AND (?4 IS NULL OR id <> ?4)");
    current.bind_all(query.owner, *query.current_project_id, cutoff, query.exclude_time_entry_id);
    if (current.step()) current_seconds = integer_or_null_as_zero(current, 0);
  }
  return {{"app_seconds_by_project", std::move(by_project)},
          {"current_project_seconds", current_seconds},
          {"lookback_days", days}};
}

}  // namespace vantory::commands::app_usage
