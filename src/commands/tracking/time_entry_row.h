#pragma once
// The `TimeEntry` record: the 24 columns every time-entry reader selects, in
// the record's order, and their column rules.
#include <nlohmann/json.hpp>

#include <string_view>

#include "store/db.h"

namespace vantory::commands {

// "id, user_id, ..., context_switches_count", to follow SELECT.
extern const std::string_view kTimeEntryColumns;

// One row selected with kTimeEntryColumns. Strict columns (ids, types, times,
// the first totals) fail the read; lenient ones (date_local, status,
// last_heartbeat_at, template_id and the copies of the totals) fall back.
nlohmann::json map_time_entry_row(const db::Statement& stmt);

// Runs a prepared, bound statement over kTimeEntryColumns to the end.
nlohmann::json read_time_entries(db::Statement& stmt);

}  // namespace vantory::commands
