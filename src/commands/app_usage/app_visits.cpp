/*
 * Walks the usage segments of a date range in one pass and reduces them to a count of context
 * changes, counts of handoffs between applications and the visits of the last day. The sessions
 * are read first, because a segment needs to know whether its session is a break and which project
 * to fall back to. The pass relies on segments arriving oldest first: a segment is compared only
 * with the latest visit, and a new local day empties the list, so nothing is joined or counted
 * across midnight.
 */
#include "commands/app_usage/app_visits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/app_usage/quarter_clock.h"
#include "commands/app_usage/row_values.h"
#include "commands/app_usage/segment_filter.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/app_usage/text_index.h"
#include "commands/tracking/time_entry_store.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

constexpr const char* kNoProject = "unassigned";

struct AppVisit {
  int64_t app;
  int64_t icon;
  int64_t context;
  double minute;
};

struct AppHandoff {
  int64_t from, to;
  int64_t count = 0;
  int64_t from_icon, to_icon;
};

std::string text_or_else(const json& text, const std::string& otherwise) {
  if (text.is_string() && !text.get_ref<const std::string&>().empty()) return text.get<std::string>();
  return otherwise;
}

}  // namespace

json read_app_visits(db::Connection& conn, const std::string& owner, const std::string& start_date,
                     const std::string& end_date, const std::string& sessions_from) {
  // The sessions of the days: which are breaks, and each one's project.
  std::unordered_set<std::string> breaks;
  std::unordered_map<std::string, std::string> project_of;
  const std::string& first = sessions_from.empty() ? start_date : sessions_from;
  for (const json& e : time_entries_between(conn, owner, first, end_date)) {
    std::string id = e.at("id").get<std::string>();
    if (e.value("entry_type", json()).is_string() && e.at("entry_type").get<std::string>() == "break")
      breaks.insert(id);
    std::string project = text_or_else(e.value("project_id", json()), "");
    if (!project.empty()) project_of.emplace(std::move(id), std::move(project));
  }

  SegmentFilter filter;
  filter.owner = owner;
  filter.days = SegmentFilter::Days::Range;
  filter.start_date = start_date;
  filter.end_date = end_date;
  SegmentWhere where(filter);
  // The reads below depend on these column positions: 0 session, 1 application, 2 icon, 3 start, 4
  // project.
  auto stmt = conn.prepare(
      segments_sql("ae.time_entry_id, ae.app_name, ae.icon_key, ae.start_time, ae.project_id", filter, where));
  where.bind(stmt);

  TextIndex texts;
  QuarterClock clock;
  std::string day;
  std::vector<AppVisit> visits;  // the current day's
  std::vector<AppHandoff> handoffs;
  std::map<std::pair<int64_t, int64_t>, size_t> handoff_of;
  int64_t context_changes = 0;
  while (stmt.step()) {
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 3))) continue;
    std::string session = required_text(stmt, 0);
    if (breaks.count(session)) continue;
    auto ms = store::parse_rfc3339_ms(required_text(stmt, 3));
    if (!ms) continue;
    auto found = project_of.find(session);
    const int64_t context =
        texts.index(text_or_else(text_or_null(stmt, 4), found == project_of.end() ? kNoProject : found->second));
    const int64_t app = texts.index(required_text(stmt, 1));
    const int64_t quarter = QuarterClock::quarter_of(*ms);
    const QuarterClock::Quarter& at = clock.at(quarter);
    // Minutes since the quarter began, added to the quarter's own clock minute: 7 min 30 s into
    // one at minute 540 gives 547.5, stored below as 548.
    const double minute = at.minute + static_cast<double>(*ms - quarter) / 60'000;
    // Only a segment that passed the checks above moves the day on, so a later day holding nothing
    // but breaks leaves the previous day as the latest.
    if (at.date != day) {
      day = at.date;
      visits.clear();
    }
    // The run goes on: its visit keeps the minute and icon of the first segment, even when that
    // one had no icon.
    if (!visits.empty() && visits.back().app == app && visits.back().context == context) continue;
    const std::string icon = text_or_else(text_or_null(stmt, 2), "");
    const AppVisit v{app, icon.empty() ? -1 : texts.index(icon), context, std::max(0.0, std::floor(minute + 0.5))};
    if (!visits.empty()) {
      // A reference into visits: it must not be used after the push_back below, which may move the
      // elements.
      const AppVisit& last = visits.back();
      // A change of context counts as that alone, even when the application changes with it.
      if (last.context != context) {
        ++context_changes;
      } else {
        // The key is ordered, so A to B and B to A are counted apart. A new pair records the
        // position its handoff is about to take, which keeps the order of first meeting.
        auto [at, added] = handoff_of.try_emplace({last.app, app}, handoffs.size());
        if (added) handoffs.push_back({last.app, app, 0, last.icon, v.icon});
        ++handoffs[at->second].count;
      }
    }
    visits.push_back(v);
  }

  json pairs = json::array();
  for (const AppHandoff& h : handoffs) pairs.push_back(json::array({h.from, h.to, h.count, h.from_icon, h.to_icon}));
  json latest = json::array();
  for (const AppVisit& v : visits) latest.push_back(json::array({v.app, v.icon, v.context, v.minute}));
  json out = json::object();
  out["texts"] = texts.take();
  out["contextChanges"] = context_changes;
  out["handoffs"] = std::move(pairs);
  out["latest"] = {{"date", day.empty() ? json() : json(day)}, {"visits", std::move(latest)}};
  return out;
}

}  // namespace vantory::commands::app_usage
