/*
 * Runs the migrations on new, finished and half-failed databases and compares the records, schema,
 * rows and printed lines that result. Tests of the whole list go through run_migrations, while the
 * failure tests hand short scripts straight to apply_migration and create the migrations table
 * first, because that is where it keeps its records. The helpers at the top turn the log and the
 * database into plain text, so that two states can be compared as strings. The runner prints as it
 * works, so its runs are wrapped in a stdout capture.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "migrated_store.h"
#include "store/migration_runner.h"
#include "store/open.h"

namespace vantory::test {
namespace {

using store::MigrationTarget;

// getline gives no extra empty entry after a final newline, so the size of the result equals the
// number of printed lines.
std::vector<std::string> lines_of(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every object of the schema with its SQL: a second run must leave it unchanged.
std::string schema_dump(db::Connection& conn) {
  // The sql column is NULL for the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY.
  // Joining a NULL with || would turn the whole line into NULL and lose the name, hence the
  // COALESCE. Sorting by type and name keeps two dumps comparable.
  auto stmt =
      conn.prepare("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY type, name");
  std::string out;
  while (stmt.step()) out += stmt.get_text(0) + "\n";
  return out;
}

// Writes the rows of five tables as text. The migrations table is among them with its applied_at
// times, so a step that was recorded afresh would show even if the number of records stayed the
// same.
std::string rows_dump(db::Connection& conn) {
  std::string out;
  for (const char* table : {"migrations", "user_profile", "canonical_identity", "sync_outbox", "sync_state"}) {
    // Sorting by the first column makes the order of the rows independent of how SQLite happens to
    // read them.
    auto stmt = conn.prepare(fmt::format("SELECT * FROM {} ORDER BY 1", table));
    while (stmt.step()) {
      for (int i = 0; i < stmt.column_count(); ++i) out += stmt.get_text(i) + "|";
      out += "\n";
    }
  }
  return out;
}

class MigrationRunnerTest : public StoreTest {};

// Pins down the whole result of a first run: the records, the one profile, its identity, its
// queued event and the schema counts. A new migration that adds a column, trigger, view or cursor
// will change numbers here.
TEST_F(MigrationRunnerTest, NewRootDatabaseReachesTheEndState) {
  auto conn = store::open_database(path("Vantory/vantory.db"));
  testing::internal::CaptureStdout();
  store::run_migrations(conn, MigrationTarget::root);
  auto out = testing::internal::GetCapturedStdout();

  // 59 scripts and the five code steps 054, 063, 064, 067 and 069 make 64.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM migrations"), 64);
  for (const char* name : {"001_create_user_profile", "017_drop_unused_tables", "054_cloud_pull_cursors",
                           "063_v3_local_profile_settings", "064_autostart_rule_project_id", "067_task_schedule",
                           "069_create_clients", "070_app_entries_user_start_time_index", "071_session_summaries"}) {
    EXPECT_TRUE(store::is_migration_applied(conn, name)) << name;
  }
  // Names never used are never recorded.
  EXPECT_EQ(
      count(conn,
            "SELECT COUNT(*) FROM migrations WHERE substr(name, 1, 3) IN ('004','005','012','013','014','018','019')"),
      0);
  EXPECT_NE(out.find("Running migration: 001_create_user_profile"), std::string::npos);
  EXPECT_NE(out.find("Migration 068_checkin_interval_15 completed successfully"), std::string::npos);

  // One profile, made by the migrations.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM user_profile"), 1);
  auto profile = conn.prepare(
      "SELECT id, display_name, work_schedule, timezone, data_retention_days, idle_threshold_minutes, bill_idle_time, "
      "project_check_in_interval_minutes, updated_at, privacy_consent_data FROM user_profile");
  ASSERT_TRUE(profile.step());
  // Kept for the checks below, since the identity and the queued event must both name this same
  // profile.
  std::string profile_id = profile.get_text(0);
  EXPECT_TRUE(
      std::regex_match(profile_id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << profile_id;
  EXPECT_EQ(profile.get_text(1), "Local User");
  EXPECT_EQ(profile.get_text(2), "{}");
  EXPECT_EQ(profile.get_text(3), "UTC");
  EXPECT_EQ(profile.get_int64(4), 90);
  EXPECT_EQ(profile.get_int64(5), 120);
  EXPECT_EQ(profile.get_int64(6), 1);
  EXPECT_EQ(profile.get_int64(7), 15);
  // The time is stored as date, space and time, with no fraction and no zone.
  EXPECT_TRUE(std::regex_match(profile.get_text(8), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(profile.get_text(9), "{}");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM pragma_table_info('user_profile')"), 76);

  // One active identity with a UUID device id.
  auto identity = conn.prepare("SELECT id, profile_id, device_id, is_active, auth_user_id FROM canonical_identity");
  ASSERT_TRUE(identity.step());
  EXPECT_EQ(identity.get_int64(0), 1);
  EXPECT_EQ(identity.get_text(1), profile_id);
  std::string device = identity.get_text(2);
  EXPECT_TRUE(
      std::regex_match(device, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << device;
  EXPECT_EQ(identity.get_int64(3), 1);
  EXPECT_TRUE(identity.is_null(4));
  // A second step that finds no row proves that there is exactly one identity.
  EXPECT_FALSE(identity.step());

  // One pending profile event with the stamped key.
  auto event = conn.prepare(
      "SELECT entity_type, entity_id, operation, idempotency_key, status, payload_json, created_at FROM sync_outbox");
  ASSERT_TRUE(event.step());
  EXPECT_EQ(event.get_text(0), "profile");
  EXPECT_EQ(event.get_text(1), profile_id);
  EXPECT_EQ(event.get_text(2), "upsert");
  std::string updated = text(conn, "SELECT updated_at FROM user_profile");
  // The update time at the end gives a later change of the same profile a key of its own, so it
  // does not clash with this event.
  EXPECT_EQ(event.get_text(3), device + ":profile:" + profile_id + ":upsert:" + updated);
  EXPECT_EQ(event.get_text(4), "pending");
  // fmt reads doubled braces as literal ones, so the expected text is a JSON object with three
  // members.
  EXPECT_EQ(event.get_text(5), fmt::format(R"({{"id":"{}","updated_at":"{}","sync_version":1}})", profile_id, updated));
  EXPECT_EQ(event.get_text(6), updated);
  EXPECT_FALSE(event.step());

  // Thirteen pull cursors, all empty.
  EXPECT_EQ(
      text(conn,
           "SELECT group_concat(entity_type, ',') FROM (SELECT entity_type FROM sync_state ORDER BY entity_type)"),
      "activity_entry,app_category,app_entry,app_icon,autostart_rule,client,focus_template,onboarding_response,"
      "privacy_consent,profile,project,time_entry,tombstone");
  EXPECT_EQ(
      count(conn, "SELECT COUNT(*) FROM sync_state WHERE last_pulled_at IS NOT NULL OR last_pulled_id IS NOT NULL"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM onboarding_progress"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 39);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'"), 1);
  for (const char* retired :
       {"app_usage", "activity_samples", "sync_queue", "insights", "daily_summaries", "app_triggers"}) {
    EXPECT_FALSE(store::table_exists(conn, retired)) << retired;
  }
  // This setting belongs to the connection and not to the file, so it shows that no step left
  // enforcement switched off for the caller.
  EXPECT_EQ(count(conn, "PRAGMA foreign_keys"), 1);
  // The first run on a new root database takes the pre-canonical copy.
  EXPECT_TRUE(std::filesystem::exists(path("Vantory/vantory.db.pre-canonical.bak")));
}

// Steps are meant to be harmless when repeated on every start. The dumps catch a change in
// content, and the change counter catches writes that leave the content the same.
TEST_F(MigrationRunnerTest, SecondRunChangesNothingAndOnlySkips) {
  auto conn = migrated("Vantory/vantory.db", MigrationTarget::root);
  auto schema = schema_dump(conn);
  auto rows = rows_dump(conn);
  // Counts every row inserted, updated or deleted through this connection since it was opened. An
  // UPDATE that writes the same value again is invisible in the dumps but raises this number.
  auto changes = sqlite3_total_changes(conn.raw());

  testing::internal::CaptureStdout();
  store::run_migrations(conn, MigrationTarget::root);
  auto lines = lines_of(testing::internal::GetCapturedStdout());

  EXPECT_EQ(schema_dump(conn), schema);
  EXPECT_EQ(rows_dump(conn), rows);
  EXPECT_EQ(sqlite3_total_changes(conn.raw()), changes);
  // 59 scripts and the code steps 054, 063, 064 write a skip line; 067 and 069 stay silent.
  // The pre-canonical copy exists and no legacy rows remain, so neither root step writes.
  ASSERT_EQ(lines.size(), 62u);
  // regex_match covers the whole line, so any other message, such as one about a backup, fails the
  // test.
  for (const auto& line : lines)
    EXPECT_TRUE(std::regex_match(line, std::regex("Migration \\d{3}_\\w+ already applied, skipping"))) << line;
}

// A profile database records the same 64 names, but the pre-canonical copy belongs to the root
// run. It must turn up neither in the root folder nor beside the profile database.
TEST_F(MigrationRunnerTest, ProfileDatabaseSkipsTheRootSteps) {
  auto conn = migrated("Vantory/profiles/p1/data.db");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM migrations"), 64);
  EXPECT_FALSE(std::filesystem::exists(path("Vantory/vantory.db.pre-canonical.bak")));
  EXPECT_FALSE(std::filesystem::exists(path("Vantory/profiles/p1/vantory.db.pre-canonical.bak")));
}

TEST_F(MigrationRunnerTest, FailingInsideScriptLeavesNothingAndRunsAgainOnceFixed) {
  auto conn = store::open_database(path("a.db"));
  // Created by hand because no earlier migration has run here.
  conn.exec("CREATE TABLE migrations (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, applied_at TEXT NOT NULL)");
  conn.exec("CREATE TABLE t (a INTEGER)");
  testing::internal::CaptureStdout();
  // The first INSERT works and the second fails because its table does not exist. Both run in one
  // transaction, so the row in t is rolled back and no record is written.
  EXPECT_THROW(store::apply_migration(conn, "900_test", "INSERT INTO t VALUES (1); INSERT INTO missing VALUES (1);"),
               AppError);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM t"), 0);
  EXPECT_FALSE(store::is_migration_applied(conn, "900_test"));
  conn.exec("CREATE TABLE missing (a INTEGER)");
  // The same name and text run again once the table exists. One row in t, not two, confirms that
  // the failed attempt left nothing behind.
  store::apply_migration(conn, "900_test", "INSERT INTO t VALUES (1); INSERT INTO missing VALUES (1);");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM t"), 1);
  EXPECT_TRUE(store::is_migration_applied(conn, "900_test"));
}

TEST_F(MigrationRunnerTest, PragmaInACommentRunsOutsideATransaction) {
  auto conn = store::open_database(path("a.db"));
  conn.exec("CREATE TABLE migrations (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, applied_at TEXT NOT NULL)");
  conn.exec("CREATE TABLE t (a INTEGER)");
  testing::internal::CaptureStdout();
  // Outside a transaction the first statement stays when the second fails.
  EXPECT_THROW(
      store::apply_migration(conn, "901_test", "-- PRAGMA\nINSERT INTO t VALUES (1);\nINSERT INTO missing VALUES (1);"),
      AppError);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM t"), 1);
  EXPECT_FALSE(store::is_migration_applied(conn, "901_test"));
  // After a failure on this path the connection must still be usable: no transaction is left open
  // and foreign keys are enforced.
  EXPECT_FALSE(conn.in_transaction());
  EXPECT_EQ(count(conn, "PRAGMA foreign_keys"), 1);
}

TEST_F(MigrationRunnerTest, OutsideScriptFailedPartWayRunsAgain) {
  // 026 adds four columns by single statements before its rebuild: a failed
  // start must not block every later start with "duplicate column".
  auto conn = store::open_database(path("a.db"));
  apply_scripts_before(conn, "026");
  // These are two of the four columns that 026 adds, as if an earlier start had stopped after the
  // second. Adding them again without a check would fail.
  conn.exec("ALTER TABLE time_entries ADD COLUMN rollup_duration INTEGER DEFAULT 0");
  conn.exec("ALTER TABLE time_entries ADD COLUMN rollup_productive_time INTEGER DEFAULT 0");
  testing::internal::CaptureStdout();
  store::apply_migration(conn, "026_add_project_rollups_and_fixed_price",
                         store::migration_script("026_add_project_rollups_and_fixed_price"));
  testing::internal::GetCapturedStdout();
  // This column was not added above, so the run has gone on from where the failed start stopped.
  // The two checks on projects show that it also got through the later part of the script.
  EXPECT_TRUE(store::column_exists(conn, "time_entries", "rollup_break_time"));
  EXPECT_TRUE(store::column_exists(conn, "projects", "fixed_price"));
  EXPECT_FALSE(store::column_exists(conn, "projects", "budget"));
}

TEST_F(MigrationRunnerTest, RecordAndSchemaQueries) {
  auto conn = migrated("a.db");
  auto first = text(conn, "SELECT applied_at FROM migrations WHERE name = '001_create_user_profile'");
  // Recording a name again is not an error. It adds no second row and keeps the time of the first
  // record.
  store::record_migration(conn, "001_create_user_profile");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM migrations WHERE name = '001_create_user_profile'"), 1);
  EXPECT_EQ(text(conn, "SELECT applied_at FROM migrations WHERE name = '001_create_user_profile'"), first);
  // A missing table gives a plain false instead of an error.
  EXPECT_FALSE(store::column_exists(conn, "no_such_table", "id"));
  // The lookup compares names with their exact case, although SQLite itself ignores the case of
  // column names in queries.
  EXPECT_FALSE(store::column_exists(conn, "user_profile", "Display_Name"));
  EXPECT_TRUE(store::column_exists(conn, "user_profile", "display_name"));
  EXPECT_TRUE(store::table_exists(conn, "tasks"));
  EXPECT_FALSE(store::table_exists(conn, "app_entries_summary"));  // a view, not a table
}

}  // namespace
}  // namespace vantory::test
