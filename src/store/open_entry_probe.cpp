/*
 * Answers with a single EXISTS query whether a profile file holds an unfinished time entry of
 * either of two owners.
 */
#include "store/open_entry_probe.h"

#include <system_error>

#include "store/migration_runner.h"
#include "store/open.h"

namespace vantory::store {

bool profile_database_has_open_entry(const std::filesystem::path& file, const std::string& first_owner,
                                     const std::string& second_owner) {
  std::error_code ec;
  // Must come before open_database, which would create the missing file and its folder.
  if (!std::filesystem::exists(std::filesystem::status(file, ec))) return false;
  db::Connection conn = open_database(file);
  // Without this test the query would fail on a file that has no such table.
  if (!table_exists(conn, "time_entries")) return false;
  return conn.query_int64(
             "SELECT EXISTS(SELECT 1 FROM time_entries WHERE user_id IN (?1, ?2) AND (end_time IS NULL OR "
             "COALESCE(is_active, 0) <> 0 OR status = 'RUNNING'))",
             first_owner, second_owner) != 0;
}

}  // namespace vantory::store
