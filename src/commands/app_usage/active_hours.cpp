#include "commands/app_usage/active_hours.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <unordered_map>

#include "commands/app_usage/quarter_clock.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

constexpr double kDayMinutes = 1440;
constexpr double kQuarterMs = QuarterClock::kQuarterMs;
// Segments may run on past the session's own duration: a clock change this
// long after its end still cuts them.
constexpr double kChangeMarginS = 6 * 3600;
constexpr double kEps = 0.000000001;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The local calendar time of an instant in (possibly fractional) epoch
// milliseconds: the milliseconds cut to a whole number, then to the second.
std::tm local_tm(double ms) {
  auto t = static_cast<std::time_t>(std::floor(std::trunc(ms) / 1000));
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::string key_of(const std::tm& t) {
  return fmt::format("{:04}-{:02}-{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

long utc_offset_seconds(double ms) { return local_tm(ms).tm_gmtoff; }

// Days since 1970-01-01 of a civil date whose month may lie outside 1 to 12
// (it rolls over into the years, as a Date built from the parts does; days
// past the month's end roll over into the months).
int64_t days_from_rolled_civil(int64_t y, int64_t m, int64_t d) {
  y += (m - 1) / 12;
  m = (m - 1) % 12 + 1;
  if (m <= 0) {
    m += 12;
    --y;
  }
  return store::days_from_civil(y, static_cast<unsigned>(m), d);
}

std::string day_key(int64_t days) {
  store::CivilDate c = store::civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

// A "YYYY-MM-DD" key as days since the epoch; a missing month or day reads as 1.
std::optional<int64_t> key_days(const std::string& key) {
  int y = 0, m = 0, d = 0;
  int got = std::sscanf(key.c_str(), "%d-%d-%d", &y, &m, &d);
  if (got < 1) return std::nullopt;
  return days_from_rolled_civil(y, got >= 2 && m ? m : 1, got >= 3 && d ? d : 1);
}

double day_offset(const std::string& from_key, const std::string& to_key) {
  auto a = key_days(from_key);
  auto b = key_days(to_key);
  if (!a || !b) return kNaN;
  return static_cast<double>(*b - *a);
}

// Clock minutes of an instant counted from the local midnight of the day `key`.
double minutes_of_day(QuarterClock& clock, double ms, const std::string& key) {
  double q = std::floor(ms / kQuarterMs) * kQuarterMs;
  const QuarterClock::Quarter& at = clock.at(static_cast<int64_t>(q));
  double rest = ms - q;
  double seconds = std::fmod(rest, 60'000.0);
  double minute =
      at.minute + std::floor(rest / 60'000) + std::floor(seconds / 1000) / 60 + std::fmod(seconds, 1000.0) / 60'000;
  return (at.date == key ? 0 : day_offset(key, at.date)) * kDayMinutes + minute;
}

// The first instant after `from_ms`, and not after `to_ms`, at which the
// zone's offset changes; one change is found (they lie months apart).
std::optional<double> offset_change_between(double from_ms, double to_ms) {
  long before = utc_offset_seconds(from_ms);
  if (!(to_ms > from_ms) || utc_offset_seconds(to_ms) == before) return std::nullopt;
  double lo = std::floor(from_ms / kQuarterMs);
  double hi = std::ceil(to_ms / kQuarterMs);
  while (hi - lo > 1) {
    double mid = std::floor((lo + hi) / 2);
    if (utc_offset_seconds(mid * kQuarterMs) == before) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return std::max(hi * kQuarterMs, from_ms);
}

double parse_ms(const json& v) {
  if (!v.is_string()) return kNaN;
  auto ms = store::parse_rfc3339_ms(v.get_ref<const std::string&>());
  return ms ? static_cast<double>(*ms) : kNaN;
}

double number_or_zero(const json& v) {
  if (!v.is_number()) return 0;
  double n = v.get<double>();
  return std::isfinite(n) ? n : 0;
}

double non_negative(const json& v) { return std::max(0.0, number_or_zero(v)); }

bool has_text(const json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

// A time entry as the interface's record holds it.
struct Entry {
  std::string id;
  std::string type;
  std::string date;  // date_local, or "" when absent
  double start_ms = kNaN;
  bool ended = false;
  double end_ms = kNaN;
  std::optional<double> duration;
  double productive = 0;
  double idle = 0;
  double breaks = 0;
};

Entry entry_of(const json& row) {
  Entry e;
  e.id = row.value("id", json()).is_string() ? row["id"].get<std::string>() : "";
  e.type = has_text(row.value("entry_type", json())) ? row["entry_type"].get<std::string>() : "work";
  e.date = has_text(row.value("date_local", json())) ? row["date_local"].get<std::string>() : "";
  e.start_ms = parse_ms(row.value("start_time", json()));
  e.ended = has_text(row.value("end_time", json()));
  if (e.ended) e.end_ms = parse_ms(row["end_time"]);
  e.productive = non_negative(row.value("productive_time", json()));
  e.idle = non_negative(row.value("idle_time", json()));
  e.breaks = non_negative(row.value("break_time", json()));
  double sum = e.productive + e.idle + e.breaks;
  const json& duration = row.value("duration", json());
  if (sum > 0) {
    e.duration = sum;
  } else if (duration.is_number()) {
    e.duration = std::max(0.0, duration.get<double>());
  }
  return e;
}

struct Totals {
  double duration = 0;
  double productive = 0;
  double idle = 0;
  double breaks = 0;
};

// Seconds of one entry; an open entry grows to the time elapsed since its start.
Totals session_totals(const Entry& e, double now_ms) {
  double duration = 0;
  if (e.duration && std::isfinite(*e.duration)) {
    duration = std::max(0.0, *e.duration);
  } else if (std::isfinite(e.start_ms) && std::isfinite(e.end_ms)) {
    duration = std::max(0.0, (e.end_ms - e.start_ms) / 1000);
  }
  double productive = e.productive;
  double idle = e.idle;
  double breaks = e.breaks;
  if (breaks == 0 && e.type == "break") breaks = duration;
  double unexplained = std::max(0.0, duration - (productive + idle + breaks));
  if (!e.ended && std::isfinite(e.start_ms)) {
    double elapsed = std::max(0.0, (now_ms - e.start_ms) / 1000);
    double counted = productive + idle + breaks + unexplained;
    if (elapsed > counted) {
      if (e.type == "break") {
        breaks += elapsed - counted;
      } else {
        productive += elapsed - counted;
      }
      duration = elapsed;
    }
  }
  return {std::max(duration, productive + idle + unexplained + breaks), productive, idle + unexplained, breaks};
}

using Kind = StripPiece::Kind;
using Piece = StripPiece;

struct Segment {
  double at;  // start, NaN when unreadable
  double productive;
  double idle;
  double breaks;
};

// The session's strip on the clock of its day (see the header).
std::vector<Piece> session_strip(const std::string& date, double start_ms, const Totals& totals,
                                 std::vector<Segment> segments, QuarterClock& clock) {
  double cursor = minutes_of_day(clock, start_ms, date);
  double cursor_ms = start_ms;
  std::optional<double> change = offset_change_between(start_ms, start_ms + (totals.duration + kChangeMarginS) * 1000);
  std::vector<Piece> placed;
  double sums[3] = {0, 0, 0};
  auto place = [&](Kind kind, double minutes) {
    if (!(minutes > 0)) return;
    double end_ms = cursor_ms + minutes * 60'000;
    sums[static_cast<int>(kind)] += minutes;
    if (change && cursor_ms < *change && end_ms >= *change) {
      double before = (*change - cursor_ms) / 60'000;
      placed.push_back({cursor, before, kind});
      cursor = minutes_of_day(clock, *change, date);
      minutes -= before;
    }
    if (minutes > 0) placed.push_back({cursor, minutes, kind});
    cursor += minutes;
    cursor_ms = end_ms;
  };
  auto sort_key = [](const Segment& s) { return std::isnan(s.at) || s.at == 0 ? 0.0 : s.at; };
  std::stable_sort(segments.begin(), segments.end(),
                   [&](const Segment& a, const Segment& b) { return sort_key(a) < sort_key(b); });
  for (const Segment& s : segments) {
    if (std::isfinite(s.at)) {
      double at_clock = minutes_of_day(clock, s.at, date);
      // Past a clock going back, a later segment may read an earlier clock time.
      if (at_clock > cursor || (change && cursor_ms < *change && s.at >= *change)) {
        cursor = at_clock;
        cursor_ms = s.at;
      }
    }
    place(Kind::Active, s.productive / 60);
    place(Kind::Idle, s.idle / 60);
    place(Kind::Break, s.breaks / 60);
  }
  place(Kind::Active, std::max(0.0, totals.productive / 60 - sums[0]));
  place(Kind::Idle, std::max(0.0, totals.idle / 60 - sums[1]));
  place(Kind::Break, std::max(0.0, totals.breaks / 60 - sums[2]));
  // Empty pieces go; same-kind neighbours that touch within half a minute join.
  std::vector<Piece> out;
  for (const Piece& p : placed) {
    if (!(p.minutes > 0)) continue;
    if (!out.empty() && out.back().kind == p.kind &&
        std::fabs(p.start - (out.back().start + out.back().minutes)) <= 0.5) {
      out.back().minutes += p.minutes;
    } else {
      out.push_back(p);
    }
  }
  return out;
}

}  // namespace

std::string add_days_to_key(const std::string& key, int days) {
  auto base = key_days(key);
  return base ? day_key(*base + days) : key;
}

std::vector<SessionStrip> session_strips(const json& entries, const std::vector<SegmentTimes>& segments,
                                         double now_ms) {
  std::unordered_map<std::string, std::vector<Segment>> by_entry;
  for (const SegmentTimes& s : segments) {
    auto ms = store::parse_rfc3339_ms(s.start_time);
    by_entry[s.time_entry_id].push_back(
        {ms ? static_cast<double>(*ms) : kNaN, static_cast<double>(std::max<int64_t>(0, s.productive)),
         static_cast<double>(std::max<int64_t>(0, s.idle)), static_cast<double>(std::max<int64_t>(0, s.breaks))});
  }
  std::vector<Entry> list;
  for (const json& row : entries) {
    Entry e = entry_of(row);
    if (std::isfinite(e.start_ms)) list.push_back(std::move(e));
  }
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.start_ms < b.start_ms; });

  QuarterClock clock;
  static const std::vector<Segment> kNone;
  std::vector<SessionStrip> out;
  out.reserve(list.size());
  for (const Entry& e : list) {
    Totals totals = session_totals(e, now_ms);
    std::string date = e.date.empty() ? key_of(local_tm(e.start_ms)) : e.date;
    auto own = by_entry.find(e.id);
    const std::vector<Segment>& own_segments = e.type == "break" || own == by_entry.end() ? kNone : own->second;
    std::vector<Piece> pieces = session_strip(date, e.start_ms, totals, own_segments, clock);
    out.push_back({e.id, std::move(date), std::move(pieces)});
  }
  return out;
}

std::vector<DayHours> hours_of_strips(const std::vector<SessionStrip>& strips) {
  std::vector<DayHours> out;
  std::unordered_map<std::string, size_t> index;
  auto day = [&](const std::string& key) -> std::array<double, 24>& {
    auto found = index.find(key);
    if (found != index.end()) return out[found->second].hours;
    index.emplace(key, out.size());
    out.push_back({key, {}});
    return out.back().hours;
  };
  for (const SessionStrip& strip : strips) {
    for (const Piece& p : strip.pieces) {
      if (p.kind != Kind::Active) continue;
      double pos = std::max(0.0, p.start);
      double left = p.minutes;
      while (left >= kEps) {
        double offset = std::floor(pos / kDayMinutes);
        double minute_of_day = pos - offset * kDayMinutes;
        int hour = static_cast<int>(std::min(23.0, std::floor(minute_of_day / 60)));
        double take = std::min(left, (hour + 1) * 60 - minute_of_day);
        day(offset != 0 ? add_days_to_key(strip.date, static_cast<int>(offset)) : strip.date)[hour] += take;
        pos += take;
        left -= take;
      }
    }
  }
  return out;
}

std::vector<DayHours> active_hours(const json& entries, const std::vector<SegmentTimes>& segments, double now_ms) {
  return hours_of_strips(session_strips(entries, segments, now_ms));
}

}  // namespace vantory::commands::app_usage
