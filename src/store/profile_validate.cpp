#include "store/profile_validate.h"

#include <fmt/format.h>

#include <utility>

#include "store/migration_runner.h"

namespace vantory::store {
namespace {

constexpr std::pair<const char*, const char*> kOwnerChecks[] = {
    {"user_profile", "id"},
    {"projects", "user_id"},
    {"clients", "user_id"},
    {"time_entries", "user_id"},
    {"activity_entries", "user_id"},
    {"app_entries", "user_id"},
    {"app_category_map", "user_id"},
    {"app_icons", "user_id"},
    {"autostart_rules", "user_id"},
    {"focus_templates", "user_id"},
    {"onboarding_progress", "user_id"},
    {"onboarding_responses_local", "user_id"},
    {"privacy_consents_local", "user_id"},
    {"sync_outbox", "local_profile_id"},
    {"sync_tombstones", "local_profile_id"},
};

}  // namespace

void validate_profile_database(db::Connection& conn, const std::string& profile_key) {
  int64_t profiles = conn.query_int64("SELECT COUNT(*) FROM user_profile WHERE id = ?1", profile_key);
  if (profiles != 1) {
    throw AppError::validation(
        fmt::format("Profile database for {} has {} matching user_profile rows", profile_key, profiles));
  }
  int64_t identities =
      conn.query_int64("SELECT COUNT(*) FROM canonical_identity WHERE profile_id = ?1 AND is_active = 1", profile_key);
  if (identities != 1) {
    throw AppError::validation(
        fmt::format("Profile database for {} has {} active identity rows", profile_key, identities));
  }
  for (const auto& [table, column] : kOwnerChecks) {
    if (!table_exists(conn, table) || !column_exists(conn, table, column)) continue;
    int64_t stray = conn.query_int64(fmt::format("SELECT COUNT(*) FROM {} WHERE {} <> ?1", db::quote_identifier(table),
                                                 db::quote_identifier(column)),
                                     profile_key);
    if (stray > 0) {
      throw AppError::validation(
          fmt::format("Profile database for {} contains {} stray row(s) in {}.{}", profile_key, stray, table, column));
    }
  }
}

}  // namespace vantory::store
