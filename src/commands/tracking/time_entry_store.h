#pragma once
// The `time_entries` rows and their `activity_entries` totals, as the
// time-entry commands read and write them. All of it runs on the caller's
// locked connection; the caller owns the transaction.
//
// The way to the store: one store module per table family, beside the
// commands that use it (projects/project_store, users/user_profile_store, this
// one); a command body only reads its arguments and calls it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "commands/tracking/tracking_math.h"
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

// --- what an earlier run or start left running -------------------------------------
// Each takes one user's rows, or every user's without one.

// Finalises the zombies (an end time set, still marked running); returns their count.
int64_t finalize_zombie_entries(db::Connection& conn, const std::optional<std::string>& user_id);

// Closes the open entries (no end time) to their last checkpoint; an entry whose
// start cannot be read stays open and is not counted. Returns how many were closed.
int64_t close_open_entries(db::Connection& conn, const std::optional<std::string>& user_id);

// --- checkpoints of a running entry ------------------------------------------------

// What a checkpoint reads of the entry before it writes.
struct CheckpointedEntry {
  std::string user_id;
  std::string start_time;
  std::optional<int64_t> start_at;
  tracking::StoredTimes times;
  std::optional<std::string> end_time;
  bool active = false;
};
// "Query returned no rows" when there is no such entry.
CheckpointedEntry read_checkpointed_entry(db::Connection& conn, const std::string& id);

// A finished entry still flagged running: finalised at its end time.
void finalize_zombie_flags(db::Connection& conn, const std::string& id, const std::string& end_time);

// The columns a checkpoint sets; a null keeps the stored value where the column allows it.
struct CheckpointWrite {
  std::string id;
  tracking::CheckpointTimes times;
  std::optional<std::string> end_time;
  std::optional<std::string> last_activity_at;
  bool active = false;
  std::string now;
  std::optional<int64_t> context_switches;
  std::optional<int64_t> start_ms;
  std::optional<int64_t> end_ms;
};
void write_checkpoint(db::Connection& conn, const CheckpointWrite& w);

// The input counts of one interval, each taken at 0 or more.
struct ActivityInterval {
  int64_t left = 0, right = 0, middle = 0, total = 0, keys = 0, scrolls = 0;
  double distance = 0.0;
  double intensity = 0.0;
};
// Counts grow by the interval; the average moves a tenth towards it; the peak keeps the highest.
void add_activity_interval(db::Connection& conn, const std::string& entry_id, const std::string& user_id,
                           const ActivityInterval& in, const std::string& now);

}  // namespace vantory::commands
