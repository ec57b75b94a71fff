/*
 * Keeps a `project_entries` row per project in step with its time entries and prices it by the
 * project's billing method. `roll_up_entry` reads an entry's current and already counted amounts,
 * adds the difference to the project's totals, then marks the current amounts as counted.
 * `recalculate_project_rollups` sums the entries afresh and sets the same marks, so a later
 * checkpoint does not count that time twice. Durations are in seconds, since pricing divides them
 * by 3600 to get hours.
 */
#include "commands/projects/project_rollups.h"

#include <algorithm>

#include "commands/column_rules.h"
#include "commands/tracking/tracking_math.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::projects {
namespace {

using commands::lenient_real;
using commands::lenient_text;
using commands::strict_int;
using tracking::saturating_add;
using tracking::saturating_sub;

Totals read_totals(const db::Statement& stmt, int first) {
  // Expects four adjacent columns in the order duration, productive, idle, break; the SELECTs that
  // feed it must keep that order.
  return {strict_int(stmt, first), strict_int(stmt, first + 1), strict_int(stmt, first + 2),
          strict_int(stmt, first + 3)};
}

void ensure_totals_row(db::Connection& conn, std::string_view project_id, std::string_view now) {
  // OR IGNORE acts on a clash of project_id, as the row id is new at each call; existing totals
  // then stay untouched.
  conn.execute(
      "INSERT OR IGNORE INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time, "
      "revenue, effective_hourly, created_at, updated_at) VALUES (?1, ?2, 0, 0, 0, 0, NULL, NULL, ?3, ?3)",
      store::new_uuid_v4(), project_id, now);
}

void mark_entry_counted(db::Connection& conn, std::string_view time_entry_id, const Totals& values) {
  conn.execute(
      "UPDATE time_entries SET rollup_duration = ?2, rollup_productive_time = ?3, rollup_idle_time = ?4, "
      "rollup_break_time = ?5 WHERE id = ?1",
      time_entry_id, values.duration, values.productive, values.idle, values.brk);
}

}  // namespace

Totals add_deltas(const Totals& stored, const Totals& delta) {
  // With 100 stored and a delta of -150 the sum is -50 and the result 0.
  auto add = [](int64_t total, int64_t d) { return std::max<int64_t>(saturating_add(total, d), 0); };
  return {add(stored.duration, delta.duration), add(stored.productive, delta.productive), add(stored.idle, delta.idle),
          add(stored.brk, delta.brk)};
}

Pricing price_increment(std::string_view method, std::optional<double> rate, std::optional<double> stored_revenue,
                        int64_t duration_delta, int64_t new_duration) {
  // No rate leaves both values empty, and `roll_up_entry` writes them as NULL over revenue already
  // stored.
  if (!rate) return {};
  if (method == "hourly") {
    // With 50 stored, 1800 more seconds at a rate of 40 add 0.5 * 40, giving 70. A negative delta
    // takes revenue off the same way.
    return {stored_revenue.value_or(0.0) + static_cast<double>(duration_delta) / 3600.0 * *rate, *rate};
  }
  if (method == "fixed") {
    std::optional<double> hourly;
    // A fixed price does not grow; only its hourly value falls with time: 300 over 7200 seconds is
    // 150 an hour. At zero duration the hourly value stays empty, which avoids dividing by zero.
    if (new_duration > 0) hourly = *rate / (static_cast<double>(new_duration) / 3600.0);
    return {*rate, hourly};
  }
  return {};
}

// Takes the whole duration and no stored revenue, so a changed rate applies to past hours too:
// 5400 seconds at an hourly 40 give 60.
Pricing price_total(const std::optional<std::string>& method, std::optional<double> rate, int64_t duration) {
  if (!rate || !method) return {};
  double hours = static_cast<double>(duration) / 3600.0;
  if (*method == "hourly") return {hours * *rate, *rate};
  if (*method == "fixed") {
    std::optional<double> hourly;
    if (hours > 0) hourly = *rate / hours;
    return {*rate, hourly};
  }
  return {};
}

EntryRollupState read_entry_rollup_state(db::Connection& conn, std::string_view time_entry_id) {
  auto stmt = conn.prepare(
      "SELECT project_id, COALESCE(duration, 0), COALESCE(productive_time, 0), COALESCE(idle_time, 0), "
      "COALESCE(break_time, 0), COALESCE(rollup_duration, 0), COALESCE(rollup_productive_time, 0), "
      "COALESCE(rollup_idle_time, 0), COALESCE(rollup_break_time, 0) FROM time_entries WHERE id = ?1");
  stmt.bind_all(time_entry_id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  // Columns 1 to 4 are the entry's present amounts, 5 to 8 the part already counted.
  return {lenient_text(stmt, 0), read_totals(stmt, 1), read_totals(stmt, 5)};
}

std::optional<ProjectBilling> read_project_billing(db::Connection& conn, std::string_view project_id) {
  auto stmt = conn.prepare("SELECT billing_method, rate FROM projects WHERE id = ?1");
  stmt.bind_all(project_id);
  if (!stmt.step()) return std::nullopt;
  return ProjectBilling{lenient_text(stmt, 0).value_or("none"), lenient_real(stmt, 1)};
}

ProjectTotals read_project_totals(db::Connection& conn, std::string_view project_id) {
  auto stmt = conn.prepare(
      "SELECT COALESCE(duration, 0), COALESCE(productive_time, 0), COALESCE(idle_time, 0), COALESCE(break_time, 0), "
      "revenue FROM project_entries WHERE project_id = ?1");
  stmt.bind_all(project_id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  return {read_totals(stmt, 0), lenient_real(stmt, 4)};
}

void roll_up_entry(db::Connection& conn, std::string_view time_entry_id, std::string_view now) {
  EntryRollupState state = read_entry_rollup_state(conn, time_entry_id);
  if (state.project_id && !state.project_id->empty()) {
    const std::string& project_id = *state.project_id;
    // The change since the last mark: 900 now with 600 counted gives 300, and a repeat call gives
    // 0. It goes wholly to the entry's present project, so amounts counted earlier under another
    // project are not moved here.
    Totals delta{saturating_sub(state.current.duration, state.rolled_up.duration),
                 saturating_sub(state.current.productive, state.rolled_up.productive),
                 saturating_sub(state.current.idle, state.rolled_up.idle),
                 saturating_sub(state.current.brk, state.rolled_up.brk)};
    // Must come before `read_project_totals`, which throws when the row is missing.
    ensure_totals_row(conn, project_id, now);
    if (auto billing = read_project_billing(conn, project_id)) {
      ProjectTotals stored = read_project_totals(conn, project_id);
      Totals totals = add_deltas(stored.totals, delta);
      Pricing price = price_increment(billing->method, billing->rate, stored.revenue, delta.duration, totals.duration);
      conn.execute(
          "UPDATE project_entries SET duration = ?2, productive_time = ?3, idle_time = ?4, break_time = ?5, "
          "revenue = ?6, effective_hourly = ?7, updated_at = ?8 WHERE project_id = ?1",
          project_id, totals.duration, totals.productive, totals.idle, totals.brk, price.revenue,
          price.effective_hourly, now);
    }
  }
  // Runs even when the entry has no project. It must follow the reads, since it overwrites the
  // counted amounts the delta is taken from.
  mark_entry_counted(conn, time_entry_id, state.current);
}

void recalculate_project_rollups(db::Connection& conn, const std::set<std::string>& project_ids) {
  if (project_ids.empty()) return;
  std::string now = store::now_rfc3339();
  for (const std::string& id : project_ids) {
    conn.execute(
        "INSERT OR IGNORE INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time, "
        "revenue, effective_hourly, created_at, updated_at) SELECT lower(hex(randomblob(16))), id, 0, 0, 0, 0, NULL, "
        "NULL, ?2, ?2 FROM projects WHERE id = ?1",
        id, now);
    // Summed here rather than with SQL's SUM, which fails on overflow: the
    // totals saturate like every other total of the tracking commands.
    Totals sums;
    {
      auto stmt = conn.prepare(
          "SELECT COALESCE(duration, 0), COALESCE(productive_time, 0), COALESCE(idle_time, 0), "
          "COALESCE(break_time, 0) FROM time_entries WHERE project_id = ?1");
      stmt.bind_all(id);
      while (stmt.step()) {
        sums.duration = saturating_add(sums.duration, stmt.get_int64(0));
        sums.productive = saturating_add(sums.productive, stmt.get_int64(1));
        sums.idle = saturating_add(sums.idle, stmt.get_int64(2));
        sums.brk = saturating_add(sums.brk, stmt.get_int64(3));
      }
    }
    conn.execute(
        "UPDATE project_entries SET duration = ?2, productive_time = ?3, idle_time = ?4, break_time = ?5, "
        "updated_at = ?6 WHERE project_id = ?1",
        id, sums.duration, sums.productive, sums.idle, sums.brk, now);
    {
      // The new duration is read back together with the current method and rate, so this must
      // follow the UPDATE above. The join finds nothing when the project is gone, and the price
      // columns are then left as they were.
      auto stmt = conn.prepare(
          "SELECT p.billing_method, p.rate, pe.duration FROM project_entries pe JOIN projects p ON p.id = "
          "pe.project_id WHERE pe.project_id = ?1");
      stmt.bind_all(id);
      if (stmt.step()) {
        Pricing price = price_total(lenient_text(stmt, 0), lenient_real(stmt, 1), strict_int(stmt, 2));
        conn.execute("UPDATE project_entries SET revenue = ?2, effective_hourly = ?3 WHERE project_id = ?1", id,
                     price.revenue, price.effective_hourly);
      }
    }
    // Marks the summed entries as counted in full; without this the next `roll_up_entry` would add
    // their unmarked part a second time. NULL amounts become 0, as in the sum.
    conn.execute(
        "UPDATE time_entries SET rollup_duration = COALESCE(duration, 0), rollup_productive_time = "
        "COALESCE(productive_time, 0), rollup_idle_time = COALESCE(idle_time, 0), rollup_break_time = "
        "COALESCE(break_time, 0) WHERE project_id = ?1",
        id);
  }
}

}  // namespace vantory::projects
