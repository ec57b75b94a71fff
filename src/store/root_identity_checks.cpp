/*
 * Looks for rows still owned by the placeholder id 'local-user' and decides whether the root
 * database has a usable identity. One list of table and column pairs drives both a yes/no scan,
 * which stops at the first hit, and the final validation, which counts them all for its message.
 * The validation goes from the general to the particular: an identity exists, one is active, the
 * profile rows are there, no placeholder owner remains. It throws at the first stage that fails,
 * so a later stage can rely on the earlier ones.
 */
#include "store/root_identity_checks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/app_error.h"
#include "store/migration_runner.h"

namespace vantory::store {

namespace {

// The owner columns that the legacy placeholder profile may still hold, in
// the order both checks walk them.
constexpr std::array<std::pair<const char*, const char*>, 13> kLegacyOwnerColumns = {{
    {"user_profile", "id"},
    {"time_entries", "user_id"},
    {"projects", "user_id"},
    {"clients", "user_id"},
    {"app_entries", "user_id"},
    {"app_category_map", "user_id"},
    {"app_icons", "user_id"},
    {"autostart_rules", "user_id"},
    {"focus_templates", "user_id"},
    {"sync_outbox", "local_profile_id"},
    {"onboarding_progress", "user_id"},
    {"onboarding_responses_local", "user_id"},
    {"privacy_consents_local", "user_id"},
}};

}  // namespace

int64_t count_local_user_rows(db::Connection& conn, std::string_view table, std::string_view column) {
  // SQLite refuses to prepare a query on a missing table, so absence is answered as zero before
  // the query is built.
  if (!table_exists(conn, table) || !column_exists(conn, table, column)) return 0;
  // SQL parameters can stand for values but not for table or column names, so the names are quoted
  // and written into the text.
  return conn.query_int64(fmt::format("SELECT COUNT(*) FROM {} WHERE {} = 'local-user'", db::quote_identifier(table),
                                      db::quote_identifier(column)));
}

bool check_legacy_local_user_rows(db::Connection& conn) {
  for (const auto& [table, column] : kLegacyOwnerColumns) {
    if (count_local_user_rows(conn, table, column) > 0) return true;
  }
  return false;
}

bool active_identity_has_profile_row(db::Connection& conn) {
  // Should several rows be active, the lowest id is taken, so the answer does not depend on the
  // order of rows.
  auto profile_id = conn.prepare("SELECT profile_id FROM canonical_identity WHERE is_active = 1 ORDER BY id LIMIT 1");
  // No active identity gives false, not an error.
  if (!profile_id.step()) return false;
  std::string id = profile_id.get_text(0);
  return conn.query_int64("SELECT EXISTS(SELECT 1 FROM user_profile WHERE id = ?1)", id) != 0;
}

void validate_root_identity(db::Connection& conn) {
  int64_t total = conn.query_int64("SELECT COUNT(*) FROM canonical_identity");
  if (total <= 0) throw AppError::validation(fmt::format("Expected at least one local identity, found {}", total));
  int64_t active = conn.query_int64("SELECT COUNT(*) FROM canonical_identity WHERE is_active = 1");
  if (active != 1)
    throw AppError::validation(fmt::format("Expected exactly one active local identity, found {}", active));
  // The LEFT JOIN keeps identities without a matching profile and leaves up.id NULL for them.
  // Inactive identities count too: three identities with one profile row gone give 1.
  int64_t missing = conn.query_int64(
      "SELECT COUNT(*) FROM canonical_identity ci LEFT JOIN user_profile up ON up.id = ci.profile_id "
      "WHERE up.id IS NULL");
  if (missing > 0) {
    throw AppError::validation(fmt::format("Local identity references {} missing user_profile row(s)", missing));
  }
  if (!active_identity_has_profile_row(conn)) {
    throw AppError::validation("Active local identity references a missing user_profile row");
  }
  // Collected in full before throwing, so one message names all the leftovers, such as
  // "projects.user_id=2, clients.user_id=1".
  std::vector<std::string> items;
  for (const auto& [table, column] : kLegacyOwnerColumns) {
    int64_t count = count_local_user_rows(conn, table, column);
    if (count > 0) items.push_back(fmt::format("{}.{}={}", table, column, count));
  }
  if (!items.empty()) {
    throw AppError::validation(
        fmt::format("Legacy local-user rows remain after canonical identity migration: {}", fmt::join(items, ", ")));
  }
}

}  // namespace vantory::store
