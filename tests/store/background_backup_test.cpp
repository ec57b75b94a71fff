// The backup copy of a file opened at start-up: a current file is copied in
// the background from the snapshot pinned when it was opened; a file the
// migrations will change is copied at once; a damaged file never replaces the
// good copy; finish_backups waits for every copy, held ones too.
#include <gtest/gtest.h>

#include <fstream>

#include "migrated_store.h"
#include "store/background_backup.h"
#include "support/file_bytes.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;

std::string quick_check(const fs::path& path) {
  auto copy = db::Connection::open(path.string(), SQLITE_OPEN_READONLY);
  return copy.query_opt_text("PRAGMA quick_check").value_or("");
}

int64_t rows_in(const fs::path& path, const char* sql) {
  return db::Connection::open(path.string(), SQLITE_OPEN_READONLY).query_int64(sql);
}

class BackgroundBackupTest : public StoreTest {
 protected:
  // A current profile file with a table of its own holding `rows` rows.
  db::Connection current_file(const fs::path& file, int rows) {
    fs::create_directories(file.parent_path());
    auto conn = migrated(fs::relative(file, dir_.path()).string());
    conn.exec("CREATE TABLE t (a TEXT); CREATE INDEX t_a ON t(a);");
    for (int i = 0; i < rows; ++i)
      conn.execute("INSERT INTO t VALUES (?1)", std::string(200, static_cast<char>('a' + i % 26)));
    return conn;
  }
};

TEST_F(BackgroundBackupTest, ACurrentFileIsCopiedFromTheSnapshotOfItsOpenWhileTheStoreServes) {
  fs::path file = path("profiles/p/data.db");
  fs::path bak = path("profiles/p/data.db.bak");
  auto conn = current_file(file, 50);
  {
    store::BackupHold start_up;  // a start-up still running, or a copy that has not got far
    testing::internal::CaptureStdout();
    store::back_up_on_open(conn, file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(bak));
    // The store goes on serving: writes made after the open are not waiting for the copy.
    for (int i = 0; i < 30; ++i) conn.execute("INSERT INTO t VALUES ('later')");
    EXPECT_EQ(conn.query_int64("SELECT COUNT(*) FROM t"), 80);
    testing::internal::CaptureStdout();
  }
  store::finish_backups();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[DB] Refreshed backup at " + bak.string() + "\n");
  EXPECT_EQ(quick_check(bak), "ok");
  EXPECT_EQ(rows_in(bak, "SELECT COUNT(*) FROM t"), 50) << "the copy holds the file as it was opened";
  EXPECT_EQ(rows_in(bak, "SELECT COUNT(*) FROM migrations WHERE name = '070_app_entries_user_start_time_index'"), 1);
  EXPECT_FALSE(fs::exists(path("profiles/p/data.db.bak.tmp")));
  EXPECT_FALSE(fs::exists(path("profiles/p/data.db.bak-wal")));
}

TEST_F(BackgroundBackupTest, AFileTheMigrationsWillChangeIsCopiedAsItIsBeforeThem) {
  fs::path file = path("Vantory/vantory.db");
  auto conn = store::open_database(file);
  apply_scripts_before(conn, "045");
  store::BackupHold held;  // a copy made now does not wait for it
  testing::internal::CaptureStdout();
  store::back_up_on_open(conn, file);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[DB] Refreshed backup at " + file.string() + ".bak\n");
  testing::internal::CaptureStdout();
  store::run_migrations(conn, store::MigrationTarget::root);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rows_in(path("Vantory/vantory.db.bak"),
                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'canonical_identity'"),
            0);
  EXPECT_EQ(quick_check(path("Vantory/vantory.db.bak")), "ok");
}

TEST_F(BackgroundBackupTest, ADamagedFileNeverReplacesTheGoodCopy) {
  fs::path file = path("profiles/d/data.db");
  fs::path bak = path("profiles/d/data.db.bak");
  {
    auto conn = current_file(file, 400);
    testing::internal::CaptureStdout();
    store::back_up_on_open(conn, file);
    store::finish_backups();
    testing::internal::GetCapturedStdout();
  }
  std::string good = file_bytes(bak);
  ASSERT_FALSE(good.empty());
  {
    // Overwrite a page of the table's index near the end; the schema still reads.
    int64_t pages = static_cast<int64_t>(fs::file_size(file) / 4096);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((pages - 2) * 4096 + 16);
    std::string junk(2000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  auto conn = store::open_database(file);
  ASSERT_TRUE(store::schema_is_current(conn)) << "the copy is made in the background";
  testing::internal::CaptureStderr();
  store::back_up_on_open(conn, file);
  store::finish_backups();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[DB] Skipping backup refresh \u2014 quick_check failed for " +
                                                        file.string() + " (keeping previous backup)\n");
  EXPECT_EQ(file_bytes(bak), good);
  EXPECT_FALSE(fs::exists(path("profiles/d/data.db.bak.tmp")));
}

TEST_F(BackgroundBackupTest, FinishWritesHeldCopiesTooAndALaterCopyReplacesALeftOverTemporaryFile) {
  fs::path file = path("profiles/f/data.db");
  auto conn = current_file(file, 10);
  std::ofstream(path("profiles/f/data.db.bak.tmp")) << "left by a copy that was cut off";
  store::BackupHold never_released_before_quit;
  testing::internal::CaptureStdout();
  store::back_up_in_background(file);
  store::finish_backups();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(quick_check(path("profiles/f/data.db.bak")), "ok");
  EXPECT_EQ(rows_in(path("profiles/f/data.db.bak"), "SELECT COUNT(*) FROM t"), 10);
  EXPECT_FALSE(fs::exists(path("profiles/f/data.db.bak.tmp")));
}

TEST_F(BackgroundBackupTest, NoFileNoCopy) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  store::back_up_in_background(path("nowhere/data.db"));
  store::finish_backups();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(path("nowhere")));
}

}  // namespace
}  // namespace vantory::test
