#include "commands/tracking/tracking_checkpoint_local.h"

#include <algorithm>

#include "app/log.h"
#include "commands/column_rules.h"
#include "commands/local_clock.h"
#include "commands/projects/project_rollups.h"
#include "commands/store_call.h"
#include "commands/time_args.h"
#include "commands/tracking/tracking_math.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

struct StoredEntry {
  std::string user_id;
  std::string start_time;
  std::optional<int64_t> start_at;
  tracking::StoredTimes times;
  std::optional<std::string> end_time;
  bool active = false;
};

StoredEntry read_entry(db::Connection& conn, const std::string& id) {
  auto stmt = conn.prepare(
      "SELECT user_id, start_time, start_at, productive_time, idle_time, break_time, end_time, COALESCE(is_active, 0), "
      "duration FROM time_entries WHERE id = ?1");
  stmt.bind_all(id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  StoredEntry e;
  e.user_id = strict_text(stmt, 0);
  e.start_time = strict_text(stmt, 1);
  e.start_at = lenient_int(stmt, 2);
  e.times = {strict_int(stmt, 3), strict_int(stmt, 4), strict_int(stmt, 5), strict_opt_int(stmt, 8)};
  e.end_time = strict_opt_text(stmt, 6);
  e.active = strict_int(stmt, 7) != 0;
  return e;
}

// The input counts of one interval, each taken at 0 or more.
struct Interval {
  int64_t left = 0, right = 0, middle = 0, total = 0, keys = 0, scrolls = 0;
  double distance = 0.0;
  double intensity = 0.0;
};

Interval read_interval(const ipc::Args& args) {
  auto count = [&](const char* key) { return std::max<int64_t>(args.opt_integer(key).value_or(0), 0); };
  auto real = [&](const char* key) { return std::max(args.opt_number(key).value_or(0.0), 0.0); };
  return {count("leftClicks"), count("rightClicks"), count("middleClicks"), count("totalClicks"),
          count("keystrokes"), count("scrollCount"), real("mouseDistance"), real("intensity")};
}

// Counts grow by the interval; the average moves a tenth towards it; the peak keeps the highest.
void add_activity(db::Connection& conn, const std::string& entry_id, const std::string& user_id, const Interval& in,
                  const std::string& now) {
  conn.execute(
      "INSERT INTO activity_entries (id, user_id, time_entry_id, left_clicks, right_clicks, middle_clicks, "
      "total_clicks, keystrokes, scroll_count, mouse_distance, avg_intensity, peak_intensity, created_at, updated_at, "
      "synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11, ?12, ?13, 0, 1) "
      "ON CONFLICT(time_entry_id) DO UPDATE SET user_id = excluded.user_id, "
      "left_clicks = left_clicks + excluded.left_clicks, right_clicks = right_clicks + excluded.right_clicks, "
      "middle_clicks = middle_clicks + excluded.middle_clicks, total_clicks = total_clicks + excluded.total_clicks, "
      "keystrokes = keystrokes + excluded.keystrokes, scroll_count = scroll_count + excluded.scroll_count, "
      "mouse_distance = mouse_distance + excluded.mouse_distance, "
      "avg_intensity = CASE WHEN avg_intensity IS NULL THEN excluded.avg_intensity "
      "ELSE 0.9 * avg_intensity + 0.1 * excluded.avg_intensity END, "
      "peak_intensity = CASE WHEN peak_intensity IS NULL THEN excluded.peak_intensity "
      "ELSE MAX(peak_intensity, excluded.peak_intensity) END, "
      "updated_at = excluded.updated_at, synced = 0, sync_version = sync_version + 1",
      store::new_uuid_v4(), user_id, entry_id, in.left, in.right, in.middle, in.total, in.keys, in.scrolls, in.distance,
      in.intensity, tracking::now_unix_ms(), now);
}

json checkpoint_tracking_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string id = args.text("id");
  auto end_time = args.opt_text("endTime");
  tracking::require_rfc3339("endTime", end_time);
  auto is_active = args.opt_boolean("isActive");
  bool live = !end_time && is_active == true;
  tracking::GivenTimes given{args.opt_integer("duration"), args.opt_integer("productiveTime"),
                             args.opt_integer("idleTime"), args.opt_integer("breakTime")};
  Interval interval = read_interval(args);

  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    std::string now = store::now_rfc3339();
    std::optional<int64_t> end_ms;
    if (end_time) end_ms = store::parse_rfc3339_ms(*end_time);
    StoredEntry stored = read_entry(conn, id);

    // A heartbeat that arrives after the entry finished changes nothing but a zombie's flags.
    if (live && (stored.end_time || !stored.active)) {
      if (stored.end_time) {
        conn.execute(
            "UPDATE time_entries SET is_active = 0, status = 'FINALIZED', updated_at = ?2, last_heartbeat_at = ?2 "
            "WHERE id = ?1",
            id, *stored.end_time);
        tx.commit();
      }
      log::info("[TRACKING_CHECKPOINT] Ignoring stale active checkpoint for finalized entry {}", id);
      return json(nullptr);
    }

    tracking::CheckpointTimes t = tracking::checkpoint_times(stored.times, given, live);
    std::optional<int64_t> start_ms = store::unix_ms_from_timestamp(stored.start_at, stored.start_time);
    bool active_after = is_active ? *is_active : stored.active;
    conn.execute(
        "UPDATE time_entries SET duration = ?2, productive_time = ?3, idle_time = ?4, break_time = ?5, "
        "end_time = COALESCE(?6, end_time), last_activity_at = COALESCE(?7, last_activity_at), is_active = ?8, "
        "status = ?9, updated_at = ?10, last_heartbeat_at = ?10, total_seconds = ?11, productive_seconds = ?3, "
        "idle_seconds = ?4, context_switches_count = COALESCE(?12, context_switches_count), "
        "start_at = COALESCE(start_at, ?13), end_at = COALESCE(?14, end_at), duration_ms = ?15, productive_ms = ?16, "
        "idle_ms = ?17, break_ms = ?18 WHERE id = ?1",
        id, t.duration, t.productive, t.idle, t.brk, end_time, args.opt_text("lastActivityAt"),
        int64_t{active_after ? 1 : 0}, active_after ? "RUNNING" : "FINALIZED", now, t.total_seconds,
        args.opt_integer("contextSwitchesCount"), start_ms, end_ms, t.duration_ms, t.productive_ms, t.idle_ms,
        t.break_ms);

    projects::roll_up_entry(conn, id, now);
    add_activity(conn, id, stored.user_id, interval, now);
    tx.commit();
    return json(nullptr);
  });
}

}  // namespace

void attach_tracking_checkpoint_local(ipc::BodyTable& table) {
  table.attach("checkpoint_tracking_local", checkpoint_tracking_local);
}

}  // namespace vantory::commands
