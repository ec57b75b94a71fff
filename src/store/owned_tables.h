#pragma once
// The tables whose rows belong to one profile, with the column naming the
// owner: one list for the two walks over them, the re-keying of a profile's
// rows (owner_normalize) and the check that a profile file holds no row of
// another owner (profile_validate).
#include <array>
#include <cstddef>
#include <span>

namespace vantory::store {

struct OwnedTable {
  const char* table;
  const char* column;
  bool moved;   // re-keyed when the profile's id changes
  int checked;  // place in the validation's order, 0: not counted
};

// In the re-keying's order (the sync triggers queue outbox rows in it).
// `user_profile` itself is moved by id, with its row copied first; the
// planning tables are not counted by the validation: a planning row of another
// owner leaves with that owner's profile row (its owner column cascades).
inline constexpr OwnedTable kOwnedTables[] = {
    {"user_profile", "id", false, 1},
    {"projects", "user_id", true, 2},
    {"time_entries", "user_id", true, 4},
    {"activity_entries", "user_id", true, 5},
    {"app_entries", "user_id", true, 6},
    {"app_category_map", "user_id", true, 7},
    {"app_icons", "user_id", true, 8},
    {"autostart_rules", "user_id", true, 9},
    {"focus_templates", "user_id", true, 10},
    {"onboarding_progress", "user_id", true, 11},
    {"onboarding_responses_local", "user_id", true, 12},
    {"privacy_consents_local", "user_id", true, 13},
    {"workbook_notes", "user_id", true, 0},
    {"tasks", "user_id", true, 0},
    {"plan_blocks", "user_id", true, 0},
    {"clients", "user_id", true, 3},
    {"sync_outbox", "local_profile_id", true, 14},
    {"sync_tombstones", "local_profile_id", true, 15},
};

inline constexpr size_t kCheckedTableCount = [] {
  size_t n = 0;
  for (const auto& t : kOwnedTables) n += t.checked != 0;
  return n;
}();

// The counted tables in the validation's order.
inline constexpr std::array<OwnedTable, kCheckedTableCount> kCheckedTables = [] {
  std::array<OwnedTable, kCheckedTableCount> out{};
  for (const auto& t : kOwnedTables) {
    if (t.checked != 0) out[static_cast<size_t>(t.checked - 1)] = t;
  }
  return out;
}();

}  // namespace vantory::store
