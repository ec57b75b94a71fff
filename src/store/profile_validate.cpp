/*
 * Checks that a profile file holds one owner's data, in the order profile row, active identity
 * row, owner columns of the checked tables. The first mismatch throws, so later ones are not
 * reported. It expects a seeded file, since seeding writes the identity row that is counted here.
 */
#include "store/profile_validate.h"

#include <fmt/format.h>

#include "store/migration_runner.h"
#include "store/owned_tables.h"

namespace vantory::store {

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
  for (const auto& owned : kCheckedTables) {
    const char* table = owned.table;
    const char* column = owned.column;
    // A checked table or column that the schema lacks is skipped, whereas a missing user_profile
    // or canonical_identity fails its query above.
    if (!table_exists(conn, table) || !column_exists(conn, table, column)) continue;
    // A null owner is not counted as stray, because null <> ?1 is not true in SQL.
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
