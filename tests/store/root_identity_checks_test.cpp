/*
 * Runs the root identity validation against a freshly migrated root database and then damages that
 * database on purpose to see what is reported. The fixture holds one open connection, and
 * failure() turns the outcome of a validation into text that can be compared. The steps of the
 * first test share that database, so each damage is undone or overwritten before the next; their
 * order matters because validation reports one problem at a time.
 */
#include <gtest/gtest.h>

#include "migrated_store.h"
#include "store/root_identity_checks.h"

namespace vantory::test {
namespace {

class RootIdentityChecksTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    conn_ = migrated("Vantory/vantory.db", store::MigrationTarget::root);
    owner_ = text(conn_, "SELECT profile_id FROM canonical_identity");
  }
  // Gives an empty string when validation passes and the error text when it throws AppError. Other
  // exception types are not caught here and fail the test.
  std::string failure() {
    try {
      store::validate_root_identity(conn_);
      return "";
    } catch (const AppError& error) {
      return error.text();
    }
  }
  void add_profile(const std::string& id) {
    conn_.execute(
        "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES (?1, 'N', "
        "'{}', 'UTC', 't', 't')",
        id);
  }
  db::Connection conn_;
  std::string owner_;
};

TEST_F(RootIdentityChecksTest, ValidationFailuresHaveTheirTexts) {
  EXPECT_EQ(failure(), "");

  conn_.exec("UPDATE canonical_identity SET is_active = 0");
  EXPECT_EQ(failure(), "Validation error: Expected exactly one active local identity, found 0");

  // The index has to go before the batch below can leave two active identities side by side.
  conn_.exec("DROP INDEX idx_canonical_identity_one_active");
  add_profile("second");
  conn_.exec(
      "UPDATE canonical_identity SET is_active = 1;"
      "INSERT INTO canonical_identity (profile_id, device_id, is_active, created_at, updated_at) VALUES ('second', "
      "'d2', 1, 't', 't');");
  EXPECT_EQ(failure(), "Validation error: Expected exactly one active local identity, found 2");
  // Back to one active identity, so the next failure comes from the ghost row alone.
  conn_.exec("UPDATE canonical_identity SET is_active = 0 WHERE profile_id = 'second'");

  conn_.exec(
      "PRAGMA foreign_keys = OFF;"
      "INSERT INTO canonical_identity (profile_id, device_id, is_active, created_at, updated_at) VALUES ('ghost', "
      "'d3', 0, 't', 't');"
      "PRAGMA foreign_keys = ON;");
  EXPECT_EQ(failure(), "Validation error: Local identity references 1 missing user_profile row(s)");
  conn_.exec("DELETE FROM canonical_identity WHERE profile_id = 'ghost'");

  // The profile comes first because the rows below refer to it. The workbook note belongs to
  // local-user as well, yet the expected text does not list that table.
  add_profile("local-user");
  conn_.exec(
      "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES "
      "('i1', 'local-user', 'A', 'k', 't', 't'), ('i2', 'local-user', 'B', 'k', 't', 't'), ('i3', 'local-user', 'C', "
      "'k', 't', 't');"
      "INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, "
      "idempotency_key, created_at) "
      "VALUES ('e', 'local-user', 'd', 'profile', 'x', 'upsert', '{}', 'k', 't');"
      "INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, created_at, updated_at) VALUES ('w', "
      "'local-user', 'n', 'd', 'b', 't', 't');");
  EXPECT_EQ(failure(),
            "Validation error: Legacy local-user rows remain after canonical identity migration: "
            "user_profile.id=1, app_icons.user_id=3, sync_outbox.local_profile_id=1");
  EXPECT_TRUE(store::check_legacy_local_user_rows(conn_));

  // The local-user rows are still there, so this also shows that a missing identity is reported
  // ahead of them.
  conn_.exec("DELETE FROM canonical_identity");
  EXPECT_EQ(failure(), "Validation error: Expected at least one local identity, found 0");
}

TEST_F(RootIdentityChecksTest, MissingTablesAndColumnsCountNothing) {
  EXPECT_EQ(store::count_local_user_rows(conn_, "no_such_table", "user_id"), 0);
  EXPECT_EQ(store::count_local_user_rows(conn_, "user_profile", "no_such_column"), 0);
  conn_.exec("DROP TABLE clients");
  EXPECT_FALSE(store::check_legacy_local_user_rows(conn_));
  EXPECT_TRUE(store::active_identity_has_profile_row(conn_));
}

TEST_F(RootIdentityChecksTest, FailedValidationStopsTheRun) {
  add_profile("local-user");
  testing::internal::CaptureStdout();
  try {
    store::run_migrations(conn_, store::MigrationTarget::root);
    // The capture ends before FAIL, which returns from the test. gtest allows one stdout capture
    // at a time, so a capture left open would break the next one.
    testing::internal::GetCapturedStdout();
    FAIL() << "expected an error";
  } catch (const AppError& error) {
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.text(),
              "Validation error: Legacy local-user rows remain after canonical identity migration: user_profile.id=1");
  }
  // A profile database is never validated.
  testing::internal::CaptureStdout();
  // The local-user row is still present, so a validation here would throw and fail the test.
  store::run_migrations(conn_, store::MigrationTarget::profile);
  testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace vantory::test
