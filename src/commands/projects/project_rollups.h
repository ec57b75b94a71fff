#pragma once
// The all-time totals of each project (`project_entries`), kept current in
// two ways: the checkpoint adds what an entry gained or lost since its last
// checkpoint (the entry's four rollup columns say how much of it is already
// counted), and the full recalculation sums a project's entries again and
// reprices them at the current rate.
//
// Everything here runs on the caller's locked connection, inside the caller's
// transaction; nothing opens a transaction, locks or checks the user.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::projects {

// --- pricing (pure) -----------------------------------------------------------
struct Totals {
  int64_t duration = 0;
  int64_t productive = 0;
  int64_t idle = 0;
  int64_t brk = 0;
};

struct Pricing {
  std::optional<double> revenue;
  std::optional<double> effective_hourly;
};

// Each total moved by its delta, never below 0 (saturating).
Totals add_deltas(const Totals& stored, const Totals& delta);

// The checkpoint's form: hourly revenue is a running sum, each added duration
// priced at the rate of its moment (the delta unclamped). Methods compare
// exactly: "Hourly" bills nothing.
Pricing price_increment(std::string_view method, std::optional<double> rate, std::optional<double> stored_revenue,
                        int64_t duration_delta, int64_t new_duration);
// The full form: all hours at the current rate. A NULL method bills nothing.
Pricing price_total(const std::optional<std::string>& method, std::optional<double> rate, int64_t duration);

// --- the three reads of the checkpoint ------------------------------------------
struct EntryRollupState {
  std::optional<std::string> project_id;
  Totals current;
  Totals rolled_up;
};
// Fails with "Query returned no rows" for an unknown entry.
EntryRollupState read_entry_rollup_state(db::Connection& conn, std::string_view time_entry_id);

struct ProjectBilling {
  std::string method;
  std::optional<double> rate;
};
// None when no project has this id. A billing method that is not text (NULL)
// reads as "none", as the full recalculation prices it, instead of failing
// every checkpoint of the project's entries.
std::optional<ProjectBilling> read_project_billing(db::Connection& conn, std::string_view project_id);

struct ProjectTotals {
  Totals totals;
  std::optional<double> revenue;
};
// Fails with "Query returned no rows" when the project has no totals row.
ProjectTotals read_project_totals(db::Connection& conn, std::string_view project_id);

// --- the two ways of keeping the totals ------------------------------------------
// The incremental step, after a checkpoint wrote the entry's new values.
void roll_up_entry(db::Connection& conn, std::string_view time_entry_id, std::string_view now);

// Re-sums, reprices and marks as counted every project of the set, in
// ascending byte order of the ids; an id without a project gets no row.
void recalculate_project_rollups(db::Connection& conn, const std::set<std::string>& project_ids);

}  // namespace vantory::projects
