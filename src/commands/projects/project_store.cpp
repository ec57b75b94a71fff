/*
 * Reads and writes project rows, each with a companion totals row in project_entries, for one user
 * at a time. Every SELECT of whole projects goes through one column list and one row mapper, so
 * the list's order and the mapper's indexes form a single contract. An edit loads the stored row,
 * works out the complete new state in memory, refuses bad combinations before writing, and then
 * writes it in one UPDATE. Edits that change the price and deletions also have the rollups
 * recalculated, after the rows these depend on have changed. Several functions run more than one
 * statement and open no transaction themselves, so a failure halfway is undone only by the
 * caller's.
 */
#include "commands/projects/project_store.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "commands/column_rules.h"
#include "commands/projects/outbox_cleanup.h"
#include "commands/projects/project_rollups.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::projects {

using nlohmann::json;

// map_project_row reads these by position, from id at 0 to client_id at 14. Adding, removing or
// moving a column here means changing the indexes there as well.
const std::string_view kProjectColumns =
    "id, user_id, name, color, description, icon, billing_method, rate, status, archived_at, created_at, updated_at, "
    "synced, sync_version, client_id";

namespace {
// An absent value becomes JSON null, so its key stays in the object instead of disappearing.
json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json opt(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

// A rate as the edit compares it: present or not, and its value.
struct Rate {
  bool present = false;
  double value = 0.0;
  std::optional<double> stored() const { return present ? std::optional<double>(value) : std::nullopt; }
  // Two absent rates are equal whatever their value fields hold; an absent rate and a present 0
  // are not.
  bool same_as(const Rate& other) const {
    return present == other.present && (!present || value == other.value);  // NaN differs from everything
  }
};
Rate rate_of(const std::optional<double>& rate) { return rate ? Rate{true, *rate} : Rate{}; }
}  // namespace

// The statement must already stand on a row. Where the lenient reads yield no number, synced
// becomes 0 and sync_version 1, the same values a new project is inserted with.
Project map_project_row(const db::Statement& s) {
  using commands::lenient_int;
  using commands::lenient_text;
  using commands::strict_opt_real;
  using commands::strict_opt_text;
  using commands::strict_text;
  Project p;
  p.id = strict_text(s, 0);
  p.user_id = strict_text(s, 1);
  p.name = strict_text(s, 2);
  p.color = strict_text(s, 3);
  p.description = strict_opt_text(s, 4);
  p.icon = strict_opt_text(s, 5);
  p.billing_method = strict_text(s, 6);
  p.rate = strict_opt_real(s, 7);
  p.status = strict_text(s, 8);
  p.archived_at = strict_opt_text(s, 9);
  p.created_at = strict_text(s, 10);
  p.updated_at = strict_text(s, 11);
  p.synced = lenient_int(s, 12).value_or(0);
  p.sync_version = lenient_int(s, 13).value_or(1);
  p.client_id = lenient_text(s, 14);
  return p;
}

json to_json(const Project& p) {
  return {{"id", p.id},
          {"user_id", p.user_id},
          {"name", p.name},
          {"color", p.color},
          {"description", opt(p.description)},
          {"icon", opt(p.icon)},
          {"billing_method", p.billing_method},
          {"rate", opt(p.rate)},
          {"status", p.status},
          {"archived_at", opt(p.archived_at)},
          {"created_at", p.created_at},
          {"updated_at", p.updated_at},
          {"synced", p.synced},
          {"sync_version", p.sync_version},
          {"client_id", opt(p.client_id)}};
}

// The indexes follow the SELECT in list_project_entries, so the two must change together. Only
// revenue and effective_hourly may be null here.
json map_project_entry_row(const db::Statement& s) {
  using commands::strict_int;
  using commands::strict_opt_real;
  using commands::strict_text;
  return {{"id", strict_text(s, 0)},
          {"project_id", strict_text(s, 1)},
          {"duration", strict_int(s, 2)},
          {"productive_time", strict_int(s, 3)},
          {"idle_time", strict_int(s, 4)},
          {"break_time", strict_int(s, 5)},
          {"revenue", opt(strict_opt_real(s, 6))},
          {"effective_hourly", opt(strict_opt_real(s, 7))},
          {"created_at", strict_text(s, 8)},
          {"updated_at", strict_text(s, 9)}};
}

// The user is part of the lookup, so a project of another user gives the same refusal as an id
// that does not exist. update_project relies on this as its ownership check.
Project load_project(db::Connection& conn, std::string_view user_id, std::string_view project_id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM projects WHERE id = ?1 AND user_id = ?2", kProjectColumns));
  stmt.bind_all(project_id, user_id);
  if (!stmt.step()) commands::refuse("project not found");
  return map_project_row(stmt);
}

bool client_exists(db::Connection& conn, std::string_view user_id, std::string_view client_id) {
  return conn.query_int64("SELECT EXISTS(SELECT 1 FROM clients WHERE id = ?1 AND user_id = ?2)", client_id, user_id) !=
         0;
}

bool project_has_running_entry(db::Connection& conn, std::string_view user_id, std::string_view project_id) {
  // Any one of the three signs is enough. A NULL is_active counts as 0, so a row with status
  // RUNNING or no end_time is still found when the flag was never set.
  return conn.query_int64(
             "SELECT EXISTS(SELECT 1 FROM time_entries WHERE project_id = ?1 AND user_id = ?2 AND "
             "(COALESCE(is_active, 0) != 0 OR status = 'RUNNING' OR end_time IS NULL))",
             project_id, user_id) != 0;
}

bool project_deleted_here(db::Connection& conn, std::string_view user_id, std::string_view project_id) {
  // The tombstone must belong to this user, but the second check looks for the id under any user.
  // A project stored again under its old id therefore no longer counts as deleted, even while the
  // tombstone remains.
  return conn.query_int64(
             "SELECT EXISTS(SELECT 1 FROM sync_tombstones WHERE entity_type = 'project' AND entity_id = ?1 AND "
             "local_profile_id = ?2) AND NOT EXISTS(SELECT 1 FROM projects WHERE id = ?1)",
             project_id, user_id) != 0;
}

void ensure_placeholder_project(db::Connection& conn, std::string_view user_id, std::string_view project_id,
                                std::string_view now) {
  // The id serves as the name too, through ?3, and one timestamp fills both time columns. A row
  // with this id that already exists keeps its real name, color and billing.
  conn.execute(
      "INSERT OR IGNORE INTO projects (id, user_id, name, color, billing_method, rate, status, created_at, "
      "updated_at, synced, sync_version) VALUES (?1, ?2, ?3, '#C77D4C', 'none', NULL, 'active', ?4, ?4, 0, 1)",
      project_id, user_id, project_id, now);
  // The row id is a fresh UUID on every call, so it never collides; an existing totals row can be
  // kept only through a uniqueness rule on project_id.
  conn.execute(
      "INSERT OR IGNORE INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time, "
      "revenue, effective_hourly, created_at, updated_at) VALUES (?1, ?2, 0, 0, 0, 0, NULL, NULL, ?3, ?3)",
      store::new_uuid_v4(), project_id, now);
}

// "  Design " gives "Design", while "   " gives none. In update_project that none is written as
// NULL, which is how an edit clears a description or icon.
std::optional<std::string> non_empty_trimmed(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view trimmed = store::trim_white_space(*value);
  if (trimmed.empty()) return std::nullopt;
  // The trimmed view points into the caller's string, so the result is copied out of it.
  return std::string(trimmed);
}

void update_project(db::Connection& conn, std::string_view user_id, std::string_view project_id,
                    const ProjectUpdate& update) {
  // Refuses before anything is written when the project is missing or belongs to another user.
  Project stored = load_project(conn, user_id, project_id);

  // Billing first: the method and rate that result must go together.
  std::string method = stored.billing_method;
  const Rate stored_rate = rate_of(stored.rate);
  Rate rate = stored_rate;
  bool billing_given = update.billing_method || update.rate;
  // The pair is checked only when the edit touches it, so renaming a project never fails over the
  // billing it already has.
  if (billing_given) {
    // A field left out is filled from the stored row before the check. With hourly at 50 stored,
    // an edit that gives only "fixed" passes and turns 50 into the fee; with "none" stored, an
    // edit to "hourly" without a rate is refused.
    method = update.billing_method.value_or(stored.billing_method);
    if (update.rate) rate = rate_of(update.rate);
    // Rules out NaN and infinity as well as zero and negative numbers.
    bool usable = rate.present && std::isfinite(rate.value) && rate.value > 0;
    if (method == "hourly") {
      if (!usable) commands::refuse("An hourly project needs a rate above zero.");
    } else if (method == "fixed") {
      if (!usable) commands::refuse("A fixed-fee project needs a fee above zero.");
    } else if (method == "none") {
      // A project without billing carries no rate, even if the edit sent one. With "none" stored,
      // an edit that gives only a rate of 80 ends as "none" without a rate, which equals the
      // stored pair and so causes no recalculation.
      rate = Rate{};
    } else {
      commands::refuse(fmt::format("unknown billing method: {}", method));
    }
  }

  std::string name = stored.name;
  if (update.name) {
    name = std::string(store::trim_white_space(*update.name));
    if (name.empty()) commands::refuse("A project needs a name.");
  }
  // Tests whether the edit has the field, not whether the text is blank: absent keeps the stored
  // text, blank clears it.
  std::optional<std::string> description =
      update.description ? non_empty_trimmed(update.description) : stored.description;
  std::optional<std::string> icon = update.icon ? non_empty_trimmed(update.icon) : stored.icon;

  std::string status = update.status.value_or(stored.status);
  // Only a real move away from active is blocked. Going back to active, or sending the status the
  // project already has, passes even while an entry runs.
  if (status != "active" && status != stored.status && project_has_running_entry(conn, user_id, project_id)) {
    commands::refuse("This project is being tracked. Stop or switch first.");
  }

  std::string now = store::now_rfc3339();
  std::optional<std::string> archived_at = stored.archived_at;
  if (status == "archived") {
    // Archiving an archived project again keeps the time of the first archiving.
    if (!archived_at) archived_at = now;
  } else if (status == "active") {
    // Reactivating forgets the archive time, so a later archiving gets a new one. Any other status
    // leaves the stored time alone.
    archived_at.reset();
  }
  std::string color = update.color.value_or(stored.color);

  // Writes every editable column, with stored values where the edit gave none. updated_at moves
  // even when nothing else changed.
  conn.execute(
      "UPDATE projects SET name = ?3, color = ?4, description = ?5, icon = ?6, status = ?7, archived_at = ?8, "
      "billing_method = ?9, rate = ?10, updated_at = ?11 WHERE id = ?1 AND user_id = ?2",
      project_id, user_id, name, color, description, icon, status, archived_at, method, rate.stored(), now);

  // Runs after the UPDATE so that the recalculation finds the new method and rate in the row.
  // Sending the stored values again skips it.
  if (billing_given && (method != stored.billing_method || !rate.same_as(stored_rate))) {
    recalculate_project_rollups(conn, {std::string(project_id)});
  }
}

json list_tray_projects(db::Connection& conn, std::string_view user_id, uint32_t limit) {
  // A limit of 0 becomes 1 and 50 becomes 10.
  limit = std::clamp<uint32_t>(limit, 1, 10);
  // The left join keeps projects that have no entries; their MAX(start_time) is NULL. "IS NULL"
  // sorts as 0 for tracked projects and 1 for the others, so untracked ones come last, ordered
  // among themselves by created_at.
  auto stmt = conn.prepare(
      "SELECT p.id, p.name FROM projects p LEFT JOIN time_entries te ON te.project_id = p.id AND te.user_id = "
      "p.user_id WHERE p.user_id = ?1 AND p.status = 'active' GROUP BY p.id ORDER BY MAX(te.start_time) IS NULL, "
      "MAX(te.start_time) DESC, p.created_at DESC LIMIT ?2");
  stmt.bind_all(user_id, limit);
  json rows = json::array();
  while (stmt.step())
    rows.push_back({{"id", commands::strict_text(stmt, 0)}, {"name", commands::strict_text(stmt, 1)}});
  return rows;
}

// Takes only some fields from the record: status, archived_at, updated_at, synced and sync_version
// are fixed by the SQL whatever p holds. Unlike the placeholder insert, a conflict here is an
// error and is not skipped.
void insert_project(db::Connection& conn, const Project& p) {
  conn.execute(
      "INSERT INTO projects (id, user_id, name, color, description, icon, billing_method, rate, status, "
      "archived_at, created_at, updated_at, synced, sync_version, client_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
      "?8, 'active', NULL, ?9, ?9, 0, 1, ?10)",
      p.id, p.user_id, p.name, p.color, p.description, p.icon, p.billing_method, p.rate, p.created_at, p.client_id);
  conn.execute(
      "INSERT INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time, revenue, "
      "effective_hourly, created_at, updated_at) VALUES (?1, ?2, 0, 0, 0, 0, NULL, NULL, ?3, ?3)",
      store::new_uuid_v4(), p.id, p.created_at);
}

json delete_project(db::Connection& conn, std::string_view owner, std::string_view id) {
  // Must run before the entries are unlinked, since afterwards no row names the project. Entries
  // of 600, NULL and 300 seconds give moved_entries 3 and moved_seconds 900; the outer COALESCE
  // turns the NULL sum of a project without entries into 0.
  auto counts = conn.prepare(
      "SELECT COUNT(*), COALESCE(SUM(COALESCE(duration, 0)), 0) FROM time_entries WHERE project_id = ?1 AND "
      "user_id = ?2");
  counts.bind_all(id, owner);
  // An aggregate without GROUP BY always yields one row, so the result of step needs no test.
  counts.step();
  json result = {{"moved_entries", counts.get_int64(0)}, {"moved_seconds", counts.get_int64(1)}};
  // Lets go of the finished SELECT before the writes to the same table begin.
  counts = {};
  std::string now = store::now_rfc3339();
  conn.execute("UPDATE time_entries SET project_id = NULL, updated_at = ?3 WHERE project_id = ?1 AND user_id = ?2", id,
               owner, now);
  // Segments and rules keep their updated_at: their project link is not uploaded.
  conn.execute("UPDATE app_entries SET project_id = NULL WHERE project_id = ?1 AND user_id = ?2", id, owner);
  conn.execute("UPDATE autostart_rules SET project_id = NULL WHERE project_id = ?1 AND user_id = ?2", id, owner);
  // Comes after the entries have left the project and before its row is deleted, so the
  // recalculation sees the project with none of this user's entries.
  recalculate_project_rollups(conn, {std::string(id)});
  commands::drop_queued_upserts(conn, owner, "project", id);
  conn.execute("DELETE FROM projects WHERE id = ?1 AND user_id = ?2", id, owner);
  commands::redate_pending_delete_event(conn, owner, "project", id);
  return result;
}

json list_projects(db::Connection& conn, std::string_view owner) {
  auto stmt =
      conn.prepare(fmt::format("SELECT {} FROM projects WHERE user_id = ?1 ORDER BY created_at DESC", kProjectColumns));
  stmt.bind_all(owner);
  json rows = json::array();
  while (stmt.step()) rows.push_back(to_json(map_project_row(stmt)));
  return rows;
}

json list_project_entries(db::Connection& conn, std::string_view owner) {
  // The query takes the owner from the joined project, so a totals row whose project is gone is
  // left out.
  auto stmt = conn.prepare(
      "SELECT pe.id, pe.project_id, pe.duration, pe.productive_time, pe.idle_time, pe.break_time, pe.revenue, "
      "pe.effective_hourly, pe.created_at, pe.updated_at FROM project_entries pe INNER JOIN projects p ON p.id = "
      "pe.project_id WHERE p.user_id = ?1 ORDER BY p.created_at DESC");
  stmt.bind_all(owner);
  json rows = json::array();
  while (stmt.step()) rows.push_back(map_project_entry_row(stmt));
  return rows;
}

}  // namespace vantory::projects
