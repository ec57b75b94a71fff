/*
 * Edits `sync_outbox` around a local deletion: queued upserts are removed, and the delete event is
 * restamped once it exists, so the second call belongs after the DELETE.
 */
#include "commands/projects/outbox_cleanup.h"

#include "store/time_text.h"

namespace vantory::commands {

void drop_queued_upserts(db::Connection& conn, std::string_view owner, std::string_view entity_type,
                         std::string_view entity_id) {
  conn.execute(
      "DELETE FROM sync_outbox WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3 AND operation = "
      "'upsert' AND status IN ('pending', 'failed')",
      owner, entity_type, entity_id);
}

void redate_pending_delete_event(db::Connection& conn, std::string_view owner, std::string_view entity_type,
                                 std::string_view entity_id) {
  // Matches only 'pending', so a delete event in another status keeps its time.
  conn.execute(
      "UPDATE sync_outbox SET created_at = ?4 WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3 "
      "AND operation = 'delete' AND status = 'pending'",
      owner, entity_type, entity_id, store::now_rfc3339());
}

}  // namespace vantory::commands
