#pragma once
// One session's part of a report range's summary (range_summary.h): its
// applications folded from its usage segments and its strip, made from the
// segments or read from the copy the store keeps of a finished session
// (table session_summaries; its triggers drop a copy whenever a row it was
// made of changes).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "store/db.h"

namespace vantory::commands::app_usage {

// One application of a session, added up segment by segment, oldest first:
// active seconds / 60, and tracked: active, idle and break seconds / 60, or
// the duration when they are all 0; the icon is the first segment's that has one.
struct AppTotals {
  std::string app;
  std::optional<std::string> icon;
  double minutes = 0;
  double tracked = 0;

  void add(int64_t duration, int64_t productive, int64_t idle, int64_t breaks, const nlohmann::json& icon_key);
};

struct SessionPart {
  std::vector<AppTotals> apps;        // in the order each first starts
  std::optional<SessionStrip> strip;  // none for an entry without a readable start
};

// The zone local times are read in: the TZ setting, or the zone this process read at its start.
std::string zone_name();

// What a range read of days holding the session's day takes of the session
// (`entry` a TimeEntry record as the time-entry reads answer it), for
// `owner`. A finished session's is its kept copy when one was made in the
// same zone, else none (`missing` set); an open session's is made from its
// segments, and none when one of them lies off the session's day and the
// days either side (a range would take a part of them only).
std::optional<SessionPart> session_part(db::Connection& conn, const std::string& owner, const nlohmann::json& entry,
                                        double now_ms, const std::string& zone, bool& missing);

// A finished session's part as the read of every segment of a range made it
// (`segment_starts`: the start texts of the session's segments that read
// took), kept when those are all of the session's segments, each a plain date
// and time (local_day_prefilter.h), and lie on its day or the days either
// side. Runs in the transaction that read them; false when nothing was kept.
bool keep_part(db::Connection& conn, const std::string& owner, const nlohmann::json& entry, const std::string& zone,
               const SessionPart& part, const std::vector<std::string>& segment_starts);

}  // namespace vantory::commands::app_usage
