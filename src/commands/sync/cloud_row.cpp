#include "commands/sync/cloud_row.h"

#include <fmt/format.h>

#include "app/app_error.h"
#include "app/log.h"
#include "commands/sync/cloud_fields.h"
#include "commands/sync/cloud_row_ops.h"
#include "commands/sync/cloud_row_upserts.h"
#include "commands/sync/profile_merge.h"
#include "commands/sync/pull_waits.h"
#include "commands/sync/sync_entities.h"
#include "store/time_text.h"

namespace vantory::commands::sync {
namespace {

using nlohmann::json;

// A pulled deletion never removes the entry that is running on this device.
bool is_running_here(StatementCache& sql, const std::string& id, const std::string& owner) {
  auto stmt = sql.get("SELECT is_active FROM time_entries WHERE id = ?1 AND user_id = ?2");
  stmt->bind_all(id, owner);
  return stmt->step() && !stmt->is_null(0) && stmt->get_int64(0) == 1;
}

// The local entry that is open under another id, if any. Only one entry per
// user may be open; storing a pulled open entry beside it would fail the
// batch, and with it every later pull, since the cursor could not pass it.
std::optional<std::string> other_open_entry(StatementCache& sql, const std::string& id, const std::string& owner) {
  auto stmt = sql.get("SELECT id FROM time_entries WHERE user_id = ?1 AND end_time IS NULL AND id <> ?2 LIMIT 1");
  stmt->bind_all(owner, id);
  if (!stmt->step()) return std::nullopt;
  return stmt->get_text(0);
}

// The stamp a cloud row's own writer gave it. The cloud keeps it in
// "client_updated_at" (to the microsecond) and stamps "updated_at" with its
// own clock when it stores the row (the pull's cursor follows that); the
// newer test compares the writer's stamp with this device's edits, made on
// the same kind of clock. Rows without it (a cloud that keeps no separate
// stamp) give "updated_at".
struct WriterStamp {
  std::optional<std::string> text;
  bool microseconds = false;
};

WriterStamp writer_stamp(const json& row, std::optional<std::string> fallback) {
  if (auto stamp = row_text_field(row, "client_updated_at")) return {std::move(stamp), true};
  return {std::move(fallback), false};
}

// The upsert of one deletable type, after the newer test passed. The
// natural-key types first look up the local row of their key, whose id the
// upsert replaces with the cloud's.
RowOutcome upsert_deletable(StatementCache& sql, std::string_view type, const CloudUpsert& u,
                            const std::string& time_entry_id) {
  std::optional<std::string> rekeyed;
  if (type == "client") {
    upsert_client(sql, u);
  } else if (type == "project") {
    upsert_project(sql, u);
  } else if (type == "time_entry") {
    // The entry keeps its project: one named before it is here waits for it
    // (the store's project link must name a held project), for a bounded
    // number of pulls. A project that is gone here, or that has not come in
    // those pulls, leaves the entry without one, as a local deletion does;
    // should it come after all, the entry takes it then.
    bool settled = false;
    if (auto project = row_text_field(u.row, "project_id")) {
      if (!project_exists_for_user(sql, project, u.owner) && !entity_is_gone(sql, u.owner, "project", *project)) {
        const int pulls = note_pull_wait(sql, u.owner, type, u.id, "project", *project, u.row);
        if (pulls < kPullsBeforeSettling) {
          log::info("[SYNC_PULL] Deferring remote time_entries:{}; its project {} is not here yet", u.id, *project);
          return RowOutcome::Deferred;
        }
        log::info("[SYNC_PULL] Storing remote time_entries:{} without its project {}: not here after {} pulls", u.id,
                  *project, pulls);
        settled = true;
      }
    }
    if (!row_text_field(u.row, "end_time")) {
      if (auto open = other_open_entry(sql, u.id, u.owner)) {
        log::info("[SYNC_PULL] Deferring open remote time_entries:{}; local entry {} is open", u.id, *open);
        return RowOutcome::Deferred;
      }
    }
    upsert_time_entry(sql, u);
    if (settled) {
      settle_pull_wait(sql, u.owner, type, u.id);
    } else {
      end_pull_wait(sql, u.owner, type, u.id);
    }
  } else if (type == "activity_entry") {
    rekeyed = find_activity_entry_id(sql, time_entry_id);
    upsert_activity_entry(sql, u, time_entry_id);
  } else if (type == "app_entry") {
    upsert_app_entry(sql, u, time_entry_id);
  } else if (type == "app_icon") {
    std::string app_name = require_row_field(u.row, "app_name");
    rekeyed = find_app_icon_id(sql, u.owner, app_name);
    upsert_by_app_name(sql, u, "app_icons", "icon_key", app_name);
  } else if (type == "app_category") {
    std::string app_name = require_row_field(u.row, "app_name");
    rekeyed = find_app_category_id(sql, u.owner, app_name);
    upsert_by_app_name(sql, u, "app_category_map", "category", app_name);
  } else if (type == "focus_template") {
    upsert_focus_template(sql, u);
  } else {
    upsert_autostart_rule(sql, u);
  }
  if (type == "activity_entry" || type == "app_entry") end_pull_wait(sql, u.owner, type, u.id);
  drop_open_outbox_events(sql, u.owner, type, u.id);
  forget_rekeyed_id(sql, u.owner, type, rekeyed, u.id);
  // A parent that rows settled without: they are applied again, now with it.
  if (type == "project" || type == "time_entry") {
    for (const auto& [waiter_type, waiter] : take_settled_waiters(sql, u.owner, type, u.id)) {
      log::info("[SYNC_PULL] Applying remote {} {} again: its {} {} is here now", waiter_type,
                row_text_field(waiter, "id").value_or(""), type, u.id);
      apply_cloud_row(sql, u.owner, waiter_type, waiter);
    }
  }
  return RowOutcome::Applied;
}

// The nine deletable types: owner, id, then a deletion or an upsert. Fields
// beyond the owner, id, deleted flag and parent are read only once the row
// has won the newer test, so a losing row is skipped even when incomplete.
RowOutcome apply_deletable_row(StatementCache& sql, const std::string& owner, const SyncEntity& entity,
                               const json& row) {
  std::string_view type = entity.type;
  std::string_view table = entity.table;
  require_row_owner(row, "user_id", owner);
  std::string id = require_row_field(row, "id");

  if (row_bool_field(row, "deleted", false)) {
    if (type == "time_entry" && is_running_here(sql, id, owner)) return RowOutcome::Skipped;
    if (type == "time_entry" || type == "activity_entry" || type == "app_entry") end_pull_wait(sql, owner, type, id);
    WriterStamp remote = writer_stamp(row, row_cursor_timestamp(row));
    if (remote_row_is_older(sql, table, id, remote.text, remote.microseconds)) return RowOutcome::Skipped;
    return apply_remote_delete(sql, table, owner, type, id) ? RowOutcome::Applied : RowOutcome::Skipped;
  }

  // Activity and app entries wait until their time entry is here, for a
  // bounded number of pulls; one whose entry is gone here goes with it, and
  // one whose entry has not come in those pulls is passed over until it does.
  std::string time_entry_id;
  if (type == "activity_entry" || type == "app_entry") {
    time_entry_id = require_row_field(row, "time_entry_id");
    if (!time_entry_exists_for_user(sql, time_entry_id, owner)) {
      if (entity_is_gone(sql, owner, "time_entry", time_entry_id)) {
        end_pull_wait(sql, owner, type, id);
        return RowOutcome::Skipped;
      }
      const int pulls = note_pull_wait(sql, owner, type, id, "time_entry", time_entry_id, row);
      if (pulls < kPullsBeforeSettling) {
        log::info("[SYNC_PULL] Deferring remote {}:{}; its time entry {} is not here yet", table, id, time_entry_id);
        return RowOutcome::Deferred;
      }
      log::info("[SYNC_PULL] Passing over remote {}:{}: its time entry {} is not here after {} pulls", table, id,
                time_entry_id, pulls);
      settle_pull_wait(sql, owner, type, id);
      return RowOutcome::Skipped;
    }
  }

  WriterStamp written = writer_stamp(row, row_text_field(row, "updated_at"));
  std::string stamp = written.text.value_or(store::now_rfc3339());
  if (remote_row_is_older(sql, table, id, stamp, written.microseconds)) return RowOutcome::Skipped;
  if (deleted_here_since(sql, table, owner, type, id, stamp)) return RowOutcome::Skipped;
  return upsert_deletable(sql, type, CloudUpsert{owner, id, row, stamp}, time_entry_id);
}

// No deletion and no newer test: a consent is kept once per policy version.
RowOutcome apply_privacy_consent_row(StatementCache& sql, const std::string& owner, const json& row) {
  require_row_owner(row, "user_id", owner);
  std::string id = require_row_field(row, "id");
  std::string version = require_row_field(row, "policy_version");
  std::string accepted_at = require_row_field(row, "accepted_at");
  std::string digest = require_row_field(row, "consent_text_hash");
  sql.execute(
      "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash, synced) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 1) ON CONFLICT(user_id, policy_version) DO UPDATE SET id = excluded.id, "
      "accepted_at = excluded.accepted_at, consent_text_hash = excluded.consent_text_hash, synced = 1",
      id, owner, version, accepted_at, digest);
  drop_open_outbox_events(sql, owner, "privacy_consent", id);
  return RowOutcome::Applied;
}

// No deletion and no newer test; matched on (user, question, version), the
// local answer of that key taking the cloud's id.
RowOutcome apply_onboarding_response_row(StatementCache& sql, const std::string& owner, const json& row) {
  require_row_owner(row, "user_id", owner);
  std::string id = require_row_field(row, "id");
  std::string question = require_row_field(row, "question_key");
  std::string version = row_text_field(row, "onboarding_version").value_or("v1");
  std::string answered_at = row_text_field(row, "answered_at").value_or(store::now_rfc3339());
  std::string answer = row_json_text(row, "response_value", "{}");
  std::optional<std::string> local_id = find_onboarding_response_id(sql, owner, question, version);
  sql.execute(
      "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, onboarding_version, "
      "answered_at, synced) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1) "
      "ON CONFLICT(user_id, question_key, onboarding_version) DO UPDATE SET id = excluded.id, "
      "response_value = excluded.response_value, answered_at = excluded.answered_at, synced = 1",
      id, owner, question, answer, version, answered_at);
  drop_open_outbox_events(sql, owner, "onboarding_response", id);
  forget_rekeyed_id(sql, owner, "onboarding_response", local_id, id);
  return RowOutcome::Applied;
}

}  // namespace

RowOutcome apply_cloud_row(StatementCache& sql, const std::string& owner, std::string_view entity_type,
                           const json& row) {
  const SyncEntity* entity = find_sync_entity(entity_type);
  if (!entity) throw AppError::validation(fmt::format("unsupported cloud sync entity type: {}", entity_type));
  if (entity_type == "profile") return apply_profile_row(sql, owner, row) ? RowOutcome::Applied : RowOutcome::Skipped;
  if (entity_type == "privacy_consent") return apply_privacy_consent_row(sql, owner, row);
  if (entity_type == "onboarding_response") return apply_onboarding_response_row(sql, owner, row);
  return apply_deletable_row(sql, owner, *entity, row);
}

}  // namespace vantory::commands::sync
