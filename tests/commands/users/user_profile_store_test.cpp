// The user_profile store on a migrated profile database.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/app_error.h"
#include "commands/users/user_profile_store.h"
#include "store/access.h"
#include "store/migrated_store.h"

namespace vantory::users {
namespace {

using test::count;
using test::text;

// Runs each test on a migrated copy of the profile database, with one connection shared between
// the store functions and the test's own SQL. The store functions take no connection argument, so
// SetUp must register the slot as the active one before the first insert. The migrated database
// already holds a profile, so ann is never the only row.
class UserRepository : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    slot = std::make_shared<store::LockedConnection>(migrated("profile.db"));
    store::set_active_profile_connection(slot);
    ann = insert_user_profile(default_user_settings("Ann", std::string("ann@example.com"), "UTC"));
  }
  void TearDown() override {
    // Unregisters the connection before the base class tears down, so the active slot doesn't
    // outlive its test.
    store::clear_active_profile_connection();
    StoreTest::TearDown();
  }
  // Runs fn on the shared connection through the slot and hands back whatever fn returns, so a
  // query's value reaches the assertion directly.
  template <typename F>
  auto sql(F&& fn) {
    return slot->with(std::forward<F>(fn));
  }
  void exec(const std::string& statement) {
    sql([&](db::Connection& c) { c.exec(statement); });
  }
  // Returns the text of the AppError that fn throws, or "" when it finishes normally. Other
  // exception types pass through and fail the test.
  std::string failure(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const AppError& e) {
      return e.text();
    }
    return "";
  }

  std::shared_ptr<store::LockedConnection> slot;
  UserProfile ann;
};

TEST_F(UserRepository, InsertStoresEveryFieldOfTheRecord) {
  UserProfile p = default_user_settings("Bo", std::nullopt, "Europe/Berlin");
  p.date_format = "DD.MM.YYYY";
  p.daily_goal_hours = 6.5;
  p.project_check_in_choice_at = "2026-01-01T00:00:00+00:00";
  UserProfile stored = insert_user_profile(p);
  // The returned record equals the one passed in, so insert keeps the caller's id, timestamps and
  // sync fields rather than making new ones.
  EXPECT_EQ(stored, p);
  EXPECT_EQ(find_user_by_id(p.id), p);
  EXPECT_TRUE(stored.bill_idle_time);
  // The consent column isn't part of UserProfile, so only raw SQL can show that a new row starts
  // with an empty object.
  EXPECT_EQ(sql([&](db::Connection& c) {
              return text(c, "SELECT privacy_consent_data FROM user_profile WHERE id = '" + p.id + "'");
            }),
            "{}");
  // The new profile has its own id, so the shared email alone causes the refusal. SQLite's UNIQUE
  // allows repeated NULLs, so profiles without an email don't collide.
  EXPECT_EQ(failure([&] { insert_user_profile(default_user_settings("Dup", std::string("ann@example.com"), "UTC")); }),
            "Database error: UNIQUE constraint failed: user_profile.email");
}

TEST_F(UserRepository, LookupsAreExact) {
  EXPECT_EQ(find_user_by_email("ann@example.com").id, ann.id);
  // Only the case of the first letter differs, so the lookup must not fold case.
  EXPECT_EQ(failure([] { find_user_by_email("Ann@example.com"); }),
            "Not found: User with email Ann@example.com not found");
  EXPECT_EQ(failure([] { find_user_by_id("nobody"); }), "Not found: User with id nobody not found");
}

TEST_F(UserRepository, MapperFollowsTheStorageClassRules) {
  // Each set clause goes into an UPDATE on ann's row. 4294967296 is 2^32, which SQLite stores but
  // a 32-bit field can't hold; x'55' stays a blob even in a text column; and the byte ff never
  // occurs in valid UTF-8. The last three rows still read: a whole number serves as a double, any
  // nonzero integer as true, and the schedule text may have spaces around it.
  struct Case {
    std::string set;
    std::string error;  // "" when the row still reads
  } cases[] = {
      {"onboarding_completed = NULL",
       "Database error: Invalid column type Null at index: 4, name: onboarding_completed"},
      {"synced = NULL", "Database error: Invalid column type Null at index: 19, name: synced"},
      // INTEGER affinity keeps a whole 120.0 as the integer 120; a fraction stays real.
      {"idle_threshold_minutes = 120.5",
       "Database error: Invalid column type Real at index: 11, name: idle_threshold_minutes"},
      {"break_threshold_minutes = 4294967296",
       "Database error: Integer 4294967296 out of range at index: 60, name: break_threshold_minutes"},
      {"timezone = x'55'", "Database error: Invalid column type Blob at index: 7, name: timezone"},
      {"display_name = CAST(x'ff41' AS TEXT)", "Database error: Invalid UTF-8 text at index: 1, name: display_name"},
      {"daily_goal_hours = 8", ""},
      {"play_sounds = 2, dnd_enabled = -1, track_breaks = 0", ""},
      {"work_schedule = '  {\"monday\": 1} '", ""},
  };
  for (const auto& c : cases) {
    // The savepoint confines each bad value to its own case. ROLLBACK TO undoes the update but
    // leaves the savepoint open, so RELEASE is needed to close it before the next round.
    exec("SAVEPOINT s; UPDATE user_profile SET " + c.set + " WHERE id = '" + ann.id + "'");
    EXPECT_EQ(failure([&] { find_user_by_id(ann.id); }), c.error) << c.set;
    exec("ROLLBACK TO s; RELEASE s");
  }
  // Stores the tolerated values for good this time, to check what they read as and not just that
  // they read.
  exec(
      "UPDATE user_profile SET daily_goal_hours = 8, play_sounds = 2, dnd_enabled = -1, track_breaks = 0, "
      "work_schedule = '{}' WHERE id = '" +
      ann.id + "'");
  UserProfile p = find_user_by_id(ann.id);
  EXPECT_EQ(p.daily_goal_hours, 8.0);
  EXPECT_TRUE(p.play_sounds);
  EXPECT_TRUE(p.dnd_enabled);
  EXPECT_FALSE(p.track_breaks);
  // An empty stored object reads as the full default schedule.
  EXPECT_EQ(p.work_schedule, default_work_schedule());
  // Reading never rewrites the stored schedule.
  EXPECT_EQ(sql([&](db::Connection& c) {
              return text(c, "SELECT work_schedule FROM user_profile WHERE id = '" + ann.id + "'");
            }),
            "{}");
}

TEST_F(UserRepository, UpdateWritesOnlyTheNamedColumns) {
  // Sets synced to 1 so that the reset below is visible, and puts in consent data that the update
  // must leave alone.
  exec("UPDATE user_profile SET privacy_consent_data = '{\"policy_version\":\"3\"}', synced = 1 WHERE id = '" + ann.id +
       "'");
  // The callback gets the loaded record and the open connection, edits the record, and returns the
  // names of the columns to write.
  UserProfile stored = update_user_profile(ann.id, [&](UserProfile& p, db::Connection& conn) {
    // Another writer changes a column while this edit is under way; a
    // write-back of the whole loaded row would put the old theme back.
    conn.exec("UPDATE user_profile SET theme = 'dark' WHERE id = '" + ann.id + "'");
    p.play_sounds = false;
    p.theme = "light";         // changed in the record but not named: not written
    p.created_at = "changed";  // never written
    return std::vector<std::string_view>{"play_sounds"};
  });
  // The result shows the row after the write: neither "light" from the edited record nor the theme
  // loaded before the callback ran.
  EXPECT_EQ(stored.theme, "dark");
  EXPECT_FALSE(stored.play_sounds);
  EXPECT_EQ(stored.created_at, ann.created_at);
  // Every successful update marks the profile unsynced, raises sync_version by one and renews
  // updated_at, whichever columns are named.
  EXPECT_FALSE(stored.synced);
  EXPECT_EQ(stored.sync_version, ann.sync_version + 1);
  EXPECT_NE(stored.updated_at, ann.updated_at);
  EXPECT_EQ(stored, find_user_by_id(ann.id));

  // An empty column list still counts as an update. Ann starts at version 1, the first update
  // makes it 2 and this one 3.
  UserProfile twice =
      update_user_profile(ann.id, [](UserProfile&, db::Connection&) { return std::vector<std::string_view>{}; });
  EXPECT_EQ(twice.sync_version, ann.sync_version + 2);
  EXPECT_FALSE(twice.synced);
  EXPECT_EQ(sql([&](db::Connection& c) {
              return text(c, "SELECT privacy_consent_data FROM user_profile WHERE id = '" + ann.id + "'");
            }),
            "{\"policy_version\":\"3\"}");
}

TEST_F(UserRepository, FailedEditOrMissingRowWritesNothing) {
  EXPECT_EQ(failure([] {
              update_user_profile("nobody",
                                  [](UserProfile&, db::Connection&) { return std::vector<std::string_view>{}; });
            }),
            "Not found: User with id nobody not found");
  EXPECT_EQ(failure([&] {
              // The return type is spelled out because the body only throws, and the lambda's type
              // would otherwise be deduced as void.
              update_user_profile(ann.id, [&](UserProfile& p, db::Connection& conn) -> std::vector<std::string_view> {
                conn.exec("UPDATE user_profile SET theme = 'dark' WHERE id = '" + ann.id + "'");
                p.play_sounds = false;
                throw AppError::validation("refused");
              });
            }),
            "Validation error: refused");
  EXPECT_EQ(find_user_by_id(ann.id), ann);  // the edit's own statement was rolled back too
  // Column names are checked against the writable profile columns, so a callback can't change a
  // row's key.
  EXPECT_EQ(failure([&] {
              update_user_profile(ann.id,
                                  [](UserProfile&, db::Connection&) { return std::vector<std::string_view>{"id"}; });
            }),
            "Internal error: id is not a writable profile column");
}

TEST_F(UserRepository, DeleteCascadesAndTheIdentityRowRestricts) {
  UserProfile bo = insert_user_profile(default_user_settings("Bo", std::nullopt, "UTC"));
  // Gives Bo a dependent row, so the zero count below shows that deleting the profile removes its
  // projects as well.
  exec("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p1', '" + bo.id +
       "', 'Work', 'now', 'now')");
  delete_user_profile(bo.id);
  EXPECT_EQ(sql([](db::Connection& c) { return count(c, "SELECT COUNT(*) FROM projects"); }), 0);
  // Deleting a row that is already gone is an error, not a silent success.
  EXPECT_EQ(failure([&] { delete_user_profile(bo.id); }), "Not found: User with id " + bo.id + " not found");

  // The migrated database holds the identity row of its first profile.
  std::string active = sql([](db::Connection& c) { return text(c, "SELECT profile_id FROM canonical_identity"); });
  UserProfile before = find_user_by_id(active);
  // The identity row refers to this profile through a restricting foreign key, so the delete fails
  // and the profile stays as it was.
  EXPECT_EQ(failure([&] { delete_user_profile(active); }), "Database error: FOREIGN KEY constraint failed");
  EXPECT_EQ(find_user_by_id(active), before);
}

TEST_F(UserRepository, ListIsNewestFirst) {
  size_t before = list_user_profiles().size();
  UserProfile older = default_user_settings("Old", std::nullopt, "UTC");
  // This profile is inserted last but carries the oldest date, so insertion order and creation
  // order disagree and only sorting by created_at puts it at the end.
  older.created_at = "2000-01-01T00:00:00+00:00";
  insert_user_profile(older);
  auto list = list_user_profiles();
  // Stops the test on a wrong size, because front() and back() below need a list that isn't empty.
  ASSERT_EQ(list.size(), before + 1);
  EXPECT_EQ(list.front().id, ann.id);
  EXPECT_EQ(list.back().id, older.id);
  for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].created_at, list[i].created_at);
}

TEST_F(UserRepository, PoisonedConnectionAnswersTheLockText) {
  // An exception other than AppError that escapes from inside the slot reaches the caller and
  // poisons the connection, so the next lookup fails before reading. An AppError thrown by an edit
  // doesn't do this: in the failed-edit test the following lookup still works.
  EXPECT_THROW(sql([](db::Connection&) -> int { throw std::runtime_error("fault"); }), std::runtime_error);
  EXPECT_EQ(failure([&] { find_user_by_id(ann.id); }),
            "Internal error: Failed to lock database connection: poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace vantory::users
