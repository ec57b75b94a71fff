#pragma once
// What a local deletion does to the sync outbox besides the delete trigger.
#include <string_view>

#include "store/db.h"

namespace vantory::commands {

// Drops the entity's uploads that are queued or failed; one being sent stays.
void drop_queued_upserts(db::Connection& conn, std::string_view owner, std::string_view entity_type,
                         std::string_view entity_id);

// The delete trigger stamps its event with SQL clock text ("YYYY-MM-DD
// HH:MM:SS"), which sorts before every RFC 3339 time of the same day, so the
// delete would be claimed before an upload queued earlier that day. The
// event gets the current RFC 3339 time like the upload events.
void redate_pending_delete_event(db::Connection& conn, std::string_view owner, std::string_view entity_type,
                                 std::string_view entity_id);

}  // namespace vantory::commands
