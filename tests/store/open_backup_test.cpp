/*
 * Checks how a store file is opened and how its two backup copies behave, using real files in a
 * test folder. The tests get a connection from store::open_database and hand it to the refreshed
 * .bak copy or the write-once pre-canonical copy. They then compare the captured log text and the
 * rows or bytes on disk. Output capture has to start before the call under test and be collected
 * after it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "migrated_store.h"
#include "store/locations.h"
#include "store/open.h"
#include "support/file_bytes.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;

// Read-only without the create flag, so a missing copy is an error here instead of a new empty
// file.
int64_t rows_in_copy(const fs::path& path) {
  auto copy = db::Connection::open(path.string(), SQLITE_OPEN_READONLY);
  return copy.query_int64("SELECT COUNT(*) FROM t");
}

class OpenBackupTest : public StoreTest {
 protected:
  // Overwrites a page in the middle of the file so the header still reads.
  void damage_page(const fs::path& db, int64_t page) {
    // Opening with both in and out keeps the existing contents; out alone would truncate the file.
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from zero and are taken as 4096 bytes: page 3 gives offset 12304, and the 2000
    // bytes end at 14304, before the next page at 16384.
    f.seekp(page * 4096 + 16);
    std::string junk(2000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
};

TEST_F(OpenBackupTest, OpenCreatesTheFolderAndSetsTheConnectionUp) {
  auto conn = store::open_database(path("a/b/c.db"));
  EXPECT_TRUE(fs::is_regular_file(path("a/b/c.db")));
  EXPECT_EQ(text(conn, "PRAGMA journal_mode"), "wal");
  // Foreign keys and the busy timeout belong to the connection, not the file, so they must be read
  // through conn itself.
  EXPECT_EQ(count(conn, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(count(conn, "PRAGMA busy_timeout"), 5000);
}

TEST_F(OpenBackupTest, BackupHoldsEveryCommittedRowAndOpensAlone) {
  auto db_path = path("d/data.db");
  auto conn = store::open_database(db_path);
  conn.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2), (3);");
  testing::internal::CaptureStdout();
  store::refresh_database_backup(conn, db_path);
  auto out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[DB] Refreshed backup at " + path("d/data.db.bak").string() + "\n");
  // The writer is still open in WAL mode, so committed rows may sit outside the main file; the
  // copy must hold all three by itself.
  EXPECT_EQ(rows_in_copy(path("d/data.db.bak")), 3);
  EXPECT_FALSE(fs::exists(path("d/data.db.bak-wal")));
  EXPECT_FALSE(fs::exists(path("d/data.db.bak.tmp")));
}

TEST_F(OpenBackupTest, DamagedFileKeepsThePreviousBackup) {
  auto db_path = path("d/vantory.db");
  {
    // The inner scope closes this connection before the damage is done, so SQLite has folded the
    // WAL into the main file.
    auto conn = store::open_database(db_path);
    conn.exec("CREATE TABLE t (a TEXT); CREATE INDEX t_a ON t(a);");
    // About 80,000 bytes of text plus the index spread over many pages, so the damaged page is one
    // in use.
    for (int i = 0; i < 400; ++i)
      conn.execute("INSERT INTO t VALUES (?1)", std::string(200, static_cast<char>('a' + i % 26)));
    testing::internal::CaptureStdout();
    store::refresh_database_backup(conn, db_path);
    testing::internal::GetCapturedStdout();
  }
  auto good = file_bytes(path("d/vantory.db.bak"));
  ASSERT_FALSE(good.empty());
  damage_page(db_path, 3);

  auto conn = store::open_database(db_path);
  testing::internal::CaptureStderr();
  store::refresh_database_backup(conn, db_path);
  auto err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[DB] Skipping backup refresh \u2014 quick_check failed for " + db_path.string() +
                     " (keeping previous backup)\n");
  EXPECT_EQ(file_bytes(path("d/vantory.db.bak")), good);
}

TEST_F(OpenBackupTest, FileThatIsNoDatabaseFailsToOpenAndLeavesTheBackup) {
  auto db_path = path("Vantory/vantory.db");
  fs::create_directories(db_path.parent_path());
  // The file does not begin with SQLite's header string, which is what SQLite rejects once a
  // statement reads it.
  std::ofstream(db_path, std::ios::binary) << std::string(8192, '\x13');
  std::ofstream(path("Vantory/vantory.db.bak"), std::ios::binary) << "good copy";
  try {
    store::open_database(db_path);
    FAIL() << "expected an error";
  } catch (const AppError& error) {
    EXPECT_EQ(error.text(), "Database error: file is not a database");
  }
  EXPECT_EQ(file_bytes(path("Vantory/vantory.db.bak")), "good copy");
}

TEST_F(OpenBackupTest, MissingFileAndFailedCopyAreOnlyLogged) {
  auto conn = store::open_database(path("x/data.db"));
  conn.exec("CREATE TABLE t (a INTEGER)");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // No file exists at this path, and the refresh must stay silent on both streams.
  store::refresh_database_backup(conn, path("x/elsewhere.db"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  fs::create_directories(path("x/data.db.bak/inside"));  // the copy cannot replace a folder
  testing::internal::CaptureStderr();
  store::refresh_database_backup(conn, path("x/data.db"));
  auto err = testing::internal::GetCapturedStderr();
  // rfind from position 0 tests for a prefix, leaving the error detail after the colon open.
  EXPECT_EQ(err.rfind("[DB] Backup copy failed for " + path("x/data.db").string() + ": ", 0), 0u) << err;
  EXPECT_TRUE(fs::is_directory(path("x/data.db.bak/inside")));
}

TEST_F(OpenBackupTest, PreCanonicalBackupIsWrittenOnce) {
  auto db_path = path("Vantory/vantory.db");
  auto conn = store::open_database(db_path);
  conn.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);");
  testing::internal::CaptureStdout();
  auto backup = store::create_pre_canonical_backup(conn);
  auto first = testing::internal::GetCapturedStdout();
  EXPECT_EQ(backup, path("Vantory/vantory.db.pre-canonical.bak"));
  EXPECT_EQ(first, "[DB] Created pre-canonical identity backup at: " + backup.string() + "\n");
  EXPECT_EQ(rows_in_copy(backup), 1);

  // The extra row makes the store differ from its backup, so a second write would show in the
  // bytes.
  conn.exec("INSERT INTO t VALUES (2)");
  auto before = file_bytes(backup);
  testing::internal::CaptureStdout();
  EXPECT_EQ(store::create_pre_canonical_backup(conn), backup);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[DB] Canonical identity backup already exists at: " + backup.string() + "\n");
  EXPECT_EQ(file_bytes(backup), before);
}

}  // namespace
}  // namespace vantory::test
