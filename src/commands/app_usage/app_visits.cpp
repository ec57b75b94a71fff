#include "commands/app_usage/app_visits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/app_usage/row_values.h"
#include "commands/app_usage/segment_filter.h"
#include "commands/app_usage/tables.h"
#include "commands/tracking/time_entry_store.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

constexpr int64_t kVisitQuarterMs = 900'000;
constexpr const char* kNoProject = "unassigned";

// Each distinct text once, in the order first met.
class VisitTexts {
 public:
  int64_t index(const std::string& text) {
    auto [it, added] = index_.try_emplace(text, static_cast<int64_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return it->second;
  }
  json take() { return std::move(texts_); }

 private:
  json texts_ = json::array();
  std::unordered_map<std::string, int64_t> index_;
};

// The local day and clock minute of instants, the zone read once per quarter
// hour (offsets change only on quarter hours); the instants come in order, so
// the last quarter read is the one asked for again.
class VisitClock {
 public:
  struct At {
    const std::string* date;
    double minute;
  };
  At at(int64_t ms) {
    int64_t quarter =
        (ms >= 0 ? ms / kVisitQuarterMs : -((-ms + kVisitQuarterMs - 1) / kVisitQuarterMs)) * kVisitQuarterMs;
    if (!quarter_ || *quarter_ != quarter) {
      auto t = static_cast<std::time_t>(quarter / 1000);
      std::tm local{};
      localtime_r(&t, &local);
      date_ = fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
      base_ = local.tm_hour * 60 + local.tm_min;
      quarter_ = quarter;
    }
    return {&date_, base_ + static_cast<double>(ms - quarter) / 60'000};
  }

 private:
  std::optional<int64_t> quarter_;
  std::string date_;
  double base_ = 0;
};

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
                     const std::string& end_date) {
  // The sessions of the days: which are breaks, and each one's project.
  std::unordered_set<std::string> breaks;
  std::unordered_map<std::string, std::string> project_of;
  for (const json& e : time_entries_between(conn, owner, start_date, end_date)) {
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
  auto stmt = conn.prepare(
      fmt::format("SELECT ae.time_entry_id, ae.app_name, ae.icon_key, ae.start_time, ae.project_id FROM {} ae{}{}"
                  " ORDER BY ae.start_time ASC",
                  table_name(Table::AppEntries), time_entries_join(filter), where.sql()));
  where.bind(stmt);

  VisitTexts texts;
  VisitClock clock;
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
    auto [date, minute] = clock.at(*ms);
    if (*date != day) {
      day = *date;
      visits.clear();
    }
    if (!visits.empty() && visits.back().app == app && visits.back().context == context) continue;
    const std::string icon = text_or_else(text_or_null(stmt, 2), "");
    const AppVisit v{app, icon.empty() ? -1 : texts.index(icon), context, std::max(0.0, std::floor(minute + 0.5))};
    if (!visits.empty()) {
      const AppVisit& last = visits.back();
      if (last.context != context) {
        ++context_changes;
      } else {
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
