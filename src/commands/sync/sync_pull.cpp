#include "commands/sync/sync_pull.h"

#include <fmt/format.h>

#include <set>

#include "commands/projects/project_rollups.h"
#include "commands/store_call.h"
#include "commands/sync/cloud_fields.h"
#include "commands/sync/cloud_row.h"
#include "commands/sync/cloud_row_statements.h"
#include "commands/sync/pull_waits.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands::sync {
namespace {

using nlohmann::json;

using Cursor = PullCursor;

// Each row moves the time and the id independently, applied or skipped.
void move_to(Cursor& cursor, const json& row) {
  if (auto stamp = row_cursor_timestamp(row)) cursor.time = std::move(stamp);
  if (auto row_id = row_text_field(row, "id")) {
    cursor.id = std::move(row_id);
  } else if (auto auth_id = row_text_field(row, "auth_user_id")) {
    cursor.id = std::move(auth_id);
  }
}

json optional_text(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

Cursor stored_cursor(StatementCache& sql, const std::string& entity_type) {
  auto stmt = sql.get("SELECT last_pulled_at, last_pulled_id FROM sync_state WHERE entity_type = ?1");
  stmt->bind(1, entity_type);
  if (!stmt->step()) return {};
  return {stmt->get_opt_text(0), stmt->get_opt_text(1)};
}

void store_cursor(StatementCache& sql, const std::string& entity_type, const Cursor& cursor) {
  if (!cursor.time) return;
  sql.execute(
      "INSERT INTO sync_state (entity_type, last_pulled_at, last_pulled_id, updated_at) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(entity_type) DO UPDATE SET last_pulled_at = excluded.last_pulled_at, "
      "last_pulled_id = excluded.last_pulled_id, updated_at = excluded.updated_at",
      entity_type, *cursor.time, cursor.id, store::now_rfc3339());
}

std::optional<std::string> present_project_of_entry(StatementCache& sql, const std::string& id,
                                                    const std::string& user) {
  auto stmt = sql.get("SELECT project_id FROM time_entries WHERE id = ?1 AND user_id = ?2");
  stmt->bind_all(id, user);
  if (!stmt->step()) return std::nullopt;
  return stmt->get_opt_text(0);
}

bool profile_says_completed(StatementCache& sql, const std::string& user) {
  auto stmt = sql.get("SELECT onboarding_completed FROM user_profile WHERE id = ?1");
  stmt->bind(1, user);
  return stmt->step() && stmt->column_type(0) == SQLITE_INTEGER && stmt->get_int64(0) == 1;
}

// Pulled answers of a profile that the cloud says finished onboarding: the
// local progress and profile say so too. Nothing without local answers.
void complete_onboarding_from_cloud(StatementCache& sql, const std::string& user) {
  int64_t answers = 0;
  {
    auto stmt = sql.get("SELECT COUNT(*) FROM onboarding_responses_local WHERE user_id = ?1");
    stmt->bind(1, user);
    if (stmt->step()) answers = stmt->get_int64(0);
  }
  if (answers == 0) return;
  sql.execute(
      "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
      "VALUES (?1, ?2, 'tracking', 1, ?3, ?3) ON CONFLICT(user_id) DO UPDATE SET current_screen = 'tracking', "
      "completed = 1, updated_at = excluded.updated_at",
      store::new_uuid_v4(), user, store::now_rfc3339());
  // The profile's updated_at stays: this is the cloud's state, not an edit to upload.
  sql.execute(
      "UPDATE user_profile SET onboarding_completed = 1, onboarding_step = 'tracking', synced = 1 WHERE id = ?1", user);
}

}  // namespace

// One batch in one transaction; any failure rolls all of it back.
//
// A deferred row (a pulled open time entry that meets another open entry
// here, or a row whose parent is not here yet) is not stored: the rows after
// it are still applied, and the stored cursor stays just before the deferred
// row (the stored cursor, moved by the rows ahead of it), so the next pull
// reads it again until it can be stored. Nothing is lost and later pulls
// never stall on it: a row waits for its parent only a bounded number of
// pulls (pull_waits.h).
json apply_cloud_batch(db::Connection& conn, const std::string& user, const std::string& type, const json& rows,
                       PullCursor request_cursor) {
  StatementCache sql(conn);
  db::Transaction tx(conn);
  ensure_pull_waits(sql);
  bool is_time_entry = type == "time_entry";
  bool is_project = type == "project";

  bool cloud_completed_onboarding = false;
  if (type == "profile") {
    for (const json& row : rows) {
      if (row.is_object() && row_bool_field(row, "onboarding_completed", false)) cloud_completed_onboarding = true;
    }
  }

  uint64_t applied = 0;
  uint64_t skipped = 0;
  uint64_t deleted = 0;
  std::set<std::string> projects;
  Cursor running = std::move(request_cursor);  // stands when no row supplies one
  // The stored cursor is followed row by row, to know where it stood before
  // a deferred row.
  Cursor position = stored_cursor(sql, type);
  std::optional<Cursor> held;

  for (const json& row : rows) {
    if (!row.is_object()) refuse("cloud sync row must be a JSON object");
    bool is_deleted = row_bool_field(row, "deleted", false);
    std::optional<std::string> previous_project;
    if (is_time_entry) {
      if (auto id = row_text_field(row, "id")) previous_project = present_project_of_entry(sql, *id, user);
    }

    RowOutcome outcome = apply_cloud_row(sql, user, type, row);
    if (outcome == RowOutcome::Applied) {
      ++applied;
      if (is_deleted) ++deleted;
      if (is_time_entry) {
        if (previous_project) projects.insert(*previous_project);
        if (auto project = row_text_field(row, "project_id")) projects.insert(*project);
      }
      if (is_project && !is_deleted) {
        if (auto id = row_text_field(row, "id")) projects.insert(*id);
      }
    } else {
      ++skipped;
      if (outcome == RowOutcome::Deferred && !held) held = position;
    }
    move_to(running, row);
    move_to(position, row);
  }

  if (!projects.empty()) projects::recalculate_project_rollups(conn, projects);

  bool completes = cloud_completed_onboarding ||
                   (type == "onboarding_response" && !rows.empty() && profile_says_completed(sql, user));
  if (completes) complete_onboarding_from_cloud(sql, user);

  const Cursor& reached = held ? *held : running;
  store_cursor(sql, type, reached);
  tx.commit();
  return {{"entity_type", type},
          {"applied_count", applied},
          {"skipped_count", skipped},
          {"deleted_count", deleted},
          {"cursor_updated_at", optional_text(reached.time)},
          {"cursor_id", optional_text(reached.id)}};
}

namespace {

json apply_cloud_sync_batch(ipc::Call& call) {
  PullOwner owner = verify_pull_owner(call.args.text("authUserId"));
  const std::string& type = call.args.text("entityType");
  const json& rows = call.args.json("rows");
  PullCursor cursor{call.args.opt_text("cursorUpdatedAt"), call.args.opt_text("cursorId")};
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return apply_cloud_batch(conn, owner.user_id, type, rows, std::move(cursor)); });
}

json get_cloud_pull_state_local(ipc::Call& call) {
  const std::string& auth_user_id = call.args.text("authUserId");
  PullOwner owner = verify_pull_owner(auth_user_id);
  json cursors = with_profile_bare_errors([](db::Connection& conn) {
    json out = json::array();
    auto stmt =
        conn.prepare("SELECT entity_type, last_pulled_at, last_pulled_id FROM sync_state ORDER BY entity_type ASC");
    while (stmt.step()) {
      out.push_back({{"entity_type", stmt.get_text(0)},
                     {"last_pulled_at", optional_text(stmt.get_opt_text(1))},
                     {"last_pulled_id", optional_text(stmt.get_opt_text(2))}});
    }
    return out;
  });
  return {{"productUserId", owner.user_id},
          {"auth_user_id", auth_user_id},
          {"generated_at", store::now_rfc3339()},
          {"cursors", std::move(cursors)}};
}

}  // namespace

PullOwner verify_pull_owner(const std::string& auth_user_id) {
  store::ActiveIdentity identity = store::resolve_active_identity();
  if (!identity.auth_user_id) throw ipc::ErrorText{"local profile is not linked to a Supabase account"};
  const std::string& linked = *identity.auth_user_id;
  if (linked != auth_user_id) {
    throw ipc::ErrorText{
        fmt::format("active local auth user does not match pull request: expected {}, got {}", linked, auth_user_id)};
  }
  std::string user(store::trim_white_space(linked));
  if (user.empty()) user = identity.profile_id;
  if (user != auth_user_id) {
    throw ipc::ErrorText{
        fmt::format("active product user does not match Supabase account: expected {}, got {}", auth_user_id, user)};
  }
  return {std::move(identity), std::move(user)};
}

void attach_sync_pull(ipc::BodyTable& table) {
  table.attach("get_cloud_pull_state_local", get_cloud_pull_state_local);
  table.attach("apply_cloud_sync_batch", apply_cloud_sync_batch);
}

}  // namespace vantory::commands::sync
