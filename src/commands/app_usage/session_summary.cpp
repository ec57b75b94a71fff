#include "commands/app_usage/session_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <unordered_map>
#include <utility>

#include "commands/app_usage/local_day_prefilter.h"
#include "commands/app_usage/row_values.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

constexpr double kHourMs = 3'600'000;

bool has_text(const json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

long offset_at(double ms) {
  auto t = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm out{};
  localtime_r(&t, &out);
  return out.tm_gmtoff;
}

// The zone and its offsets at the session's start and past its end (where its
// strip looks for a change of the clock): a copy made under other readings is not used.
std::optional<std::string> session_zone(const std::string& zone, const json& entry) {
  if (!has_text(entry.value("start_time", json())) || !has_text(entry.value("end_time", json()))) return std::nullopt;
  auto start = store::parse_rfc3339_ms(entry["start_time"].get_ref<const std::string&>());
  auto end = store::parse_rfc3339_ms(entry["end_time"].get_ref<const std::string&>());
  if (!start || !end) return std::nullopt;
  const double from = static_cast<double>(*start);
  const double to = std::max(from, static_cast<double>(*end)) + 30 * kHourMs;
  return fmt::format("{}|{}|{}", zone, offset_at(from), offset_at(to));
}

bool all_finite(const SessionPart& part) {
  for (const AppTotals& a : part.apps)
    if (!std::isfinite(a.minutes) || !std::isfinite(a.tracked)) return false;
  if (part.strip)
    for (const StripPiece& p : part.strip->pieces)
      if (!std::isfinite(p.start) || !std::isfinite(p.minutes)) return false;
  return true;
}

json body_of(const SessionPart& part) {
  json apps = json::array();
  for (const AppTotals& a : part.apps)
    apps.push_back(json::array({a.app, a.icon ? json(*a.icon) : json(), a.minutes, a.tracked}));
  json out = {{"apps", std::move(apps)}};
  if (part.strip) {
    json pieces = json::array();
    for (const StripPiece& p : part.strip->pieces)
      pieces.push_back(json::array({p.start, p.minutes, static_cast<int>(p.kind)}));
    out["strip"] = {{"id", part.strip->id}, {"date", part.strip->date}, {"pieces", std::move(pieces)}};
  }
  return out;
}

std::optional<SessionPart> read_part(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("apps")) return std::nullopt;
  SessionPart part;
  for (const json& a : j["apps"]) {
    AppTotals t;
    t.app = a[0].get<std::string>();
    if (a[1].is_string()) t.icon = a[1].get<std::string>();
    t.minutes = a[2].get<double>();
    t.tracked = a[3].get<double>();
    part.apps.push_back(std::move(t));
  }
  if (j.contains("strip")) {
    const json& s = j["strip"];
    SessionStrip strip{s["id"].get<std::string>(), s["date"].get<std::string>(), {}};
    for (const json& p : s["pieces"])
      strip.pieces.push_back({p[0].get<double>(), p[1].get<double>(), static_cast<StripPiece::Kind>(p[2].get<int>())});
    part.strip = std::move(strip);
  }
  return part;
}

// A kept copy that does not read as one is made again.
std::optional<SessionPart> part_of(const std::string& body) {
  try {
    return read_part(body);
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// The session's segments of the owner, oldest start first, each with whether
// its local day lies within a day of the session's (a plain date).
constexpr const char* kSegmentsSql =
    "WITH day AS (SELECT COALESCE(date_local, date(start_time, 'localtime')) AS d FROM time_entries WHERE id = ?2)"
    " SELECT ae.app_name, ae.icon_key, ae.start_time, ae.duration, ae.productive_time, ae.idle_time,"
    " ae.break_time, COALESCE((SELECT date(d) IS d FROM day) AND date(ae.start_time, 'localtime')"
    " BETWEEN (SELECT date(d, '-1 day') FROM day) AND (SELECT date(d, '+1 day') FROM day), 0)"
    " FROM app_entries ae WHERE +ae.user_id = ?1 AND ae.time_entry_id = ?2 ORDER BY ae.start_time, ae.rowid";

std::optional<SessionPart> made_part(db::Connection& conn, const std::string& owner, const json& entry,
                                     const std::string& id, double now_ms) {
  auto stmt = conn.prepare(kSegmentsSql);
  stmt.bind_all(owner, id);
  SessionPart part;
  std::unordered_map<std::string, size_t> app_at;
  std::vector<SegmentTimes> segments;
  while (stmt.step()) {
    if (stmt.get_int64(7) == 0) return std::nullopt;
    const int64_t duration = std::max<int64_t>(0, integer_or_zero(stmt, 3));
    const int64_t productive = integer_or_zero(stmt, 4);
    const int64_t idle = integer_or_zero(stmt, 5);
    const int64_t breaks = integer_or_zero(stmt, 6);
    segments.push_back({id, required_text(stmt, 2), productive, idle, breaks});
    std::string app = required_text(stmt, 0);
    auto [found, added] = app_at.try_emplace(app, part.apps.size());
    if (added) part.apps.push_back({std::move(app)});
    part.apps[found->second].add(duration, productive, idle, breaks, text_or_null(stmt, 1));
  }
  std::vector<SessionStrip> strips = session_strips(json::array({entry}), segments, now_ms);
  if (!strips.empty()) part.strip = std::move(strips.front());
  return part;
}

}  // namespace

void AppTotals::add(int64_t duration, int64_t productive, int64_t idle, int64_t breaks, const json& icon_key) {
  const double active = static_cast<double>(std::max<int64_t>(0, productive));
  const int64_t sum = std::max<int64_t>(0, productive) + std::max<int64_t>(0, idle) + std::max<int64_t>(0, breaks);
  minutes += active / 60;
  tracked += static_cast<double>(sum > 0 ? sum : duration) / 60;
  if (!icon && icon_key.is_string() && !icon_key.get_ref<const std::string&>().empty())
    icon = icon_key.get<std::string>();
}

std::string zone_name() {
  if (const char* tz = std::getenv("TZ")) return fmt::format("TZ={}", tz);
  // The zone this process reads local times in (read once, as localtime_r and SQLite
  // read it), not where /etc/localtime leads now: a change there reaches them only later.
  std::time_t epoch = 0;
  std::tm out{};
  localtime_r(&epoch, &out);
  return fmt::format("localtime={}/{}/{}", tzname[0], tzname[1], timezone);
}

std::optional<SessionPart> session_part(db::Connection& conn, const std::string& owner, const json& entry,
                                        double now_ms, const std::string& zone, bool& missing) {
  const std::string id = entry.value("id", json()).is_string() ? entry["id"].get<std::string>() : "";
  // Finished: an end and readable times (an open session's strip runs to now).
  if (const std::optional<std::string> kept_zone = session_zone(zone, entry)) {
    auto stmt =
        conn.prepare("SELECT body FROM session_summaries WHERE time_entry_id = ?1 AND user_id = ?2 AND zone = ?3");
    stmt.bind_all(id, owner, *kept_zone);
    if (stmt.step()) {
      if (auto part = part_of(stmt.get_text(0))) return part;
    }
    missing = true;
    return std::nullopt;
  }
  return made_part(conn, owner, entry, id, now_ms);
}

bool keep_part(db::Connection& conn, const std::string& owner, const json& entry, const std::string& zone,
               const SessionPart& part, const std::vector<std::string>& segment_starts) {
  const std::optional<std::string> kept_zone = session_zone(zone, entry);
  if (!kept_zone || !all_finite(part) || !entry.value("id", json()).is_string()) return false;
  const std::string& id = entry["id"].get_ref<const std::string&>();
  // The first and last instant the segments start at; each a plain date and
  // time, so that its local day lies between those of the two.
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (const std::string& text : segment_starts) {
    std::optional<PlainDateTime> at = read_plain_date_time(text);
    if (!at) return false;
    first = std::min(first, at->unix_seconds);
    last = std::max(last, at->unix_seconds + (at->fraction ? 1 : 0));
  }
  // Those days lie on the session's day or the days either side, as SQLite reads them.
  if (!segment_starts.empty()) {
    auto day = conn.prepare(
        "SELECT date(d) IS d AND date(?2, 'unixepoch', 'localtime') >= date(d, '-1 day')"
        " AND date(?3, 'unixepoch', 'localtime') <= date(d, '+1 day') FROM (SELECT COALESCE(date_local,"
        " date(start_time, 'localtime')) AS d FROM time_entries WHERE id = ?1)");
    day.bind_all(id, first, last);
    if (!day.step() || day.get_int64(0) == 0) return false;
  }
  // All of them: the session has no segment the read did not take (of any owner).
  if (conn.query_int64("SELECT COUNT(*) FROM app_entries WHERE time_entry_id = ?1", id) !=
      static_cast<int64_t>(segment_starts.size()))
    return false;
  std::string body;
  try {
    body = body_of(part).dump();
  } catch (const json::exception&) {
    return false;  // a text that is not UTF-8: the reply carries it as it is, a copy could not
  }
  conn.execute(
      "INSERT INTO session_summaries (time_entry_id, user_id, zone, body) VALUES (?1, ?2, ?3, ?4)"
      " ON CONFLICT (time_entry_id) DO UPDATE SET user_id = excluded.user_id, zone = excluded.zone,"
      " body = excluded.body",
      id, owner, *kept_zone, body);
  return true;
}

}  // namespace vantory::commands::app_usage
