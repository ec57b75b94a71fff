#pragma once
// The steps that applying a pulled row shares between entity types: the
// newer-wins test, a remote deletion, the clean-up of the outbox events that
// the row's own write queued, and the look-ups of parents and natural keys.
// All run on the batch's connection inside its transaction.
#include <optional>
#include <string>
#include <string_view>

#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

// Whether the local copy of `table`'s row `id` wins against the cloud stamp.
// No stamp, no local row or a NULL local `updated_at` let the cloud win. A
// win is logged as "[SYNC_PULL] Skipping older remote ...".
// `remote_microseconds`: the remote stamp was kept by its store in whole
// microseconds (the cloud's copy of the writer's stamp).
bool remote_row_is_older(StatementCache& sql, std::string_view table, std::string_view id,
                         const std::optional<std::string>& remote_stamp, bool remote_microseconds = false);

// Deletes the owner's row (its trigger writes a tombstone and a delete event),
// then drops the entity's open events and marks its tombstone synced: the
// cloud already knows. Answers whether a row was deleted.
bool apply_remote_delete(StatementCache& sql, std::string_view table, std::string_view owner,
                         std::string_view entity_type, std::string_view id);

// Whether the owner's entity is known to be gone here: this device deleted
// it, or pulled its deletion (with or without holding it).
bool entity_is_gone(StatementCache& sql, std::string_view owner, std::string_view entity_type, std::string_view id);

// Whether this device deleted the owner's row, no row of that id is here now,
// and the deletion is not older than the remote stamp. A pulled copy written
// before the deletion (the echo of an upload, a page read while the user
// deleted it) then loses: it would bring the row back and drop the deletion's
// event. The tombstone is stamped by SQLite's clock in whole seconds, so a
// remote stamp within the deletion's second counts as older. A text that reads
// as no instant is compared byte for byte. Skips are logged as
// "[SYNC_PULL] Skipping older remote ...; deleted here at ...".
bool deleted_here_since(StatementCache& sql, std::string_view table, std::string_view owner,
                        std::string_view entity_type, std::string_view id, std::string_view remote_stamp);

// Removes the entity's "pending", "syncing" and "failed" events; synced ones stay.
void drop_open_outbox_events(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                             std::string_view entity_id);
void mark_tombstone_synced(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                           std::string_view entity_id);
// After a natural-key upsert gave a local row the cloud's id: the old id's
// events and tombstone go the same way as the cloud id's.
void forget_rekeyed_id(StatementCache& sql, std::string_view owner, std::string_view entity_type,
                       const std::optional<std::string>& old_id, std::string_view cloud_id);

// --- look-ups ---------------------------------------------------------------------------
std::optional<std::string> find_activity_entry_id(StatementCache& sql, std::string_view time_entry_id);
std::optional<std::string> find_app_icon_id(StatementCache& sql, std::string_view owner, std::string_view app_name);
std::optional<std::string> find_app_category_id(StatementCache& sql, std::string_view owner, std::string_view app_name);
std::optional<std::string> find_onboarding_response_id(StatementCache& sql, std::string_view owner,
                                                       std::string_view question_key, std::string_view version);
bool time_entry_exists_for_user(StatementCache& sql, std::string_view time_entry_id, std::string_view owner);
// The project id back when the owner has that project locally, else none.
std::optional<std::string> project_exists_for_user(StatementCache& sql, const std::optional<std::string>& project_id,
                                                   std::string_view owner);

}  // namespace vantory::commands::sync
