/*
 * Holds the SQL steps by which a pulled row or deletion is weighed against local data and its
 * traces are cleared afterwards. remote_row_is_older compares stamps with the local row, and
 * deleted_here_since with the tombstone left by a deletion. After a write, the open outbox events
 * of the entity are dropped, and an id that the cloud's id replaced is retired. The lookups by
 * natural key must run before the upsert, because that upsert overwrites the id they return. All
 * statements run through the caller's StatementCache, and no transaction is begun or committed
 * here.
 */
#include "commands/sync/cloud_row_ops.h"

#include <fmt/format.h>

#include "app/log.h"
#include "commands/sync/cloud_row_stamp.h"

namespace vantory::commands::sync {
namespace {

// Reads the first column of the first row only; no row gives an empty optional.
std::optional<std::string> first_text(StatementCache& sql, std::string_view text, auto&&... args) {
  auto stmt = sql.get(text);
  stmt->bind_all(args...);
  if (!stmt->step()) return std::nullopt;
  return stmt->get_opt_text(0);
}

bool exists(StatementCache& sql, std::string_view text, auto&&... args) {
  auto stmt = sql.get(text);
  stmt->bind_all(args...);
  // SELECT EXISTS yields a row either way, holding 0 or 1, so the value has to be read as well as
  // the step.
  return stmt->step() && stmt->get_int64(0) != 0;
}

}  // namespace

bool remote_row_is_older(StatementCache& sql, std::string_view table, std::string_view id,
                         const std::optional<std::string>& remote_stamp, bool remote_microseconds) {
  // Without a remote stamp there is nothing to compare, and the remote row goes ahead.
  if (!remote_stamp) return false;
  // A table name cannot be bound as a parameter, so it becomes part of the SQL text; it must come
  // from the entity list, as in apply_deletable_row, not from row data.
  auto stmt = sql.get(fmt::format("SELECT updated_at, synced FROM {} WHERE id = ?1", table));
  stmt->bind(1, id);
  // A row not held here, or held without a stamp, cannot win.
  if (!stmt->step() || stmt->is_null(0)) return false;
  std::string local = stmt->get_text(0);
  bool local_wins = remote_microseconds ? local_stamp_wins_over_microseconds(local, *remote_stamp)
                                        : local_stamp_wins(local, *remote_stamp);
  if (!local_wins) return false;
  // Only words the log line: an unsynced local row gets no preference over a newer remote stamp.
  bool synced = !stmt->is_null(1) && stmt->get_int64(1) != 0;
  log::info("[SYNC_PULL] Skipping older remote {}:{}; local {} row is newer ({} > {})", table, id,
            synced ? "synced" : "unsynced", local, *remote_stamp);
  return true;
}

bool apply_remote_delete(StatementCache& sql, std::string_view table, std::string_view owner,
                         std::string_view entity_type, std::string_view id) {
  int64_t removed = sql.execute(fmt::format("DELETE FROM {} WHERE id = ?1 AND user_id = ?2", table), id, owner);
  // Comes after the DELETE, so that events queued by the deletion itself are caught too.
  drop_open_outbox_events(sql, owner, entity_type, id);
  // Only these two types are parents that other rows wait for, through entity_is_gone.
  if (removed == 0 && (entity_type == "project" || entity_type == "time_entry")) {
    // A parent never held here: a synced tombstone still records that it is
    // gone, so the rows that name it stop waiting for it.
    sql.execute(
        "INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced) "
        "SELECT lower(hex(randomblob(16))), ?2, ?3, ?1, ci.device_id, datetime('now'), 1 "
        "FROM canonical_identity ci WHERE ci.profile_id = ?1 "
        "ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING",
        owner, entity_type, id);
  }
  // Still needed after the insert: a tombstone that was already there is left untouched by DO
  // NOTHING and may be unsynced.
  mark_tombstone_synced(sql, owner, entity_type, id);
  // False when no local row was removed, even if a tombstone was just written.
  return removed > 0;
}

// Looks at the tombstone alone, whether or not a row with that id exists again, so callers first
// check that the parent is not held here.
bool entity_is_gone(StatementCache& sql, std::string_view owner, std::string_view entity_type, std::string_view id) {
  return exists(sql,
                "SELECT EXISTS(SELECT 1 FROM sync_tombstones WHERE local_profile_id = ?1 AND entity_type = ?2 "
                "AND entity_id = ?3)",
                owner, entity_type, id);
}

bool deleted_here_since(StatementCache& sql, std::string_view table, std::string_view owner,
                        std::string_view entity_type, std::string_view id, std::string_view remote_stamp) {
  // The tombstone counts only while the table has no row with this id; once the entity is back,
  // remote_row_is_older decides alone.
  std::optional<std::string> tombstone =
      first_text(sql,
                 fmt::format("SELECT deleted_at FROM sync_tombstones WHERE local_profile_id = ?1 AND entity_type = ?2 "
                             "AND entity_id = ?3 AND NOT EXISTS(SELECT 1 FROM {} WHERE id = ?3)",
                             table),
                 owner, entity_type, id);
  if (!tombstone) return false;
  const std::string& deleted_at = *tombstone;
  auto deleted = parse_stamp_instant(deleted_at);
  auto remote = parse_stamp_instant(remote_stamp);
  // Only the seconds are compared and a tie goes to the deletion, so a remote edit in the same
  // second as the deletion does not bring the row back. If either stamp cannot be parsed, the raw
  // texts are compared byte by byte, again with ties to the deletion.
  bool deletion_wins = deleted && remote ? remote->seconds <= deleted->seconds : deleted_at >= remote_stamp;
  if (deletion_wins)
    log::info("[SYNC_PULL] Skipping older remote {}:{}; deleted here at {} ({})", table, id, deleted_at, remote_stamp);
  return deletion_wins;
}

void drop_open_outbox_events(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                             std::string_view entity_id) {
  // Events in any other status stay in the table.
  sql.execute(
      "DELETE FROM sync_outbox WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3 "
      "AND status IN ('pending', 'syncing', 'failed')",
      owner, entity_type, entity_id);
}

void mark_tombstone_synced(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                           std::string_view entity_id) {
  // Updates only; without a tombstone for this entity nothing happens.
  sql.execute(
      "UPDATE sync_tombstones SET synced = 1 WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3",
      owner, entity_type, entity_id);
}

void forget_rekeyed_id(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                       const std::optional<std::string>& old_id, std::string_view cloud_id) {
  // Nothing to retire when no local row had the key or when it already carried the cloud's id. If
  // local "a1" became cloud "c9", the events and tombstone of "a1" are settled below, so that its
  // disappearance is not sent as a deletion.
  if (!old_id || *old_id == cloud_id) return;
  drop_open_outbox_events(sql, owner, entity_type, *old_id);
  mark_tombstone_synced(sql, owner, entity_type, *old_id);
}

// Has no owner filter; apply_deletable_row has already checked that the time entry belongs to the
// user.
std::optional<std::string> find_activity_entry_id(StatementCache& sql, std::string_view time_entry_id) {
  return first_text(sql, "SELECT id FROM activity_entries WHERE time_entry_id = ?1", time_entry_id);
}

std::optional<std::string> find_app_icon_id(StatementCache& sql, std::string_view owner, std::string_view app_name) {
  // The name must match as stored, so callers pass the same text to this lookup and to the upsert.
  return first_text(sql, "SELECT id FROM app_icons WHERE user_id = ?1 AND app_name = ?2", owner, app_name);
}

std::optional<std::string> find_app_category_id(StatementCache& sql, std::string_view owner,
                                                std::string_view app_name) {
  return first_text(sql, "SELECT id FROM app_category_map WHERE user_id = ?1 AND app_name = ?2", owner, app_name);
}

std::optional<std::string> find_onboarding_response_id(StatementCache& sql, std::string_view owner,
                                                       std::string_view question_key, std::string_view version) {
  return first_text(sql,
                    "SELECT id FROM onboarding_responses_local WHERE user_id = ?1 AND question_key = ?2 AND "
                    "onboarding_version = ?3",
                    owner, question_key, version);
}

bool time_entry_exists_for_user(StatementCache& sql, std::string_view time_entry_id, std::string_view owner) {
  // An entry held for another user counts as absent.
  return exists(sql, "SELECT EXISTS(SELECT 1 FROM time_entries WHERE id = ?1 AND user_id = ?2)", time_entry_id, owner);
}

// Returns the id itself instead of a flag, so the result can serve as a test or as an optional
// link. No id given and a project not held for this owner look the same to the caller.
std::optional<std::string> project_exists_for_user(StatementCache& sql, const std::optional<std::string>& project_id,
                                                   std::string_view owner) {
  if (!project_id) return std::nullopt;
  if (!exists(sql, "SELECT EXISTS(SELECT 1 FROM projects WHERE id = ?1 AND user_id = ?2)", *project_id, owner)) {
    return std::nullopt;
  }
  return project_id;
}

}  // namespace vantory::commands::sync
