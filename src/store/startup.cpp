#include "store/startup.h"

#include <fmt/format.h>

#include "app/log.h"
#include "commands/tracking/open_entry_closing.h"
#include "store/access.h"
#include "store/background_backup.h"
#include "store/locations.h"
#include "store/migration_runner.h"
#include "store/open.h"
#include "store/profile_open.h"

namespace vantory::store {

void init_database() {
  std::filesystem::path path;
  try {
    path = root_db_path();
  } catch (const AppError& error) {
    throw AppError::internal(fmt::format("Failed to get database config: {}", error.inner()));
  }
  // Background copies wait until the start-up is over, so they never slow it.
  BackupHold start_up;
  db::Connection conn = open_database(path);
  back_up_on_open(conn, path);
  log::info("[DB] Using root database at: {}", path.string());
  set_root_database(std::move(conn));

  // The runner holds the root connection throughout: no command runs yet,
  // and nothing else may see a half-migrated root.
  with_root_db([](db::Connection& root) { run_migrations(root, MigrationTarget::root); });

  open_active_profile_database();
  tracking::finalize_stale_time_entries();
}

}  // namespace vantory::store
