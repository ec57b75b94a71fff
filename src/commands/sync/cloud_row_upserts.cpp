/*
 * Writes one pulled cloud row into its local table with INSERT ... ON CONFLICT DO UPDATE, so new
 * and known rows take the same path. Required fields are read into locals before the statement
 * runs, since C++ does not fix the order in which call arguments are evaluated; optional ones may
 * be read inside the call. Both branches set `synced` to 1, while `sync_version` is set to 1 on
 * insert and left alone on update. The conflict target is the id, except for activity entries and
 * the tables keyed by app name, where the local row is found by its natural key and its id is
 * overwritten.
 */
#include "commands/sync/cloud_row_upserts.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "commands/sync/cloud_fields.h"
#include "commands/sync/cloud_row_ops.h"
#include "commands/tracking/tracking_math.h"

namespace vantory::commands::sync {
namespace {

// A row that gives no creation time gets its stamp instead. The upserts also copy this value on
// conflict, so the fallback replaces a creation time already held locally.
std::string created_at(const CloudUpsert& u) { return row_text_field(u.row, "created_at").value_or(u.stamp); }

// The sum of the three parts when it is above 0, else the row's own duration.
std::optional<int64_t> summed_duration(const nlohmann::json& row) {
  // Parts of 1200, 300 and 60 give 1560, even if the row's own `duration` says something else.
  int64_t sum = tracking::saturating_add(
      tracking::saturating_add(row_int_or_zero(row, "productive_time"), row_int_or_zero(row, "idle_time")),
      row_int_or_zero(row, "break_time"));
  // With all parts 0 or missing the sum says nothing about the length, so `duration` is taken; the
  // result is empty when the row lacks that too, and each caller decides what to store then.
  if (sum > 0) return sum;
  return row_int_field(row, "duration");
}

// SQLite has no boolean column type, so flags are bound as 1 or 0. The fallback is the caller's
// choice: false for `is_active` and `is_default`, true for `trigger_enabled`.
int64_t flag(const nlohmann::json& row, std::string_view field, bool fallback) {
  return row_bool_field(row, field, fallback) ? 1 : 0;
}

// Wall-clock time, because the result is stored as a date and not used to measure a span.
int64_t now_epoch_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void upsert_client(StatementCache& sql, const CloudUpsert& u) {
  std::string name = require_row_field(u.row, "name");
  std::optional<double> rate = row_real_field(u.row, "default_rate");
  // Only a finite rate above 0 is kept: 45.5 stays, while 0, -5 and NaN are stored as NULL.
  if (rate && !(std::isfinite(*rate) && *rate > 0)) rate.reset();
  // Everything but the exact text "archived" becomes "active", a missing status included, since an
  // empty optional never equals a text.
  std::string status = row_text_field(u.row, "status") == "archived" ? "archived" : "active";
  // The conflict branch updates the row in place, so columns outside the list keep their local
  // values. Those in the list are all overwritten: a cloud row without `notes` binds NULL and
  // clears the local notes.
  sql.execute(
      "INSERT INTO clients (id, user_id, name, contact_name, email, notes, default_rate, status, archived_at, "
      "created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, name = excluded.name, "
      "contact_name = excluded.contact_name, email = excluded.email, notes = excluded.notes, "
      "default_rate = excluded.default_rate, status = excluded.status, archived_at = excluded.archived_at, "
      "created_at = excluded.created_at, updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, name, row_text_field(u.row, "contact_name"), row_text_field(u.row, "email"),
      row_text_field(u.row, "notes"), rate, status, row_text_field(u.row, "archived_at"), created_at(u), u.stamp);
}

void upsert_project(StatementCache& sql, const CloudUpsert& u) {
  std::string name = require_row_field(u.row, "name");
  // The defaults apply to updates as well as inserts: a cloud row without a color sets an existing
  // project to "#C77D4C". `client_id` is left out of the column list on purpose, because
  // `excluded.client_id` could not tell a missing key from a null one.
  sql.execute(
      "INSERT INTO projects (id, user_id, name, color, description, icon, billing_method, rate, status, archived_at, "
      "created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, name = excluded.name, color = excluded.color, "
      "description = excluded.description, icon = excluded.icon, billing_method = excluded.billing_method, "
      "rate = excluded.rate, status = excluded.status, archived_at = excluded.archived_at, "
      "created_at = excluded.created_at, updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, name, row_text_field(u.row, "color").value_or("#C77D4C"), row_text_field(u.row, "description"),
      row_text_field(u.row, "icon"), row_text_field(u.row, "billing_method").value_or("none"),
      row_real_field(u.row, "rate"), row_text_field(u.row, "status").value_or("active"),
      row_text_field(u.row, "archived_at"), created_at(u), u.stamp);
  // A row without the key keeps the local client; a null one clears it. The
  // client need not exist yet: the column has no foreign key.
  if (u.row.contains("client_id")) {
    // Has to follow the upsert: only then does the row surely exist and carry this owner, which
    // the WHERE clause asks for.
    sql.execute("UPDATE projects SET client_id = ?3 WHERE id = ?1 AND user_id = ?2", u.id, u.owner,
                row_text_field(u.row, "client_id"));
  }
}

// The cloud row carries the length and its parts; the copies the checkpoints
// keep beside them (total, productive and idle seconds) are taken from those,
// so a pulled entry reads in every figure as one tracked here does.
void upsert_time_entry(StatementCache& sql, const CloudUpsert& u) {
  const nlohmann::json& r = u.row;
  // An id that the owner does not hold here is stored as NULL, so a project has to be applied
  // before the time entries that name it if they are to keep the link.
  std::optional<std::string> project = project_exists_for_user(sql, row_text_field(r, "project_id"), u.owner);
  std::string entry_type = row_text_field(r, "entry_type").value_or("work");
  std::optional<std::string> date_local = row_text_field(r, "date_local");
  std::string start_time = require_row_field(r, "start_time");
  // Three parameters are bound once and used twice: ?10 (the duration) also fills `total_seconds`,
  // ?14 `productive_seconds` and ?15 `idle_seconds`. Productive 1200, idle 300 and break 0 give a
  // duration and total of 1500, with 1200 and 300 beside it. Without any length `duration` stays
  // NULL and the total becomes 0. A column added in the middle shifts the numbers, so these reuses
  // must be renumbered with it.
  sql.execute(
      "INSERT INTO time_entries (id, user_id, project_id, entry_type, date_local, start_time, end_time, start_at, "
      "end_at, duration, duration_ms, is_active, last_activity_at, productive_time, idle_time, break_time, "
      "productive_ms, idle_ms, break_ms, context_switches_count, template_id, note, tags, status, created_at, "
      "updated_at, total_seconds, productive_seconds, idle_seconds, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, "
      "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, "
      "COALESCE(?10, 0), ?14, ?15, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, project_id = excluded.project_id, "
      "entry_type = excluded.entry_type, date_local = excluded.date_local, start_time = excluded.start_time, "
      "end_time = excluded.end_time, start_at = excluded.start_at, end_at = excluded.end_at, "
      "duration = excluded.duration, duration_ms = excluded.duration_ms, is_active = excluded.is_active, "
      "last_activity_at = excluded.last_activity_at, productive_time = excluded.productive_time, "
      "idle_time = excluded.idle_time, break_time = excluded.break_time, productive_ms = excluded.productive_ms, "
      "idle_ms = excluded.idle_ms, break_ms = excluded.break_ms, "
      "context_switches_count = excluded.context_switches_count, template_id = excluded.template_id, "
      "note = excluded.note, tags = excluded.tags, status = excluded.status, created_at = excluded.created_at, "
      "updated_at = excluded.updated_at, total_seconds = excluded.total_seconds, "
      "productive_seconds = excluded.productive_seconds, idle_seconds = excluded.idle_seconds, synced = 1",
      u.id, u.owner, project, entry_type, date_local, start_time, row_text_field(r, "end_time"),
      row_int_field(r, "start_at"), row_int_field(r, "end_at"), summed_duration(r), row_int_or_zero(r, "duration_ms"),
      flag(r, "is_active", false), row_text_field(r, "last_activity_at"), row_int_or_zero(r, "productive_time"),
      row_int_or_zero(r, "idle_time"), row_int_or_zero(r, "break_time"), row_int_or_zero(r, "productive_ms"),
      row_int_or_zero(r, "idle_ms"), row_int_or_zero(r, "break_ms"), row_int_or_zero(r, "context_switches_count"),
      row_text_field(r, "template_id"), row_text_field(r, "note"), row_json_text(r, "tags", "[]"),
      row_text_field(r, "status"), created_at(u), u.stamp);
}

// A time entry has one activity row, so the conflict is on `time_entry_id` and a local row under
// another id is taken over, id included. A caller that needs the old id for `forget_rekeyed_id`
// must look it up before this call, because the upsert overwrites it.
void upsert_activity_entry(StatementCache& sql, const CloudUpsert& u, const std::string& time_entry_id) {
  const nlohmann::json& r = u.row;
  // This table keeps `created_at` as an integer of epoch milliseconds, unlike the text that
  // `created_at(u)` gives the other tables. Without the field the time of applying is used, so
  // applying the same row again moves it.
  std::optional<int64_t> created_ms = row_int_field(r, "created_at_ms");
  // SQLite accepts this conflict target only while `time_entry_id` has a unique index. The missing
  // counters and the mouse distance become 0, but the two intensities stay NULL, which keeps "not
  // measured" apart from a measured 0.
  sql.execute(
      "INSERT INTO activity_entries (id, user_id, time_entry_id, left_clicks, right_clicks, middle_clicks, "
      "total_clicks, keystrokes, scroll_count, mouse_distance, avg_intensity, peak_intensity, created_at, "
      "updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 1, 1) "
      "ON CONFLICT(time_entry_id) DO UPDATE SET id = excluded.id, user_id = excluded.user_id, "
      "left_clicks = excluded.left_clicks, right_clicks = excluded.right_clicks, "
      "middle_clicks = excluded.middle_clicks, total_clicks = excluded.total_clicks, "
      "keystrokes = excluded.keystrokes, scroll_count = excluded.scroll_count, "
      "mouse_distance = excluded.mouse_distance, avg_intensity = excluded.avg_intensity, "
      "peak_intensity = excluded.peak_intensity, created_at = excluded.created_at, "
      "updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, time_entry_id, row_int_or_zero(r, "left_clicks"), row_int_or_zero(r, "right_clicks"),
      row_int_or_zero(r, "middle_clicks"), row_int_or_zero(r, "total_clicks"), row_int_or_zero(r, "keystrokes"),
      row_int_or_zero(r, "scroll_count"), row_real_field(r, "mouse_distance").value_or(0.0),
      row_real_field(r, "avg_intensity"), row_real_field(r, "peak_intensity"), created_ms.value_or(now_epoch_ms()),
      u.stamp);
}

// The parent's id comes from the caller and not from the row, so the caller settles which time
// entry this belongs to. The entry itself is matched by id, and a conflict can move it to another
// parent.
void upsert_app_entry(StatementCache& sql, const CloudUpsert& u, const std::string& time_entry_id) {
  const nlohmann::json& r = u.row;
  // Kept as the cloud names it, held here or not yet: the column links no
  // table, and the project reads as missing until it arrives.
  std::optional<std::string> project = row_text_field(r, "project_id");
  std::string app_name = require_row_field(r, "app_name");
  std::optional<std::string> window_title = row_text_field(r, "window_title");
  std::optional<std::string> icon_key = row_text_field(r, "icon_key");
  std::string start_time = require_row_field(r, "start_time");
  // Unlike a time entry, an app entry never stores a NULL duration: with no parts and no
  // `duration` in the row it gets 0.
  sql.execute(
      "INSERT INTO app_entries (id, user_id, time_entry_id, project_id, app_name, window_title, icon_key, "
      "start_time, end_time, duration, productive_time, idle_time, break_time, avg_intensity, peak_intensity, "
      "created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
      "?14, ?15, ?16, ?17, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, time_entry_id = excluded.time_entry_id, "
      "project_id = excluded.project_id, app_name = excluded.app_name, window_title = excluded.window_title, "
      "icon_key = excluded.icon_key, start_time = excluded.start_time, end_time = excluded.end_time, "
      "duration = excluded.duration, productive_time = excluded.productive_time, idle_time = excluded.idle_time, "
      "break_time = excluded.break_time, avg_intensity = excluded.avg_intensity, "
      "peak_intensity = excluded.peak_intensity, created_at = excluded.created_at, "
      "updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, time_entry_id, project, app_name, window_title, icon_key, start_time,
      row_text_field(r, "end_time"), summed_duration(r).value_or(0), row_int_or_zero(r, "productive_time"),
      row_int_or_zero(r, "idle_time"), row_int_or_zero(r, "break_time"), row_real_field(r, "avg_intensity"),
      row_real_field(r, "peak_intensity"), created_at(u), u.stamp);
}

// Table and column names cannot be bound as parameters, so they are formatted into the SQL. They
// must come from the code's own fixed names and never from row data; the values themselves are
// bound.
void upsert_by_app_name(StatementCache& sql, const CloudUpsert& u, std::string_view table,
                        std::string_view value_column, const std::string& app_name) {
  std::string value = require_row_field(u.row, value_column);
  // With `app_icons` and `icon_key` the update reads `icon_key = excluded.icon_key`. The formatted
  // text is also the cache key, so each table gets its own prepared statement. `user_id` and
  // `app_name` need no update, as a conflict means that they already match. The old id is lost
  // here, so it has to be looked up beforehand if its events are to be dropped.
  sql.execute(fmt::format("INSERT INTO {0} (id, user_id, app_name, {1}, created_at, updated_at, synced, sync_version) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, 1) ON CONFLICT(user_id, app_name) DO UPDATE SET "
                          "id = excluded.id, {1} = excluded.{1}, created_at = excluded.created_at, "
                          "updated_at = excluded.updated_at, synced = 1",
                          table, value_column),
              u.id, u.owner, app_name, value, created_at(u), u.stamp);
}

// `name` is read before `template_type`, so a row lacking both is reported for its name.
void upsert_focus_template(StatementCache& sql, const CloudUpsert& u) {
  const nlohmann::json& r = u.row;
  std::string name = require_row_field(r, "name");
  std::string template_type = require_row_field(r, "template_type");
  // The minutes are bound as reals, so a fraction such as 12.5 is passed on whole, and a missing
  // value becomes NULL instead of a default length.
  sql.execute(
      "INSERT INTO focus_templates (id, user_id, name, template_type, work_minutes, break_minutes, description, "
      "short_label, color, is_default, created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
      "?7, ?8, ?9, ?10, ?11, ?12, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, name = excluded.name, "
      "template_type = excluded.template_type, work_minutes = excluded.work_minutes, "
      "break_minutes = excluded.break_minutes, description = excluded.description, "
      "short_label = excluded.short_label, color = excluded.color, is_default = excluded.is_default, "
      "created_at = excluded.created_at, updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, name, template_type, row_real_field(r, "work_minutes"), row_real_field(r, "break_minutes"),
      row_text_field(r, "description"), row_text_field(r, "short_label"), row_text_field(r, "color"),
      flag(r, "is_default", false), created_at(u), u.stamp);
}

// The rule's project stays local: it is never uploaded, so never written here.
void upsert_autostart_rule(StatementCache& sql, const CloudUpsert& u) {
  std::string app_name = require_row_field(u.row, "app_name");
  // Since the project is in neither column list, an update keeps the local one and an insert
  // leaves it at the column's default. A row without `trigger_enabled` turns the trigger on, also
  // for a rule that was switched off here.
  sql.execute(
      "INSERT INTO autostart_rules (id, user_id, app_name, exe_path, trigger_enabled, created_at, updated_at, "
      "synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, 1) "
      "ON CONFLICT(id) DO UPDATE SET user_id = excluded.user_id, app_name = excluded.app_name, "
      "exe_path = excluded.exe_path, trigger_enabled = excluded.trigger_enabled, "
      "created_at = excluded.created_at, updated_at = excluded.updated_at, synced = 1",
      u.id, u.owner, app_name, row_text_field(u.row, "exe_path"), flag(u.row, "trigger_enabled", true), created_at(u),
      u.stamp);
}

}  // namespace vantory::commands::sync
