#pragma once
// Active minutes per local day and hour of a range of sessions, worked out
// the way the dashboard works them out from the raw rows (its session strip,
// ui/src/kit/data/sessionAdapter.ts, bucketed by ui/src/kit/data/summaries.ts's
// hourlyActivity), so a page can read 24 numbers a day instead of every
// usage segment:
//
//  - a session's strip starts at its start on the wall clock of its day; each
//    segment, oldest start first, moves the strip on to its own start when
//    that lies ahead, then lays its active, idle and break minutes one after
//    another; what the segments do not account for of the session's totals
//    follows; same-kind pieces that touch within half a minute join;
//  - a piece that runs over a change of the zone's offset is cut there and
//    goes on at the clock time after the change;
//  - the strip's minutes count from the local midnight of the session's day,
//    so minute 1,500 is 01:00 of the next day: a session across midnight
//    fills hours of both days.
//
// Local times come from the system's zone data (TZ, as localtime_r reads it).
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantory::commands::app_usage {

// What the strip takes of one usage segment.
struct SegmentTimes {
  std::string time_entry_id;
  std::string start_time;
  int64_t productive = 0;  // seconds
  int64_t idle = 0;
  int64_t breaks = 0;
};

struct DayHours {
  std::string date;              // "YYYY-MM-DD"
  std::array<double, 24> hours;  // active minutes in each hour of that local day
};

// One piece of a session's strip: from clock minute `start` of the session's
// day, `minutes` long, of one kind.
struct StripPiece {
  enum class Kind { Active, Idle, Break };
  double start;
  double minutes;
  Kind kind;
};

// A session's strip (see above), as the dashboard lays it out from the raw rows.
struct SessionStrip {
  std::string id;
  std::string date;  // the session's day: its date_local, else the local day of its start
  std::vector<StripPiece> pieces;
};

// `entries` are TimeEntry records (as the time-entry reads answer them) and
// `segments` those of their segments, oldest start first; `now_ms`
// is the moment an entry without an end runs to. Days appear in the order a
// session first reaches them, each with all 24 hours.
std::vector<DayHours> active_hours(const nlohmann::json& entries, const std::vector<SegmentTimes>& segments,
                                   double now_ms);

// The strips of those sessions, oldest start first (a break session's laid
// from its totals alone); an entry without a readable start has none.
std::vector<SessionStrip> session_strips(const nlohmann::json& entries, const std::vector<SegmentTimes>& segments,
                                         double now_ms);

// The active minutes per local day and hour of strips (what active_hours answers of their sessions).
std::vector<DayHours> hours_of_strips(const std::vector<SessionStrip>& strips);

// "YYYY-MM-DD" moved by `days` on the calendar.
std::string add_days_to_key(const std::string& key, int days);

}  // namespace vantory::commands::app_usage
