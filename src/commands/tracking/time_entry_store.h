#pragma once
// The `time_entries` rows and their `activity_entries` totals, as the
// time-entry commands read and write them. All of it runs on the caller's
// locked connection; the caller owns the transaction.
//
// The way to the store: one store module per table family, beside the
// commands that use it (projects/project_store, this one); a command body only
// reads its arguments and calls it. The users' family is src/repositories/.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "store/db.h"

namespace vantory::commands {

// The user's entries of today's local day, the latest start first.
nlohmann::json today_time_entries(db::Connection& conn, const std::string& owner);
// The user's latest entry without an end, or null.
nlohmann::json active_time_entry(db::Connection& conn, const std::string& owner);
// The user's entries whose local day lies between the two dates (inclusive), the latest start first.
nlohmann::json time_entries_between(db::Connection& conn, const std::string& owner, const std::string& start_date,
                                    const std::string& end_date);
// The entry of that id; "Query returned no rows" when there is none.
nlohmann::json time_entry_by_id(db::Connection& conn, const std::string& id);

// A running entry as a start writes it.
struct RunningEntry {
  std::string id;
  std::string owner;
  std::optional<std::string> project_id;
  std::string entry_type;
  std::string date_local;
  std::string start_time;
  std::string now;  // created_at, updated_at and the first heartbeat
  int64_t now_ms = 0;
  std::optional<std::string> template_id;
};

// The new entry, status 'RUNNING' with zero totals, and its empty activity totals row.
void insert_running_entry(db::Connection& conn, const RunningEntry& entry);

// Columns set by a plain edit, each with its value, in the order they are set.
using EntryField = std::pair<const char*, std::variant<std::string, int64_t>>;
void update_time_entry_fields(db::Connection& conn, const std::string& id, const std::vector<EntryField>& fields);

// The entry's activity totals as compact JSON text (keys in byte order), or null.
nlohmann::json activity_entry_text(db::Connection& conn, const std::string& time_entry_id);

}  // namespace vantory::commands
