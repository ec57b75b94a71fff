/*
 * Reads and writes time entries and the one activity row each of them has. The list readers share
 * select_entries, which fixes ?1 as the owner. An entry begins in insert_running_entry, grows
 * through read_checkpointed_entry, write_checkpoint and add_activity_interval, and ends with a
 * checkpoint that carries an end time, or in close_open_entries if none came. No function here
 * opens a transaction, so a caller whose writes must land together has to hold one around them.
 */
#include "commands/tracking/time_entry_store.h"

#include <fmt/format.h>

#include "app/app_error.h"
#include "app/log.h"
#include "commands/column_rules.h"
#include "commands/local_clock.h"
#include "commands/tracking/time_entry_row.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json select_entries(db::Connection& conn, std::string_view condition, const std::string& owner,
                    const std::vector<std::string>& more = {}) {
  // The condition is pasted into the SQL, so it must be fixed text from the code; values go in
  // through owner and more.
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE {}", kTimeEntryColumns, condition));
  stmt.bind(1, owner);
  // Placeholders count from 1 and ?1 is the owner, so more[0] goes to ?2 and more[1] to ?3.
  for (size_t i = 0; i < more.size(); ++i) stmt.bind(static_cast<int>(i + 2), more[i]);
  return read_time_entries(stmt);
}

// The same statements with and without the owner condition, so that the
// per-user form is served by the user_id indexes.
std::string for_owner(std::string sql, const std::optional<std::string>& user_id) {
  // The condition is added at the end, so sql must finish inside its WHERE clause. Callers bind ?1
  // only when user_id is set, since without it the statement has no placeholder.
  return user_id ? sql + " AND user_id = ?1" : sql;
}

}  // namespace

json today_time_entries(db::Connection& conn, const std::string& owner) {
  // The stored local day wins; a row without one gets its day from start_time in the machine's
  // present zone. A stored day therefore survives a change of time zone.
  return select_entries(conn,
                        "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) = date('now', "
                        "'localtime') ORDER BY start_time DESC",
                        owner);
}

json active_time_entry(db::Connection& conn, const std::string& owner) {
  json rows = select_entries(conn, "user_id = ?1 AND end_time IS NULL ORDER BY start_time DESC LIMIT 1", owner);
  return rows.empty() ? json(nullptr) : rows[0];
}

json time_entries_between(db::Connection& conn, const std::string& owner, const std::string& start_date,
                          const std::string& end_date) {
  // BETWEEN compares days as text, which matches date order as long as both bounds are written
  // YYYY-MM-DD, the form date() returns.
  return select_entries(conn,
                        "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) BETWEEN ?2 AND ?3 "
                        "ORDER BY start_time DESC",
                        owner, {start_date, end_date});
}

json time_entry_by_id(db::Connection& conn, const std::string& id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE id = ?1", kTimeEntryColumns));
  stmt.bind_all(id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  return map_time_entry_row(stmt);
}

void insert_running_entry(db::Connection& conn, const RunningEntry& e) {
  // Some placeholders fill several columns: ?6, the start time, is also the first
  // last_activity_at, and ?7 stamps created_at, updated_at and last_heartbeat_at. The NULL
  // end_time is what makes active_time_entry and close_open_entries see the entry as open.
  conn.execute(
      "INSERT INTO time_entries (id, user_id, project_id, entry_type, date_local, start_time, end_time, duration, "
      "is_active, last_activity_at, productive_time, idle_time, note, tags, created_at, updated_at, status, "
      "last_heartbeat_at, total_seconds, productive_seconds, idle_seconds, break_time, template_id, start_at, "
      "end_at, "
      "duration_ms, productive_ms, idle_ms, break_ms, rollup_duration, rollup_productive_time, rollup_idle_time, "
      "rollup_break_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, NULL, 1, ?6, 0, 0, NULL, NULL, ?7, ?7, 'RUNNING', "
      "?7, 0, 0, 0, 0, ?8, ?9, NULL, 0, 0, 0, 0, 0, 0, 0, 0)",
      e.id, e.owner, e.project_id, e.entry_type, e.date_local, e.start_time, e.now, e.template_id, e.now_ms);
  conn.execute(
      "INSERT INTO activity_entries (id, user_id, time_entry_id, created_at, updated_at, synced, sync_version) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 0, 1)",
      store::new_uuid_v4(), e.owner, e.id, e.now_ms, e.now);
}

void update_time_entry_fields(db::Connection& conn, const std::string& id, const std::vector<EntryField>& fields) {
  std::string assignments;
  for (const auto& [column, value] : fields) {
    if (!assignments.empty()) assignments += ", ";
    // Column names cannot be bound, so they are pasted in and must come from the code, not from
    // input. Fields for note and tags give "note = ?, tags = ?". SQLite rejects an empty SET, so
    // at least one field is needed.
    assignments += fmt::format("{} = ?", column);
  }
  auto stmt = conn.prepare(fmt::format("UPDATE time_entries SET {} WHERE id = ?", assignments));
  int index = 0;
  // Plain ? marks are numbered from left to right, so values are bound in the order the loop above
  // wrote them, with id last: two fields take 1 and 2, and id takes 3.
  for (const auto& [column, value] : fields) std::visit([&](const auto& v) { stmt.bind(++index, v); }, value);
  stmt.bind(++index, id);
  stmt.exec();
}

json activity_entry_text(db::Connection& conn, const std::string& time_entry_id) {
  auto stmt = conn.prepare(
      "SELECT id, time_entry_id, left_clicks, right_clicks, middle_clicks, total_clicks, keystrokes, scroll_count, "
      "mouse_distance, avg_intensity, peak_intensity, created_at FROM activity_entries WHERE time_entry_id = ?1");
  stmt.bind_all(time_entry_id);
  if (!stmt.step()) return nullptr;
  auto opt_real = [&](int i) {
    auto v = strict_opt_real(stmt, i);
    return v ? json(*v) : json(nullptr);
  };
  json entry = {{"id", strict_text(stmt, 0)},
                {"time_entry_id", strict_text(stmt, 1)},
                {"left_clicks", strict_int(stmt, 2)},
                {"right_clicks", strict_int(stmt, 3)},
                {"middle_clicks", strict_int(stmt, 4)},
                {"total_clicks", strict_int(stmt, 5)},
                {"keystrokes", strict_int(stmt, 6)},
                {"scroll_count", strict_int(stmt, 7)},
                {"mouse_distance", strict_real(stmt, 8)},
                {"avg_intensity", opt_real(9)},
                {"peak_intensity", opt_real(10)},
                {"created_at", strict_int(stmt, 11)}};
  // The result is a JSON string that holds the serialised object, so a reader has to parse it once
  // more.
  return entry.dump();
}

int64_t finalize_zombie_entries(db::Connection& conn, const std::optional<std::string>& user_id) {
  // The brackets round the OR are needed: for_owner appends its AND, which would otherwise tie to
  // the status test alone and let other users' rows through. As WHERE demands an end_time, both
  // stamps become that end time.
  auto stmt = conn.prepare(for_owner(
      "UPDATE time_entries SET is_active = 0, status = 'FINALIZED', updated_at = COALESCE(end_time, updated_at), "
      "last_heartbeat_at = COALESCE(end_time, last_heartbeat_at, updated_at) WHERE end_time IS NOT NULL AND "
      "(COALESCE(is_active, 0) != 0 OR status = 'RUNNING')",
      user_id));
  if (user_id) stmt.bind_all(*user_id);
  return stmt.exec();
}

int64_t close_open_entries(db::Connection& conn, const std::optional<std::string>& user_id) {
  // All open rows are read first, then closed one by one.
  std::vector<tracking::OpenEntry> open;
  {
    // This block ends the SELECT before the first UPDATE runs, so closing rows cannot disturb the
    // scan that finds them.
    auto stmt = conn.prepare(for_owner(
        "SELECT id, start_time, start_at, duration_ms, duration FROM time_entries WHERE end_time IS NULL", user_id));
    if (user_id) stmt.bind_all(*user_id);
    while (stmt.step()) {
      // A row that cannot be read stays as it is; one bad row must not stop
      // the repair of the others (nor the start-up that runs it).
      if (stmt.column_type(0) != SQLITE_TEXT || stmt.column_type(1) != SQLITE_TEXT) {
        log::error("[DB] Left open time entry as it is: its id or start_time is not text");
        continue;
      }
      open.push_back({strict_text(stmt, 0), strict_text(stmt, 1), lenient_int(stmt, 2), lenient_int(stmt, 3),
                      lenient_int(stmt, 4)});
    }
  }
  int64_t closed = 0;
  // Stored lengths are raised but not lowered. For a planned length of 95 s, a duration of 120
  // stays, while 90 or NULL becomes 95. A start_at or end_at already present is kept, and the
  // repeated end_time test leaves alone a row that has an end by now.
  auto update = conn.prepare(
      "UPDATE time_entries SET start_at = COALESCE(start_at, ?2), end_at = COALESCE(end_at, ?3), end_time = ?4, "
      "duration = CASE WHEN duration IS NULL OR duration < ?5 THEN ?5 ELSE duration END, total_seconds = CASE WHEN "
      "total_seconds < ?5 THEN ?5 ELSE total_seconds END, duration_ms = CASE WHEN duration_ms < ?6 THEN ?6 ELSE "
      "duration_ms END, is_active = 0, status = 'FINALIZED', updated_at = ?4, last_heartbeat_at = ?4 WHERE id = ?1 "
      "AND end_time IS NULL");
  for (const tracking::OpenEntry& entry : open) {
    auto plan = tracking::plan_entry_close(entry, store::now_rfc3339());
    if (!plan) {
      log::error("[DB] Left open time entry {} as it is: its start cannot be read", entry.id);
      continue;
    }
    // One prepared statement serves all the entries; SQLite needs the reset before new values can
    // be bound after a run.
    update.reset();
    update.bind_all(entry.id, plan->start_ms, plan->end_ms, plan->end_text, plan->length_s, plan->length_ms);
    update.exec();
    ++closed;
  }
  return closed;
}

CheckpointedEntry read_checkpointed_entry(db::Connection& conn, const std::string& id) {
  auto stmt = conn.prepare(
      "SELECT user_id, start_time, start_at, productive_time, idle_time, break_time, end_time, COALESCE(is_active, 0), "
      "duration FROM time_entries WHERE id = ?1");
  stmt.bind_all(id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  CheckpointedEntry e;
  e.user_id = strict_text(stmt, 0);
  e.start_time = strict_text(stmt, 1);
  e.start_at = lenient_int(stmt, 2);
  // The braces fill StoredTimes by position: productive, idle, break, then duration, which is
  // column 8 of the SELECT and may be NULL.
  e.times = {strict_int(stmt, 3), strict_int(stmt, 4), strict_int(stmt, 5), strict_opt_int(stmt, 8)};
  e.end_time = strict_opt_text(stmt, 6);
  e.active = strict_int(stmt, 7) != 0;
  return e;
}

void finalize_zombie_flags(db::Connection& conn, const std::string& id, const std::string& end_time) {
  conn.execute(
      "UPDATE time_entries SET is_active = 0, status = 'FINALIZED', updated_at = ?2, last_heartbeat_at = ?2 "
      "WHERE id = ?1",
      id, end_time);
}

void write_checkpoint(db::Connection& conn, const CheckpointWrite& w) {
  const tracking::CheckpointTimes& t = w.times;
  // The COALESCE orders differ in effect: a stored start_at wins over ?13, while a given end_time
  // or end_at replaces the stored one. duration has no such guard, so an absent value writes NULL;
  // checkpoint_times yields that only when the stored duration was NULL too.
  conn.execute(
      "UPDATE time_entries SET duration = ?2, productive_time = ?3, idle_time = ?4, break_time = ?5, "
      "end_time = COALESCE(?6, end_time), last_activity_at = COALESCE(?7, last_activity_at), is_active = ?8, "
      "status = ?9, updated_at = ?10, last_heartbeat_at = ?10, total_seconds = ?11, productive_seconds = ?3, "
      "idle_seconds = ?4, context_switches_count = COALESCE(?12, context_switches_count), "
      "start_at = COALESCE(start_at, ?13), end_at = COALESCE(?14, end_at), duration_ms = ?15, productive_ms = ?16, "
      "idle_ms = ?17, break_ms = ?18 WHERE id = ?1",
      w.id, t.duration, t.productive, t.idle, t.brk, w.end_time, w.last_activity_at, int64_t{w.active ? 1 : 0},
      w.active ? "RUNNING" : "FINALIZED", w.now, t.total_seconds, w.context_switches, w.start_ms, w.end_ms,
      t.duration_ms, t.productive_ms, t.idle_ms, t.break_ms);
}

void add_activity_interval(db::Connection& conn, const std::string& entry_id, const std::string& user_id,
                           const ActivityInterval& in, const std::string& now) {
  // ON CONFLICT relies on time_entry_id being unique, so all intervals of an entry add to one row.
  // In the update, plain names are stored values and excluded is the new interval. A stored
  // average of 50 and an interval of 80 give 0.9 * 50 + 0.1 * 80 = 53. NULL is split off because
  // SQLite arithmetic and the two-argument MAX return NULL when either side is NULL. created_at is
  // not in the update, so it stays that of the first insert.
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

}  // namespace vantory::commands
