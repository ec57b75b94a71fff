// The canonical identity and the user-id guard on a root database holding
// only the two identity tables. The root slot is set once per process, so
// every test empties the tables and the cache first.
#include "store/identity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "store/access.h"
#include "support/host_process.h"

namespace vantory::store {
namespace {

// The partial unique index allows at most one row with is_active = 1, while any number may be
// inactive. Code that moves the active mark must therefore clear the old row before setting the
// new one. The column defaults matter too: a profile inserted without a threshold gets 10.
const char* kIdentitySchema = R"sql(
CREATE TABLE IF NOT EXISTS user_profile (
  id TEXT PRIMARY KEY, display_name TEXT NOT NULL, email TEXT UNIQUE, avatar_url TEXT,
  onboarding_completed INTEGER DEFAULT 0, onboarding_step TEXT, work_schedule TEXT NOT NULL,
  timezone TEXT NOT NULL, daily_goal_hours REAL DEFAULT 8.0, notifications_enabled INTEGER DEFAULT 1,
  idle_reminder_enabled INTEGER DEFAULT 1, idle_threshold_minutes INTEGER DEFAULT 10,
  break_reminder_enabled INTEGER DEFAULT 1, break_interval_minutes INTEGER DEFAULT 50,
  data_retention_days INTEGER DEFAULT 14, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0, sync_version INTEGER DEFAULT 1, auth_user_id TEXT);
CREATE TABLE IF NOT EXISTS canonical_identity (
  id INTEGER PRIMARY KEY AUTOINCREMENT, profile_id TEXT NOT NULL UNIQUE REFERENCES user_profile(id),
  device_id TEXT NOT NULL, auth_user_id TEXT, is_active INTEGER NOT NULL DEFAULT 0 CHECK (is_active IN (0, 1)),
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, last_auth_user_id TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS idx_canonical_identity_one_active ON canonical_identity(is_active) WHERE is_active = 1;
)sql";

class IdentityTest : public ::testing::Test {
 protected:
  static bool install_root() {
    // The folder is static because the root connection keeps using the file in it after this
    // function returns, for the rest of the process.
    static test::TempDir dir;
    try {
      auto conn = db::Connection::open((dir.path() / "root.db").string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      // SQLite leaves foreign keys unenforced unless each connection asks for them; without this
      // the REFERENCES clause in the schema would have no effect.
      conn.exec("PRAGMA foreign_keys = ON");
      conn.exec(kIdentitySchema);
      set_root_database(std::move(conn));
      return true;
    } catch (const AppError&) {
      return false;  // another suite of this process set the root first
    }
  }
  void SetUp() override {
    // The static local makes the installation run once, before the first test, and remembers its
    // result for the later ones.
    static const bool installed = install_root();
    // The root slot is set once per process; ctest runs every suite in a process of its own.
    if (!installed) GTEST_SKIP() << "the root slot belongs to another suite in this process";
    // Identities go first because they refer to profiles; with foreign keys on, deleting a
    // referenced profile would fail.
    with_root_db([](db::Connection& c) { c.exec("DELETE FROM canonical_identity; DELETE FROM user_profile;"); });
    // The tables were emptied behind the cache's back, so without this a test could get the
    // identity resolved by the one before it.
    reset_identity_cache();
  }
  // Writes straight to the root database and leaves the identity cache as it is; a test that
  // changes a resolved identity this way must reset the cache to see it.
  static void sql(const std::string& text) {
    with_root_db([&](db::Connection& c) { c.exec(text); });
  }
  static int64_t count(const std::string& query) {
    return with_root_db([&](db::Connection& c) { return c.query_int64(query); });
  }
  static std::string text(const std::string& query) {
    // A NULL value, or no row, reads as "<null>", which keeps it apart from an empty string.
    return with_root_db([&](db::Connection& c) { return c.query_opt_text(query).value_or("<null>"); });
  }
  static void add_profile(const std::string& id, const std::string& created_at) {
    sql("INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) VALUES ('" + id +
        "', 'Someone', '{}', 'UTC', '" + created_at + "', '" + created_at + "')");
  }
  // The profile must have been added first, or the foreign key refuses the row. A null auth stores
  // NULL, which is not the same as an empty string, and at most one row may be added with active
  // 1.
  static void add_identity(const std::string& profile, const std::string& device, const char* auth, int active,
                           const std::string& updated_at) {
    std::string auth_sql = auth ? "'" + std::string(auth) + "'" : "NULL";
    sql("INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, is_active, created_at, updated_at) "
        "VALUES ('" +
        profile + "', '" + device + "', " + auth_sql + ", " + std::to_string(active) + ", 'x', '" + updated_at + "')");
  }
};

// Version 4 UUIDs in lower case: the third group starts with 4 and the fourth with 8, 9, a or b.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST_F(IdentityTest, EmptyTablesCreateTheFirstIdentityAndProfile) {
  ActiveIdentity id = resolve_active_identity();
  EXPECT_TRUE(std::regex_match(id.profile_id, kUuid)) << id.profile_id;
  // A device id is two UUIDs joined by a hyphen: 36 + 1 + 36 = 73 characters, with the joining
  // hyphen at index 36.
  ASSERT_EQ(id.device_id.size(), 73u);
  EXPECT_TRUE(std::regex_match(id.device_id.substr(0, 36), kUuid));
  EXPECT_EQ(id.device_id[36], '-');
  EXPECT_TRUE(std::regex_match(id.device_id.substr(37), kUuid));
  EXPECT_EQ(id.auth_user_id, std::nullopt);

  EXPECT_EQ(count("SELECT COUNT(*) FROM canonical_identity WHERE is_active = 1 AND auth_user_id IS NULL"), 1);
  EXPECT_EQ(text("SELECT display_name FROM user_profile"), "Local User");
  // Code-made profiles get 120 seconds, like every profile after migration 061.
  EXPECT_EQ(count("SELECT idle_threshold_minutes FROM user_profile"), 120);
  // Two columns in one number: 90 days of retention times 100, plus a break interval of 50, is
  // 9050. Both differ from, or repeat, the schema defaults of 14 and 50.
  EXPECT_EQ(count("SELECT data_retention_days * 100 + break_interval_minutes FROM user_profile"), 9050);
  EXPECT_EQ(count("SELECT break_reminder_enabled + synced FROM user_profile"), 0);
  EXPECT_EQ(count("SELECT created_at = updated_at FROM user_profile"), 1);
  EXPECT_EQ(
      count("SELECT c.created_at = p.created_at FROM canonical_identity c JOIN user_profile p ON p.id = c.profile_id"),
      1);
  auto schedule = nlohmann::json::parse(text("SELECT work_schedule FROM user_profile"));
  EXPECT_EQ(schedule["monday"], nlohmann::json({{"enabled", true}, {"start", "09:00"}, {"end", "17:00"}}));
  EXPECT_EQ(schedule["sunday"], nlohmann::json({{"enabled", false}, {"start", nullptr}, {"end", nullptr}}));
  // Parsing loses the order of the keys, so the stored text itself is checked to begin with
  // monday; sorted keys would put friday first.
  EXPECT_EQ(text("SELECT work_schedule FROM user_profile").find("{\"monday\""), 0u);
}

TEST_F(IdentityTest, EmptyIdentityTableAdoptsTheOldestRealProfileUnchanged) {
  // The placeholder profile "local-user" is the oldest of the three on purpose: it must be passed
  // over in favour of p-real, the oldest of the others.
  add_profile("local-user", "2020-01-01 00:00:00");
  add_profile("p-real", "2021-01-01 00:00:00");
  add_profile("p-later", "2022-01-01 00:00:00");
  ActiveIdentity id = resolve_active_identity();
  EXPECT_EQ(id.profile_id, "p-real");
  // The name joined to the threshold gives "Someone10": the adopted profile keeps its 10 and does
  // not get the 120 of a newly created one.
  EXPECT_EQ(text("SELECT display_name || idle_threshold_minutes FROM user_profile WHERE id = 'p-real'"), "Someone10");
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_profile"), 3);
  EXPECT_EQ(text("SELECT profile_id FROM canonical_identity WHERE is_active = 1"), "p-real");
}

TEST_F(IdentityTest, NoActiveRowActivatesTheLatest) {
  add_profile("p1", "1");
  add_profile("p2", "2");
  add_profile("p3", "3");
  // The latest is the row with the greatest updated_at, and the greater id decides a tie. This
  // leaves p1 out by date and p2 by id, although p2 is the one linked to an account.
  add_identity("p1", "d1", nullptr, 0, "2024-05-01");
  add_identity("p2", "d2", "acc", 0, "2024-06-01");
  add_identity("p3", "d3", nullptr, 0, "2024-06-01");  // same time, greater id
  ActiveIdentity id = resolve_active_identity();
  EXPECT_EQ(id.profile_id, "p3");
  EXPECT_EQ(id.device_id, "d3");
  EXPECT_EQ(text("SELECT profile_id FROM canonical_identity WHERE is_active = 1"), "p3");
  // Activation stamps the chosen row with a new time, while the rows passed over keep theirs. The
  // times are compared as text, which works because they start with the year.
  EXPECT_GT(text("SELECT updated_at FROM canonical_identity WHERE profile_id = 'p3'"), "2024-06-01");
  EXPECT_EQ(text("SELECT updated_at FROM canonical_identity WHERE profile_id = 'p2'"), "2024-06-01");
}

TEST_F(IdentityTest, CacheHidesDirectChangesUntilReset) {
  add_profile("p1", "1");
  add_identity("p1", "d1", nullptr, 1, "t");
  EXPECT_EQ(resolve_active_identity().auth_user_id, std::nullopt);
  sql("UPDATE canonical_identity SET auth_user_id = ''");
  // The row already holds an empty string, but the cached answer from the first call is still
  // returned.
  EXPECT_EQ(resolve_active_identity().auth_user_id, std::nullopt);
  reset_identity_cache();
  EXPECT_EQ(resolve_active_identity().auth_user_id, "");  // blank, kept as stored
}

TEST_F(IdentityTest, GuardUnlinkedProfile) {
  add_profile("p1", "1");
  add_identity("p1", "d1", nullptr, 1, "t");
  // Nothing, blank text, the placeholder "local-user" and the profile's own id all lead to p1.
  // Surrounding space is trimmed first, including the no-break space in the last value.
  for (std::optional<std::string> ok :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{" \t "},
        std::optional<std::string>{"local-user"}, std::optional<std::string>{"  local-user "},
        std::optional<std::string>{"p1"}, std::optional<std::string>{" p1\u00a0"}}) {
    EXPECT_EQ(require_active_user_id(ok), "p1") << ok.value_or("<none>");
  }
  // After trimming, the comparison is exact: a different case or an underscore for the hyphen is
  // already another user.
  for (const char* bad : {"P1", "local_user", "Local-User", "p2"}) {
    try {
      require_active_user_id(std::string(bad));
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      EXPECT_EQ(e.text(), "Validation error: Requested user_id does not match the active product identity") << bad;
    }
  }
}

TEST_F(IdentityTest, GuardLinkedProfileOwnsRowsUnderTheAccount) {
  struct Case {
    // The stored account id is trimmed before use, and a blank one counts as not linked, so "   "
    // makes the profile id p1 the owner.
    const char* stored;
    const char* owner;
  } cases[] = {{"a1", "a1"}, {"  a1 ", "a1"}, {"", "p1"}, {"   ", "p1"}};
  add_profile("p1", "1");
  add_identity("p1", "d1", "a1", 1, "t");
  for (const auto& c : cases) {
    sql(std::string("UPDATE canonical_identity SET auth_user_id = '") + c.stored + "'");
    // Needed in every round, since the update above bypasses the cache and the previous owner
    // would still be returned.
    reset_identity_cache();
    EXPECT_EQ(require_active_user_id(std::nullopt), c.owner) << c.stored;
    EXPECT_EQ(require_active_user_id("local-user"), c.owner) << c.stored;
    EXPECT_EQ(require_active_user_id(std::string(" ") + c.owner + " "), c.owner) << c.stored;
  }
  sql("UPDATE canonical_identity SET auth_user_id = 'a1'");
  reset_identity_cache();
  EXPECT_THROW(require_active_user_id("p1"), AppError);  // the bare profile id is refused once linked
}

TEST_F(IdentityTest, FolderKeyRefusesNamesThatLeaveTheProfilesFolder) {
  // Path separators of either kind, control characters and the two dot names are refused, and so
  // is a name of 256 bytes, one more than the longest accepted below.
  for (const std::string& bad : {std::string("."), std::string(".."), std::string("a/b"), std::string("a\\b"),
                                 std::string("x\ny"), std::string("\x7f"), std::string(256, 'k')}) {
    ActiveIdentity id{"p1", "d1", bad};
    try {
      profile_folder_key(id);
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      EXPECT_EQ(e.kind(), AppError::Kind::Validation);
      EXPECT_NE(e.text().find("cannot name a profile folder"), std::string::npos);
    }
  }
  // The key is the trimmed account id, and a dot inside a name is allowed. A blank account falls
  // back to the profile id, and when that is empty as well there is nothing to name the folder by,
  // so the call throws.
  EXPECT_EQ(profile_folder_key({"p1", "d1", std::string(" a.b ")}), "a.b");
  EXPECT_EQ(profile_folder_key({"p1", "d1", std::string(255, 'k')}), std::string(255, 'k'));
  EXPECT_EQ(profile_folder_key({"p1", "d1", std::string(" ")}), "p1");
  EXPECT_THROW(profile_folder_key({"", "d1", std::nullopt}), AppError);
}

}  // namespace
}  // namespace vantory::store
