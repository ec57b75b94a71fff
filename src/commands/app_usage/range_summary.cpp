#include "commands/app_usage/range_summary.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/row_values.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/app_usage/text_index.h"
#include "commands/tracking/time_entry_store.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

struct AppFold {
  int64_t session = 0;
  int64_t app = 0;
  int64_t icon = -1;
  double minutes = 0;
  double tracked = 0;
};

}  // namespace

json read_range_summary(db::Connection& conn, const std::string& owner, const std::string& start_date,
                        const std::string& end_date, double now_ms) {
  json entries = time_entries_between(conn, owner, start_date, end_date);
  SegmentFilter filter;
  filter.owner = owner;
  filter.days = SegmentFilter::Days::Range;
  filter.start_date = add_days_to_key(start_date, -1);
  filter.end_date = add_days_to_key(end_date, 1);
  SegmentWhere where(filter);
  auto stmt = conn.prepare(usage_rows_sql(filter, where));
  where.bind(stmt);

  TextIndex texts;
  std::vector<SegmentTimes> segments;
  std::vector<AppFold> folds;
  std::map<std::pair<int64_t, int64_t>, size_t> fold_of;
  while (stmt.step()) {
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 3))) continue;
    std::string session = required_text(stmt, 0);
    const int64_t duration = std::max<int64_t>(0, integer_or_zero(stmt, 5));
    const int64_t productive = integer_or_zero(stmt, 6);
    const int64_t idle = integer_or_zero(stmt, 7);
    const int64_t breaks = integer_or_zero(stmt, 8);
    segments.push_back({session, required_text(stmt, 3), productive, idle, breaks});

    const int64_t session_at = texts.index(session);
    const int64_t app_at = texts.index(required_text(stmt, 1));
    auto [found, added] = fold_of.try_emplace({session_at, app_at}, folds.size());
    if (added) folds.push_back({session_at, app_at});
    AppFold& fold = folds[found->second];
    const double active = static_cast<double>(std::max<int64_t>(0, productive));
    const int64_t sum = std::max<int64_t>(0, productive) + std::max<int64_t>(0, idle) + std::max<int64_t>(0, breaks);
    fold.minutes += active / 60;
    fold.tracked += static_cast<double>(sum > 0 ? sum : duration) / 60;
    if (fold.icon < 0) {
      json icon = text_or_null(stmt, 2);
      if (icon.is_string() && !icon.get_ref<const std::string&>().empty())
        fold.icon = texts.index(icon.get<std::string>());
    }
  }

  json rows = json::array();
  for (const AppFold& f : folds) rows.push_back(json::array({f.session, f.app, f.icon, f.minutes, f.tracked}));
  const std::vector<SessionStrip> strips = session_strips(entries, segments, now_ms);
  json pieces = json::array();
  for (const SessionStrip& strip : strips) {
    const int64_t session_at = texts.index(strip.id);
    for (const StripPiece& p : strip.pieces)
      pieces.push_back(json::array({session_at, p.start, p.minutes, static_cast<int>(p.kind)}));
  }
  json hours = json::array();
  for (const auto& day : hours_of_strips(strips)) hours.push_back({{"date", day.date}, {"hours", day.hours}});
  json out = json::object();
  out["entries"] = std::move(entries);
  out["apps"] = {{"texts", texts.take()}, {"rows", std::move(rows)}, {"strips", std::move(pieces)}};
  out["hours"] = std::move(hours);
  return out;
}

}  // namespace vantory::commands::app_usage
