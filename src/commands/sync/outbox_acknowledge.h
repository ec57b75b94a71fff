#pragma once
// Answers of an upload: events that reached the cloud, and events that failed.
#include <string>
#include <vector>

#include "store/db.h"

namespace vantory::commands::sync {

// In one transaction, per id in order: the event becomes synced; a delete's
// tombstone is marked synced; an upsert's source row is marked synced only
// when no other open event of the entity is left (a newer edit still waits).
// Ids of no event of the owner are skipped.
void mark_events_synced(db::Connection& conn, const std::string& owner, const std::vector<std::string>& ids,
                        const std::string& now);

// Per id, one statement each: status failed, attempts + `increment`, the
// attempt time and the error text. A failure stops there; earlier ids stay marked.
void mark_events_failed(db::Connection& conn, const std::string& owner, const std::vector<std::string>& ids,
                        const std::string& error, int64_t increment, const std::string& now);

// An upload error as stored: its first 512 characters.
std::string stored_error_text(const std::string& error);

}  // namespace vantory::commands::sync
