/*
 * Opens SQLite files with one set of connection settings and writes copies of them. Each copy
 * takes the same path: copy_to_temp fills a temporary file beside the target, and put_in_place
 * renames it over the target. The ".bak" route puts a quick_check between the two and logs its
 * failures, while write_database_copy and the pre-canonical backup throw theirs. The temporary
 * name is fixed for a target, so two copies to the same target must not overlap.
 */
#include "store/open.h"

#include <fmt/format.h>

#include <system_error>

#include "app/log.h"
#include "store/locations.h"

namespace vantory::store {
namespace fs = std::filesystem;

namespace {

// With the error code, a path that cannot be examined counts as absent instead of throwing.
bool file_present(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The backup API copies every page through the source connection, so the copy
// holds what is committed, the write-ahead log included.
void copy_pages(db::Connection& source, const fs::path& target) {
  db::Connection dest =
      db::Connection::open(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  sqlite3_backup* backup = sqlite3_backup_init(dest.raw(), "main", source.raw(), "main");
  // A failed init leaves its error on the destination connection, so the message is read from
  // there.
  if (!backup) throw AppError::io(sqlite3_errmsg(dest.raw()));
  // -1 copies all pages in one call. A busy or locked result is not retried; it ends the copy as
  // an error.
  int rc = sqlite3_backup_step(backup, -1);
  // Finished before rc is tested, so the backup handle is released on both paths.
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) throw AppError::io(sqlite3_errstr(rc));
  // A copy of a WAL database is marked WAL; make it a standalone file.
  dest.exec("PRAGMA journal_mode = DELETE");
}

fs::path temp_path_for(const fs::path& target) {
  fs::path temp = target;
  // Appends to the full name, "x.bak" becoming "x.bak.tmp". Staying in the same folder lets the
  // later rename work within one file system.
  temp += ".tmp";
  return temp;
}

// The copy under the temporary name; AppError::Io when it fails (nothing is left).
fs::path copy_to_temp(db::Connection& conn, const fs::path& target) {
  fs::path temp = temp_path_for(target);
  std::error_code ec;
  // Clears what an interrupted earlier copy may have left, so the pages go into a new file.
  fs::remove(temp, ec);
  try {
    copy_pages(conn, temp);
  } catch (const AppError& error) {
    // The destination connection was closed as the exception left copy_pages, so the file is no
    // longer held open here.
    fs::remove(temp, ec);
    throw AppError::io(error.inner());
  }
  return temp;
}

void put_in_place(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    // A second error code, so that the clean-up does not overwrite the rename's message.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw AppError::io(ec.message());
  }
}

// SQLite's quick check of a finished copy: "ok" or what it found.
std::string quick_check_of(const fs::path& file) {
  // A copy that cannot be opened or read returns its error text, and one without a result row an
  // empty string. Neither equals "ok", so the caller needs just one comparison.
  try {
    auto copy = db::Connection::open(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    auto check = copy.prepare("PRAGMA quick_check(1)");
    return check.step() ? check.get_text(0) : std::string();
  } catch (const AppError& error) {
    return error.inner();
  }
}

}  // namespace

db::Connection open_database(const fs::path& path) {
  // A bare file name has no parent, and there is no folder to create for it.
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw AppError::io(ec.message());
  }
  auto conn = db::Connection::open(path.string(),
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  int rc = sqlite3_busy_timeout(conn.raw(), 5000);
  if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
  conn.exec("PRAGMA foreign_keys = ON");
  auto mode = conn.prepare("PRAGMA journal_mode = WAL");
  if (!mode.step()) throw AppError::database("Query returned no rows");
  return conn;
}

void write_database_copy(db::Connection& conn, const fs::path& target) {
  put_in_place(copy_to_temp(conn, target), target);
}

void write_checked_backup(db::Connection& source, const fs::path& path) {
  fs::path backup = path;
  backup += ".bak";
  try {
    fs::path temp = copy_to_temp(source, backup);
    // The old ".bak" has not been touched yet; dropping the temporary file is enough to keep it.
    if (quick_check_of(temp) != "ok") {
      std::error_code ec;
      fs::remove(temp, ec);
      log::error("[DB] Skipping backup refresh \u2014 quick_check failed for {} (keeping previous backup)",
                 path.string());
      return;
    }
    put_in_place(temp, backup);
  } catch (const AppError& error) {
    log::error("[DB] Backup copy failed for {}: {}", path.string(), error.inner());
    return;
  }
  log::info("[DB] Refreshed backup at {}", backup.string());
}

void refresh_database_backup(db::Connection& conn, const fs::path& path) {
  if (!file_present(path)) return;
  try {
    auto checkpoint = conn.prepare("PRAGMA wal_checkpoint(TRUNCATE);");
    checkpoint.exec();
  } catch (const AppError& error) {
    log::error("[DB] Backup checkpoint failed for {}: {}", path.string(), error.inner());
    // A failed checkpoint ends the refresh before any copy is made, leaving the previous backup.
    return;
  }
  write_checked_backup(conn, path);
}

fs::path create_pre_canonical_backup(db::Connection& root) {
  const char* main_file = sqlite3_db_filename(root.raw(), "main");
  // SQLite gives no name, or an empty one, for an in-memory or temporary database, which has no
  // folder to put a backup in.
  if (!main_file || !*main_file) throw AppError::io("Could not determine app data directory");
  fs::path db_path(main_file);
  fs::path backup = db_path.parent_path() / kPreCanonicalBackupName;
  // The first copy is kept for good: one taken later could already contain the identity changes it
  // is meant to precede.
  if (file_present(backup)) {
    log::info("[DB] Canonical identity backup already exists at: {}", backup.string());
    return backup;
  }
  // The path is returned although no file was written, so a returned path does not prove that a
  // backup exists.
  if (!file_present(db_path)) return backup;
  write_database_copy(root, backup);
  log::info("[DB] Created pre-canonical identity backup at: {}", backup.string());
  return backup;
}

}  // namespace vantory::store
