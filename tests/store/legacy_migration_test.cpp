/*
 * Brings a database to a chosen point of the migration list, plants rows in the state an older
 * install could hold, then runs the remaining migrations and checks what became of those rows.
 * apply_scripts_before from the shared fixture does the first part, and run_logged does the last
 * and hands back the printed log. The planted rows have to go in between the two, because a
 * migration that is already recorded is skipped and would not touch them. Each test works in a
 * temporary data folder of its own, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <regex>

#include "migrated_store.h"
#include "store/migration_runner.h"
#include "store/migration_steps.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using store::MigrationTarget;

// Matches a lowercase version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or
// b. regex_match needs the whole string to fit, so a leftover 'local-user' fails.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Runs the migrations and returns what they printed, so that a test can look for single log lines.
// When the run throws, the capture is closed before the exception goes on. GoogleTest allows one
// stdout capture at a time, so one left open would abort the next test that starts its own.
std::string run_logged(db::Connection& conn, MigrationTarget target) {
  testing::internal::CaptureStdout();
  try {
    store::run_migrations(conn, target);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  return testing::internal::GetCapturedStdout();
}

// Adds the root database and the placeholder rows to StoreTest. The tests put extra rows beside
// these where a case needs a rival profile or a recorded identity.
class LegacyMigrationTest : public StoreTest {
 protected:
  db::Connection root() { return store::open_database(path("Vantory/vantory.db")); }

  // Rows of the placeholder profile as an early version wrote them.
  static void add_local_user_rows(db::Connection& conn, const char* email) {
    // The email is bound as a parameter because it may be absent. A null pointer becomes an empty
    // optional here, since building a std::string from it would be undefined behaviour.
    conn.execute(
        "INSERT INTO user_profile (id, display_name, email, work_schedule, timezone, daily_goal_hours, created_at, "
        "updated_at, "
        "currency) VALUES ('local-user', 'Ada', ?1, '{\"mon\":8}', 'Europe/Paris', 6.5, '2024-01-01 09:00:00', "
        "'2024-02-01 09:00:00', 'EUR')",
        email ? std::optional<std::string>(email) : std::nullopt);
    // One row for each of the seven tables whose owner the first test checks afterwards. Rows that
    // are referred to go in first: project p1, then time entry t1 that names p1, then app entry a1
    // that names t1. The times can be plain letters because these columns accept any text.
    conn.exec(
        "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p1', 'local-user', 'Book', 't', "
        "'t');"
        "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, created_at, updated_at) "
        "VALUES ('t1', 'local-user', 'p1', 's', 'e', 60, 't', 't');"
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, created_at, updated_at) "
        "VALUES ('a1', 'local-user', 't1', 'Editor', 's', 't', 't');"
        "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('i1', 'local-user', "
        "'Editor', 'k', 't', 't');"
        "INSERT INTO app_category_map (id, user_id, app_name, category, created_at, updated_at) VALUES ('c1', "
        "'local-user', 'Editor', 'work', 't', 't');"
        "INSERT INTO autostart_rules (id, user_id, app_name, created_at, updated_at) VALUES ('r1', 'local-user', "
        "'Editor', 't', 't');"
        "INSERT INTO focus_templates (id, user_id, name, template_type, created_at, updated_at) VALUES ('f1', "
        "'local-user', 'F', 'focus', 't', 't');");
  }
};

// The placeholder is the only profile here, so there is nothing to merge into. It has to keep its
// settings and get a new id, and that id has to reach the identity and all the rows it owned.
TEST_F(LegacyMigrationTest, LocalUserProfileMovesToANewIdWithItsRowsAndEmail) {
  auto conn = root();
  // The stop value is compared with the first three characters of each script name. Scripts up to
  // 044 are applied and recorded here, and 045 onwards is left for run_logged.
  apply_scripts_before(conn, "045");
  add_local_user_rows(conn, "ada@example.com");
  run_logged(conn, MigrationTarget::root);

  // The queries below read user_profile without a WHERE clause, so they only mean something if
  // there is exactly one row. That is why this check ends the test when it fails.
  ASSERT_EQ(count(conn, "SELECT COUNT(*) FROM user_profile"), 1);
  std::string id = text(conn, "SELECT id FROM user_profile");
  EXPECT_TRUE(std::regex_match(id, kUuid)) << id;
  auto p = conn.prepare(
      "SELECT display_name, email, work_schedule, timezone, daily_goal_hours, created_at, currency FROM user_profile");
  ASSERT_TRUE(p.step());
  EXPECT_EQ(p.get_text(0), "Ada");
  EXPECT_EQ(p.get_text(1), "ada@example.com");
  EXPECT_EQ(p.get_text(2), "{\"mon\":8}");
  EXPECT_EQ(p.get_text(3), "Europe/Paris");
  EXPECT_DOUBLE_EQ(p.get_double(4), 6.5);
  EXPECT_EQ(p.get_text(5), "2024-01-01 09:00:00");
  EXPECT_EQ(p.get_text(6), "EUR");
  EXPECT_EQ(text(conn, "SELECT profile_id FROM canonical_identity WHERE is_active = 1"), id);
  for (const char* table : {"projects", "time_entries", "app_entries", "app_icons", "app_category_map",
                            "autostart_rules", "focus_templates"}) {
    // group_concat(DISTINCT ...) gives a bare id only if every row of the table has the same
    // owner. One row left behind would add 'local-user' to the list, and an emptied table would
    // give NULL, which text() turns into "<null>". Both fail the comparison, so lost rows are
    // noticed as well as unmoved ones.
    EXPECT_EQ(text(conn, fmt::format("SELECT group_concat(DISTINCT user_id) FROM {}", table)), id) << table;
  }
  // Tracked time means onboarding is over; the profile was never linked so nothing else is re-queued.
  EXPECT_EQ(count(conn, "SELECT completed FROM onboarding_progress WHERE user_id = '" + id + "'"), 1);
  // The file as it was before the identity migrations is kept.
  ASSERT_TRUE(fs::exists(path("Vantory/vantory.db.pre-canonical.bak")));
  // Opened read-only so that looking at the copy cannot change it. Finding 'local-user' in it
  // shows that the copy was taken before the profile got its new id.
  auto copy = db::Connection::open(path("Vantory/vantory.db.pre-canonical.bak").string(), SQLITE_OPEN_READONLY);
  EXPECT_EQ(text(copy, "SELECT id FROM user_profile"), "local-user");
}

// Both profiles own an icon for 'Editor'. Moving i1 to 'real' would give that user two icons for
// one app, so the placeholder's row is dropped and i2 stays. The time entry has no counterpart and
// simply changes owner.
TEST_F(LegacyMigrationTest, LocalUserBesideARealProfileMergesIntoTheOldest) {
  auto conn = root();
  apply_scripts_before(conn, "045");
  add_local_user_rows(conn, nullptr);
  // This profile dates from 2023-01-01 and the placeholder from 2024-01-01, so 'real' is the older
  // of the two as well as the only one with an id of its own.
  conn.exec(
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES ('real', "
      "'R', '{}', 'UTC', '2023-01-01', 't');"
      "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('i2', 'real', 'Editor', "
      "'k2', 't', 't');");
  run_logged(conn, MigrationTarget::root);
  // Without DISTINCT each remaining profile adds its id to the list, so the single word "real"
  // also proves that the placeholder row is gone.
  EXPECT_EQ(text(conn, "SELECT group_concat(id) FROM user_profile"), "real");
  EXPECT_EQ(text(conn, "SELECT profile_id FROM canonical_identity"), "real");
  EXPECT_EQ(text(conn, "SELECT group_concat(id) FROM app_icons"), "i2");  // the duplicate went
  EXPECT_EQ(text(conn, "SELECT user_id FROM time_entries"), "real");
}

TEST_F(LegacyMigrationTest, IdentityNamingTheLocalUserIsRepairedAndBackedUpFirst) {
  // An install that recorded 045 to 047 while its identity still named the placeholder.
  auto conn = root();
  // Stopping at 046 leaves the canonical_identity table in place for the insert below, while the
  // step recorded by hand there has not done its work.
  apply_scripts_before(conn, "046");
  add_local_user_rows(conn, "ada@example.com");
  // Recording 046 by hand makes the runner skip it, so the identity row keeps naming the
  // placeholder. Applying the real script here would spoil the starting state.
  conn.exec(
      "INSERT INTO canonical_identity (id, profile_id, device_id, created_at, updated_at) VALUES (1, 'local-user', "
      "'dev', 't', 't');"
      "INSERT INTO migrations (name, applied_at) VALUES ('046_canonical_user_migration', 't');");
  testing::internal::CaptureStdout();
  // 047 is applied for real, as the row added next needs the onboarding_responses_local table.
  store::apply_migration(conn, "047_onboarding_persistence", store::migration_script("047_onboarding_persistence"));
  testing::internal::GetCapturedStdout();
  // An answer owned by the placeholder, in a table that add_local_user_rows does not fill. The
  // repair has to move this row too.
  conn.exec(
      "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, answered_at) VALUES ('q1', "
      "'local-user', 'role', 'dev', 't')");

  // By now 045 to 047 are all recorded and will be passed over. The new id must therefore come
  // from another part of the run.
  auto out = run_logged(conn, MigrationTarget::root);
  // The log line shows that the backup was made during this run.
  EXPECT_NE(out.find("[DB] Created pre-canonical identity backup at: "), std::string::npos);
  std::string id = text(conn, "SELECT id FROM user_profile");
  EXPECT_TRUE(std::regex_match(id, kUuid)) << id;
  EXPECT_EQ(text(conn, "SELECT email FROM user_profile"), "ada@example.com");
  EXPECT_EQ(text(conn, "SELECT profile_id FROM canonical_identity"), id);
  EXPECT_EQ(text(conn, "SELECT user_id FROM onboarding_responses_local"), id);
  // The full list has 64 records: 59 scripts and the five code steps 054, 063, 064, 067 and 069.
  // The hand-written record of 046 counts once, because names are unique.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM migrations"), 64);
}

// Imitates an install that stopped after a step had changed the schema but before it was recorded.
// SQLite rejects a second ADD COLUMN of the same name, so each step has to look at what is there
// before it adds anything.
TEST_F(LegacyMigrationTest, PartlyAppliedCodeStepsFinishWithoutRedoingWork) {
  auto conn = root();
  apply_scripts_before(conn, "054");
  // The column exists but 054 has no record. The run must accept it as it is and write the record.
  conn.exec("ALTER TABLE sync_state ADD COLUMN last_pulled_id TEXT");
  // 063 half done: one of its five columns is there already.
  testing::internal::CaptureStdout();
  for (const char* name :
       {"055_coalesce_high_churn_sync_outbox", "056_sync_activity_icons", "057_profile_privacy_consent_data",
        "058_queue_full_sync_repair", "059_bill_idle_time_default_on", "060_tombstone_natural_keys",
        "061_idle_threshold_sane_default", "062_create_workbook_notes"}) {
    // Applying 055 to 062 by name leaves the gap at 054 behind them. The run then has to finish an
    // older step as well as 063 and 064, and it cannot rely on the last record to know where to go
    // on.
    store::apply_migration(conn, name, store::migration_script(name));
  }
  testing::internal::GetCapturedStdout();
  conn.exec("ALTER TABLE user_profile ADD COLUMN widget_coach_enabled INTEGER NOT NULL DEFAULT 1");
  // There is no WHERE clause, so this turns check-ins on for the profile that the earlier
  // migrations made. The interval checked at the end depends on it.
  conn.exec("UPDATE user_profile SET project_check_in_enabled = 1");
  // With this column present 064 has nothing to add and only needs its record.
  conn.exec("ALTER TABLE autostart_rules ADD COLUMN project_id TEXT");

  auto out = run_logged(conn, MigrationTarget::root);
  EXPECT_NE(out.find("Migration 054_cloud_pull_cursors partially applied; finalizing migration record"),
            std::string::npos);
  EXPECT_NE(out.find("Migration 063_v3_local_profile_settings partially applied; adding only missing columns"),
            std::string::npos);
  EXPECT_NE(out.find("Migration 064_autostart_rule_project_id partially applied; finalizing migration record"),
            std::string::npos);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_onboarding_progress_user_unique'"), 1);
  // A new root database ends with the same 76 columns, so the half-done table has caught up with
  // no column missing.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM pragma_table_info('user_profile')"), 76);
  // The interval was missing, so check-in users keep their 30 minutes until 068 moves unchosen ones to 15.
  EXPECT_EQ(count(conn, "SELECT project_check_in_interval_minutes FROM user_profile"), 15);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM migrations"), 64);
}

// Covers the other end of the partial case: all five columns are there but the step is not
// recorded. It must add nothing and leave the values alone.
TEST_F(LegacyMigrationTest, Step063WithAllColumnsOnlyRecords) {
  auto conn = root();
  apply_scripts_before(conn, "063");
  for (const char* column :
       {"widget_coach_enabled INTEGER NOT NULL DEFAULT 1", "schedule_reminder_enabled INTEGER NOT NULL DEFAULT 1",
        "goal_pacing_alert_enabled INTEGER NOT NULL DEFAULT 1",
        "project_check_in_interval_minutes INTEGER NOT NULL DEFAULT 15", "project_check_in_choice_at TEXT"}) {
    // SQLite accepts a NOT NULL column in ALTER TABLE only with a default that is not null. The
    // choice time may be null and so needs none.
    conn.exec(fmt::format("ALTER TABLE user_profile ADD COLUMN {}", column));
  }
  // 45 is neither the column default of 15 nor the older 30, so any rewrite of the interval would
  // show in the last check.
  conn.exec("UPDATE user_profile SET project_check_in_enabled = 1, project_check_in_interval_minutes = 45");
  testing::internal::CaptureStdout();
  // Called directly instead of through run_migrations. No later step, such as 068, runs
  // afterwards, so the interval checked below is what 063 itself left.
  store::run_migration_063_local_profile_settings(conn);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(store::is_migration_applied(conn, "063_v3_local_profile_settings"));
  EXPECT_EQ(count(conn, "SELECT project_check_in_interval_minutes FROM user_profile"), 45);
}

TEST_F(LegacyMigrationTest, DataRulesOfSingleSteps) {
  auto conn = root();
  apply_scripts_before(conn, "032");
  // Three cases for 032. a1 has a known program name in capitals and its own suffix in the title.
  // a2 has an unknown program name but a title with a known suffix after a long dash. a3 has a
  // suffix that differs from the known text only in its case.
  conn.exec(
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES ('u', 'U', "
      "'{}', 'UTC', 't', 't');"
      "INSERT INTO time_entries (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('t', 'u', 's', "
      "'e', 't', 't');"
      "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, created_at, "
      "updated_at) VALUES "
      "('a1', 'u', 't', 'CHROME.EXE', 'Inbox - Google Chrome', 's', 't', 't'),"
      "('a2', 'u', 't', 'unknown.exe', 'Notes \u2014 Visual Studio Code', 's', 't', 't'),"
      "('a3', 'u', 't', 'Code.exe', 'main.cpp - visual studio code', 's', 't', 't');");
  testing::internal::CaptureStdout();
  store::apply_migration(conn, "032_create_app_entries_summary_view",
                         store::migration_script("032_create_app_entries_summary_view"));
  testing::internal::GetCapturedStdout();
  // Joining with || gives NULL if either column is NULL, so one comparison covers both the name
  // and the title.
  EXPECT_EQ(text(conn, "SELECT app_name || '|' || window_title FROM app_entries WHERE id = 'a1'"),
            "Google Chrome|Inbox");
  // Name and title are handled separately: the title loses its suffix although the program name is
  // not recognised and stays.
  EXPECT_EQ(text(conn, "SELECT app_name || '|' || window_title FROM app_entries WHERE id = 'a2'"), "unknown.exe|Notes");
  // LIKE matches the suffix whatever its case, but only the exact text is removed.
  EXPECT_EQ(text(conn, "SELECT app_name || '|' || window_title FROM app_entries WHERE id = 'a3'"),
            "Visual Studio Code|main.cpp - visual studio code");
}

TEST_F(LegacyMigrationTest, ProfileSettingRepairs) {
  auto conn = root();
  apply_scripts_before(conn, "043");
  struct Row {
    const char* id;
    const char* candle;  // combined, wick, flame
    const char* idle;
  };
  // "keep" has offsets of its own and an idle time of exactly 30, and both must survive. "old" and
  // "zero" hold offsets that are replaced by -315, 53, 200, and their idle times of 10 and 29
  // become 120. "slow" shows that a large idle time of 300 is not cut down, and "none" that a
  // missing one stays missing. Together 29 and 30 pin the limit: below 30 is reset, 30 itself is
  // kept.
  const Row rows[] = {{"keep", "-300, 50, 190", "30"},
                      {"old", "-204, 60, 117", "10"},
                      {"zero", "0, 0, 0", "29"},
                      {"slow", "-315, 53, 200", "300"},
                      {"none", "-315, 53, 200", "NULL"}};
  for (const auto& r : rows) {
    // The values are pasted into the SQL text, not bound. That lets one candle string fill three
    // columns and lets "NULL" act as the SQL keyword. The doubled braces are how fmt writes a
    // literal {}.
    conn.exec(fmt::format(
        "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at, "
        "candle_global_combined_offset, candle_global_wick_offset, candle_global_flame_offset, idle_threshold_minutes) "
        "VALUES ('{}', 'N', '{{}}', 'UTC', '2020-01-01', 't', {}, {})",
        r.id, r.candle, r.idle));
  }
  run_logged(conn, MigrationTarget::profile);
  // Reads the three offsets as one string without spaces, so "-300, 50, 190" from the table above
  // comes back as "-300,50,190".
  auto candle = [&](const char* id) {
    return text(conn, fmt::format("SELECT candle_global_combined_offset || ',' || candle_global_wick_offset || ',' || "
                                  "candle_global_flame_offset FROM user_profile WHERE id = '{}'",
                                  id));
  };
  // A NULL idle time comes back as "<null>" through text(), which keeps it apart from any number.
  auto idle = [&](const char* id) {
    return text(conn, fmt::format("SELECT idle_threshold_minutes FROM user_profile WHERE id = '{}'", id));
  };
  EXPECT_EQ(candle("keep"), "-300,50,190");
  EXPECT_EQ(candle("old"), "-315,53,200");
  EXPECT_EQ(candle("zero"), "-315,53,200");
  EXPECT_EQ(idle("keep"), "30");
  EXPECT_EQ(idle("old"), "120");
  EXPECT_EQ(idle("zero"), "120");
  EXPECT_EQ(idle("slow"), "300");
  EXPECT_EQ(idle("none"), "<null>");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM user_profile WHERE bill_idle_time <> 1"), 0);
}

// Two conditions must hold before 068 changes a row: the interval is 30 and no choice time is
// stored. 'default' meets both and moves to 15, 'chose' has a choice time and keeps 30, and
// 'other' has no choice time but keeps its 20.
TEST_F(LegacyMigrationTest, CheckInIntervalMovesTo15OnlyWithoutAChoice) {
  auto conn = migrated("p.db");
  // The database is already fully migrated, so the record of 068 is removed to make the runner
  // apply it once more, this time to the rows added here.
  conn.exec(
      "DELETE FROM migrations WHERE name = '068_checkin_interval_15';"
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at, "
      "project_check_in_interval_minutes, "
      "project_check_in_choice_at) VALUES ('chose', 'C', '{}', 'UTC', 't', 't', 30, '2026-01-01'), "
      "('default', 'D', '{}', 'UTC', 't', 't', 30, NULL), ('other', 'O', '{}', 'UTC', 't', 't', 20, NULL);");
  run_logged(conn, MigrationTarget::profile);
  // The inner query sorts by id so that the joined text has a fixed order, and its IN list leaves
  // out the profile made by the migrations.
  EXPECT_EQ(text(conn,
                 "SELECT group_concat(id || '=' || project_check_in_interval_minutes) FROM "
                 "(SELECT * FROM user_profile WHERE id IN ('chose', 'default', 'other') ORDER BY id)"),
            "chose=30,default=15,other=20");
}

// Once a profile is linked to an account, 058 has to offer all its rows for upload again,
// including those already marked as synced.
TEST_F(LegacyMigrationTest, LinkedProfileIsQueuedInFullBy058) {
  auto conn = root();
  apply_scripts_before(conn, "058");
  std::string id = text(conn, "SELECT profile_id FROM canonical_identity");
  // Setting auth_user_id is what makes the profile count as linked. A new database leaves it null.
  conn.execute("UPDATE canonical_identity SET auth_user_id = 'acct'");
  // Both projects start with synced = 1, so the later check for zero proves that the flag was
  // reset. ?1 appears twice and takes the same owner id.
  conn.execute(
      "INSERT INTO projects (id, user_id, name, created_at, updated_at, synced) VALUES ('p', ?1, 'P', 't', 'u', 1), "
      "('q', ?1, 'Q', 't', 'u', 1)",
      id);
  // The test adds no outbox rows itself. The project inserts have queued them already, and these
  // updates only set their state: p as sent after two attempts, q as being sent.
  conn.exec(
      "UPDATE sync_outbox SET status = 'synced', attempt_count = 2 WHERE entity_id = 'p';"
      "UPDATE sync_outbox SET status = 'syncing' WHERE entity_id = 'q';");
  run_logged(conn, MigrationTarget::root);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM projects WHERE synced <> 0"), 0);
  auto device = text(conn, "SELECT device_id FROM canonical_identity");
  // The key is built as device, kind, row id and operation, so project p has
  // "<device>:project:p:upsert". Its event must be waiting again with the attempt count back at 0.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sync_outbox WHERE idempotency_key = '" + device +
                            ":project:p:upsert' AND status = 'pending' AND attempt_count = 0"),
            1);
  // An event in flight stays as it is.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sync_outbox WHERE entity_id = 'q'"), 1);
  EXPECT_EQ(text(conn, "SELECT status FROM sync_outbox WHERE entity_id = 'q'"), "syncing");
  // The profile gets its plain-key event beside the stamped one of its creation.
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sync_outbox WHERE idempotency_key = '" + device + ":profile:" + id +
                            ":upsert'"),
            1);
}

}  // namespace
}  // namespace vantory::test
