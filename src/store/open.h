#pragma once
// Opening a store file and keeping its backup copies.
//
//   open_database(path)                 folder, open, busy 5 s, foreign keys on, WAL
//   refresh_database_backup(conn, path) "<file>.bak", now, once the copy passes quick_check
//   write_checked_backup(source, path)  the same from any connection (the background copy)
//   create_pre_canonical_backup(conn)   "vantory.db.pre-canonical.bak", once
//
// Every connection of the store comes from open_database. Backups are written
// through SQLite's online backup API into a temporary file; the copy itself
// must pass quick_check before it is renamed over the old one, so a failed or
// damaged copy (a damaged page of the source comes along) never replaces a
// good one.
#include <filesystem>

#include "store/db.h"

namespace vantory::store {

// Creates the parent folder (AppError::Io on failure), opens read-write/create
// with URI names and no SQLite mutex, sets the 5,000 ms busy timeout, turns
// foreign keys on and switches to WAL. SQLite failures are AppError::Database.
db::Connection open_database(const std::filesystem::path& path);

// Refreshes "<file name>.bak" beside the database: checkpoints the log, then
// write_checked_backup. Never throws; nothing happens when no file is at `path`.
void refresh_database_backup(db::Connection& conn, const std::filesystem::path& path);

// Copies what `source` reads of its main database (a read transaction open
// on it pins that snapshot) to "<path>.bak" when the copy passes quick_check.
// Never throws: every outcome is logged ("[DB] Refreshed backup at {}", or
// "[DB] Skipping backup refresh — quick_check failed for {} (keeping previous
// backup)" or "[DB] Backup copy failed for {}: {}" on stderr).
void write_checked_backup(db::Connection& source, const std::filesystem::path& path);

// The one-time copy of the root database taken before the identity
// migrations, beside the connection's main file. Returns the backup path;
// an existing copy is kept ("[DB] Canonical identity backup already exists
// at: {}"). AppError::Io when the copy fails.
std::filesystem::path create_pre_canonical_backup(db::Connection& root);

// Writes a consistent copy of the connection's main database to `target`
// (through a temporary file renamed into place). Throws AppError::Io.
void write_database_copy(db::Connection& conn, const std::filesystem::path& target);

}  // namespace vantory::store
