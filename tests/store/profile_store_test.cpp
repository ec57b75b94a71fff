// Owner normalisation, pruning, the dirty profile upsert and seeding, each on
// real store files made by the migrations (no slots involved).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "store/dirty_profile_upsert.h"
#include "store/migration_runner.h"
#include "store/open.h"
#include "store/owner_normalize.h"
#include "store/profile_seed.h"
#include "store/profile_validate.h"
#include "store/prune.h"
#include "support/host_process.h"

namespace vantory::store {
namespace {

class ProfileStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before profile, whose initialiser already uses the folder. Members are
  // destroyed in reverse order, so the connection also goes before the folder does.
  test::TempDir dir;
  db::Connection profile = open_migrated("profile.db", MigrationTarget::profile);

  // Takes the same steps for both kinds of file; the target picks which migrations run. The
  // connection is returned open, and the seeding tests keep a root connection beside the profile
  // one.
  db::Connection open_migrated(const char* name, MigrationTarget target) {
    auto conn = open_database(dir.path() / name);
    run_migrations(conn, target);
    return conn;
  }
  // A profile row with its identity, as the profile file of that owner holds it.
  static void add_profile(db::Connection& conn, const std::string& id, const char* email = nullptr) {
    // The id also makes the display name, so 'old' is stored as 'Name old' and a test can tell
    // whose values survived a merge. Without an email the column is NULL. No canonical_identity
    // row is written here; tests that need one insert it themselves.
    conn.execute(
        "INSERT INTO user_profile (id, display_name, email, work_schedule, timezone, created_at, updated_at) "
        "VALUES (?1, 'Name ' || ?1, ?2, '{}', 'UTC', '2024-01-01', '2024-01-01')",
        id, email ? std::optional<std::string>(email) : std::nullopt);
  }
  static void add_project(db::Connection& conn, const std::string& id, const std::string& owner) {
    conn.execute(
        "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES (?1, ?2, 'P', '2024-01-01', "
        "'2024-01-01')",
        id, owner);
  }
  static int64_t count(db::Connection& conn, const std::string& sql) { return conn.query_int64(sql); }
  // Removes whatever the migrations put in these tables, so a test can count from zero. Rows that
  // name a profile go before the profile rows, an order that also holds under enforced foreign
  // keys.
  void clear_profile_file() {
    profile.exec("DELETE FROM canonical_identity; DELETE FROM sync_outbox; DELETE FROM user_profile;");
  }
};

TEST_F(ProfileStoreTest, NormalisationMovesEveryOwnerReferenceAndKeepsTheEmail) {
  clear_profile_file();
  add_profile(profile, "old", "me@example.com");
  add_project(profile, "p1", "old");
  // A tombstone names its owner in local_profile_id rather than user_id, so it covers a reference
  // that a pass over user_id columns would miss.
  profile.execute(
      "INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at) VALUES "
      "('t1', 'project', 'gone', 'old', 'd', 'x')");
  {
    // Here the call runs inside the caller's transaction, while the next test calls it without
    // one; it has to work both ways.
    db::Transaction tx(profile);
    normalize_profile_database_owner(profile, "old", "new", std::string("acc"));
    tx.commit();
  }
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM user_profile"), 1);
  // No row 'new' existed beforehand, so the surviving row carries the old one's name and email
  // under the new id, plus the account id that was passed in.
  EXPECT_EQ(count(profile,
                  "SELECT COUNT(*) FROM user_profile WHERE id = 'new' AND email = 'me@example.com' AND auth_user_id "
                  "= 'acc' AND display_name = 'Name old'"),
            1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM projects WHERE user_id = 'new'"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM sync_tombstones WHERE local_profile_id = 'new'"), 1);
}

TEST_F(ProfileStoreTest, NormalisationKeepsTheNewRowsOwnValuesAndOneProfileEvent) {
  clear_profile_file();
  add_profile(profile, "old");
  add_profile(profile, "new");
  for (const char* owner : {"old", "new"}) {
    // One bound value fills the event id, profile id, entity id and key, giving
    // 'd:profile:old:upsert' and 'd:profile:new:upsert'. Re-keying the first would produce the
    // second, so the two events collide and just one may remain.
    profile.execute(
        "INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, "
        "idempotency_key, created_at) VALUES (?1, ?1, 'd', 'profile', ?1, 'upsert', '{}', 'd:profile:' || ?1 || "
        "':upsert', 'x')",
        std::string(owner));
  }
  normalize_profile_database_owner(profile, "old", "new", std::nullopt);
  // Both profile rows exist this time, so the target's own name wins over 'Name old'.
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM user_profile WHERE id = 'new' AND display_name = 'Name new'"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM user_profile"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'profile'"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM sync_outbox WHERE idempotency_key = 'd:profile:new:upsert'"), 1);
}

TEST_F(ProfileStoreTest, ProfilePruningKeepsOnlyTheKeysRows) {
  clear_profile_file();
  add_profile(profile, "me");
  add_profile(profile, "other");
  add_project(profile, "mine", "me");
  add_project(profile, "theirs", "other");
  int64_t removed = prune_profile_database(profile, "me");
  EXPECT_EQ(removed, 2);  // the other's project and profile row
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM projects"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM user_profile WHERE id = 'me'"), 1);
  // A second run finds nothing left to remove, so pruning can be repeated.
  EXPECT_EQ(prune_profile_database(profile, "me"), 0);
}

TEST_F(ProfileStoreTest, DirtyProfileUpsertIsOneEventPerProfileAndDevice) {
  clear_profile_file();
  add_profile(profile, "me");
  // Counts by the full idempotency key, built from device, entity type, profile id and operation.
  // A further event under the same key would raise the count to 2.
  auto events = [&] {
    return count(profile, "SELECT COUNT(*) FROM sync_outbox WHERE idempotency_key = 'dev:profile:me:upsert'");
  };
  // The NULL account id is what makes this profile unlinked.
  profile.exec(
      "INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, is_active, created_at, updated_at) "
      "VALUES ('me', 'dev', NULL, 1, 'x', 'x')");
  queue_dirty_profile_upsert(profile, "me");
  EXPECT_EQ(events(), 0) << "an unlinked profile gets no event";

  // Links the profile with a blank account id and marks it synced together, so the zero below is
  // due to the synced flag. The next step clears only that flag, and the event appears.
  profile.exec("UPDATE canonical_identity SET auth_user_id = '  '; UPDATE user_profile SET synced = 1");
  queue_dirty_profile_upsert(profile, "me");
  EXPECT_EQ(events(), 0) << "a synced profile gets no event";

  profile.exec("UPDATE user_profile SET synced = 0");
  queue_dirty_profile_upsert(profile, "me");
  ASSERT_EQ(events(), 1) << "a blank account id counts as linked";
  // Compared as text, so field order and spacing count as well. The updated_at value is the one
  // add_profile stored.
  EXPECT_EQ(
      profile.query_opt_text("SELECT payload_json FROM sync_outbox WHERE idempotency_key = 'dev:profile:me:upsert'"),
      R"({"id":"me","updated_at":"2024-01-01","sync_version":1})");

  // Queuing again reuses the failed row: the count stays 1, the status returns to pending, the
  // attempts drop from 3 to 0 and the error is cleared.
  profile.exec("UPDATE sync_outbox SET status = 'failed', attempt_count = 3, last_error = 'x'");
  queue_dirty_profile_upsert(profile, "me");
  EXPECT_EQ(events(), 1);
  EXPECT_EQ(count(profile,
                  "SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending' AND attempt_count = 0 AND "
                  "last_error IS NULL"),
            1);
  // A row in 'syncing' is left as it stands; resetting it like the failed one would turn its
  // attempt count from 1 back to 0.
  profile.exec("UPDATE sync_outbox SET status = 'syncing', attempt_count = 1");
  queue_dirty_profile_upsert(profile, "me");
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM sync_outbox WHERE status = 'syncing' AND attempt_count = 1"), 1);
}

TEST_F(ProfileStoreTest, ValidationCountsTheProfileAndIdentityRows) {
  // Turns the outcome into text, so a success and the exact error message can be compared alike.
  // An exception other than AppError is not caught and fails the test.
  auto failure = [&](const std::string& key) -> std::string {
    try {
      validate_profile_database(profile, key);
      return "passed";
    } catch (const AppError& e) {
      return e.text();
    }
  };
  clear_profile_file();
  // Both the profile and the identity row are missing here, and the profile count is the one
  // reported, so that check comes first.
  EXPECT_EQ(failure("me"), "Validation error: Profile database for me has 0 matching user_profile rows");
  add_profile(profile, "me");
  EXPECT_EQ(failure("me"), "Validation error: Profile database for me has 0 active identity rows");
  profile.exec(
      "INSERT INTO canonical_identity (profile_id, device_id, is_active, created_at, updated_at) VALUES ('me', 'd', "
      "1, 'x', 'x')");
  EXPECT_EQ(failure("me"), "passed");
  // The key's own rows are still complete; the extra profile row alone makes the validation fail.
  add_profile(profile, "other");
  EXPECT_EQ(failure("me"), "Validation error: Profile database for me contains 1 stray row(s) in user_profile.id");
}

// The owned tables: re-keying moves the planning and client rows too, while the
// validation counts clients but not the planning tables, in its own order.
TEST_F(ProfileStoreTest, OwnedTablesAreMovedAndCheckedEachByItsOwnList) {
  // Row ids are built from the owner, such as 'k-old' and later 'k-other', so a second call does
  // not clash with rows that were moved to a new owner but kept their ids.
  auto add_owned_rows = [&](const std::string& owner) {
    profile.execute(
        "INSERT INTO tasks (id, user_id, title, created_at, updated_at) VALUES ('k-' || ?1, ?1, 'T', 'x', 'x')", owner);
    profile.execute(
        "INSERT INTO plan_blocks (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('b-' || ?1, "
        "?1, '2024-01-01T09:00:00Z', '2024-01-01T10:00:00Z', 'x', 'x')",
        owner);
    profile.execute(
        "INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, created_at, updated_at) VALUES ('n-' "
        "|| ?1, ?1, 'x', '2024-01-01', 'B', 'x', 'x')",
        owner);
  };
  clear_profile_file();
  add_profile(profile, "old");
  add_owned_rows("old");
  profile.execute(
      "INSERT INTO clients (id, user_id, name, created_at, updated_at) VALUES ('c1', 'old', 'C', 'x', 'x')");
  {
    db::Transaction tx(profile);
    normalize_profile_database_owner(profile, "old", "new", std::nullopt);
    tx.commit();
  }
  // A table name cannot be a bound parameter, so it is formatted into the query from this fixed
  // list.
  for (const char* table : {"tasks", "plan_blocks", "workbook_notes", "clients"}) {
    EXPECT_EQ(count(profile, fmt::format("SELECT COUNT(*) FROM {} WHERE user_id = 'new'", table)), 1) << table;
  }

  auto failure = [&]() -> std::string {
    try {
      validate_profile_database(profile, "new");
      return "passed";
    } catch (const AppError& e) {
      return e.text();
    }
  };
  // Validation needs an active identity for 'new', and this test adds it by hand after the move.
  // The ASSERT below sets a passing baseline, so later failures come from the rows added after it.
  profile.exec(
      "INSERT INTO canonical_identity (profile_id, device_id, is_active, created_at, updated_at) VALUES ('new', 'd', "
      "1, 'x', 'x')");
  ASSERT_EQ(failure(), "passed");
  // Rows of an owner this file has no profile row for (the checks look at the owner column alone).
  profile.exec("PRAGMA foreign_keys = OFF");
  // The other owner now has a task, a plan block and a note in the file, yet validation still
  // passes because it does not count those tables.
  add_owned_rows("other");
  EXPECT_EQ(failure(), "passed");
  profile.execute(
      "INSERT INTO time_entries (id, user_id, start_time, created_at, updated_at) VALUES ('e1', 'other', 'x', 'x', "
      "'x')");
  EXPECT_EQ(failure(), "Validation error: Profile database for new contains 1 stray row(s) in time_entries.user_id");
  // The stray time entry is still there, but the message now names clients: that table is checked
  // first, and the first table with strays ends the validation.
  profile.execute(
      "INSERT INTO clients (id, user_id, name, created_at, updated_at) VALUES ('c2', 'other', 'C', 'x', 'x')");
  EXPECT_EQ(failure(), "Validation error: Profile database for new contains 1 stray row(s) in clients.user_id");
}

TEST_F(ProfileStoreTest, SeedingCopiesOnceThenOnlyRefreshesAndRebuildsTheIdentity) {
  auto root = open_migrated("vantory.db", MigrationTarget::root);
  // The ids are read from the migrated root file instead of being fixed in the test, so the
  // identity passed to the seeding matches what the root file holds.
  auto root_identity = root.prepare("SELECT profile_id, device_id FROM canonical_identity WHERE is_active = 1");
  ASSERT_TRUE(root_identity.step());
  ActiveIdentity identity{root_identity.get_text(0), root_identity.get_text(1), std::nullopt};
  add_project(root, "early", identity.profile_id);

  // The profile file was not cleared first, so the single user_profile row checked below shows
  // that the copy leaves no second profile beside the root's.
  seed_profile_database(profile, dir.path() / "vantory.db", identity);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM projects WHERE id = 'early'"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM migrations WHERE name = 'seed_completed'"), 1);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM user_profile"), 1);

  // Added after the seed_completed row exists, so this project shows whether a later call copies
  // again.
  add_project(root, "late", identity.profile_id);
  root.execute("UPDATE user_profile SET display_name = '  ', email = 'e@x' WHERE id = ?1", identity.profile_id);
  // The spaces matter: the trimmed 'acc' becomes the profile id and the owner of the projects,
  // while auth_user_id keeps ' acc ' exactly as given.
  identity.auth_user_id = " acc ";
  seed_profile_database(profile, dir.path() / "vantory.db", identity);
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM projects WHERE id = 'late'"), 0) << "a seeded file is not copied into";
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM projects WHERE id = 'early' AND user_id = 'acc'"), 1);
  EXPECT_EQ(count(profile,
                  "SELECT COUNT(*) FROM user_profile WHERE id = 'acc' AND email = 'e@x' AND "
                  "display_name <> '  ' AND auth_user_id = ' acc '"),
            1);
  EXPECT_EQ(count(profile,
                  "SELECT COUNT(*) FROM canonical_identity WHERE profile_id = 'acc' AND is_active = 1 AND "
                  "auth_user_id = ' acc '"),
            1);
  // One row in total, active or not: the identity written by the first seeding must not stay
  // behind under the earlier profile id.
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM canonical_identity"), 1);
  // No schema named rootdb may remain attached to the profile connection once the seeding returns.
  EXPECT_EQ(count(profile, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'rootdb'"), 0);
}

// On every later start the root row only fills what the profile lacks: a
// value the user set in the profile stays, placeholders and blanks are filled,
// and a blank root value fills nothing.
TEST_F(ProfileStoreTest, RefreshFillsOnlyWhatTheProfileLacks) {
  auto root = open_migrated("vantory.db", MigrationTarget::root);
  auto root_identity = root.prepare("SELECT profile_id, device_id FROM canonical_identity WHERE is_active = 1");
  ASSERT_TRUE(root_identity.step());
  ActiveIdentity identity{root_identity.get_text(0), root_identity.get_text(1), std::nullopt};
  // This first call completes the copy, so the calls in the loop only refresh. With no account id
  // the profile keeps its id, which the updates and the final query rely on.
  seed_profile_database(profile, dir.path() / "vantory.db", identity);

  using Row = std::array<std::optional<std::string>, 3>;  // display_name, email, avatar_url
  const std::optional<std::string> none;
  struct Case {
    // Columns are filled one by one. In the second case a placeholder name, an empty email and a
    // blank avatar all take the root's values. In the fifth, 'local user' stays because the
    // placeholder match is case-sensitive.
    Row profile, root, expected;
  } cases[] = {
      {{"Local User", none, none}, {"Ann", "a@x.io", "https://a"}, {"Ann", "a@x.io", "https://a"}},
      {{"Vantory User", "", " "}, {"Ann", "a@x.io", "https://a"}, {"Ann", "a@x.io", "https://a"}},
      {{"  ", none, none}, {"Ann", none, none}, {"Ann", none, none}},
      {{"Ada", "ada@x.io", "https://ada"}, {"Ann", "a@x.io", "https://a"}, {"Ada", "ada@x.io", "https://ada"}},
      {{"local user", none, none}, {"Ann", none, none}, {"local user", none, none}},
      {{"Local User", none, none}, {"  ", " ", ""}, {"Local User", none, none}},
  };
  for (const auto& c : cases) {
    // Both files get all three columns written in every round, so no case depends on what the one
    // before it left.
    profile.execute("UPDATE user_profile SET display_name = ?2, email = ?3, avatar_url = ?4 WHERE id = ?1",
                    identity.profile_id, c.profile[0], c.profile[1], c.profile[2]);
    root.execute("UPDATE user_profile SET display_name = ?2, email = ?3, avatar_url = ?4 WHERE id = ?1",
                 identity.profile_id, c.root[0].value_or("  "), c.root[1], c.root[2]);
    seed_profile_database(profile, dir.path() / "vantory.db", identity);
    auto row = profile.prepare("SELECT display_name, email, avatar_url FROM user_profile WHERE id = ?1");
    row.bind(1, identity.profile_id);
    ASSERT_TRUE(row.step());
    // Read as optionals, so NULL and an empty string stay distinct: in the last case a blank root
    // email must leave NULL, not turn it into ' '.
    Row stored = {row.get_opt_text(0), row.get_opt_text(1), row.get_opt_text(2)};
    EXPECT_EQ(stored, c.expected) << c.profile[0].value_or("NULL") << " / " << c.root[0].value_or("NULL");
  }
}

}  // namespace
}  // namespace vantory::store
