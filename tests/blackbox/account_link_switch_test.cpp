// An account link switches the identity all or nothing: an account id that
// cannot name a profile folder is refused before anything is written, and a
// failure in the middle of the switch (the new profile's folder or file is
// damaged) leaves the previous identity active, its database open, and the
// folder able to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path profiles_folder(const TempDir& dir) { return dir.path() / "Vantory" / "profiles"; }

// Every root row the link may touch, as text, to compare before and after.
std::string root_identity_rows(const TempDir& dir) {
  auto root = open_store_file(dir.path() / "Vantory" / "vantory.db", /*foreign_keys=*/false);
  std::string out;
  for (const char* sql :
       {"SELECT id, profile_id, device_id, auth_user_id, last_auth_user_id, is_active, created_at, updated_at FROM "
        "canonical_identity ORDER BY id",
        "SELECT id, auth_user_id, display_name, email, avatar_url, updated_at, sync_version FROM user_profile ORDER BY "
        "id",
        "SELECT id, entity_type, entity_id, operation, status FROM sync_outbox ORDER BY id"}) {
    auto stmt = root.prepare(sql);
    while (stmt.step()) {
      for (int i = 0; i < stmt.column_count(); ++i) out += stmt.get_opt_text(i).value_or("NULL") + "|";
      out += "\n";
    }
    out += "--\n";
  }
  return out;
}

std::vector<std::string> project_names(HostProcess& host) {
  HostReply r = host.call("get_projects_local");
  EXPECT_TRUE(r.ok) << r.error;
  std::vector<std::string> names;
  for (const auto& p : r.value) names.push_back(p["name"].get<std::string>());
  std::sort(names.begin(), names.end());
  return names;
}

// The previous identity answers as before: same user id, its projects, and it takes writes.
void expect_still_active(HostProcess& host, const std::string& user, const std::vector<std::string>& projects,
                         const std::string& when) {
  EXPECT_EQ(host.call("get_canonical_user_id").value, user) << when;
  EXPECT_EQ(project_names(host), projects) << when;
  HostReply current = host.call("get_current_user");
  EXPECT_TRUE(current.ok) << when << ": " << current.error;
}

// The folder starts again and the previous identity is still the active one.
void expect_restart_as(const TempDir& dir, const std::string& user, const std::vector<std::string>& projects,
                       const std::string& when) {
  HostProcess host(dir.path());
  expect_still_active(host, user, projects, "restart " + when);
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
}

TEST(AccountLinkSwitch, AccountIdsThatCannotNameAProfileAreRefusedBeforeAnyWrite) {
  TempDir dir;
  std::string local;
  std::string before;
  const std::vector<std::string> ids = {
      "../x",       "x/y",         ".", "..", "x\\y", " . ", std::string("a\x01z"), "tab\there", std::string(5000, 'a'),
      "local-user", " local-user "};
  {
    HostProcess host(dir.path());
    local = host.call("get_canonical_user_id").value.get<std::string>();
    ASSERT_TRUE(host.call("create_project_local", {{"name", "Mine"}}).ok);
    before = root_identity_rows(dir);
    for (const auto& id : ids) {
      HostReply r = host.call("link_auth_user", {{"authUserId", id}, {"email", "x@example.com"}});
      EXPECT_FALSE(r.ok) << id;
      EXPECT_EQ(r.error.rfind("Validation error: ", 0), 0u) << id << ": " << r.error;
      expect_still_active(host, local, {"Mine"}, "after refusing " + id.substr(0, 20));
    }
    EXPECT_EQ(root_identity_rows(dir), before);
    ASSERT_TRUE(host.call("create_project_local", {{"name", "Later"}}).ok);
    EXPECT_EQ(host.finish(), 0);
  }
  std::vector<fs::path> folders(fs::directory_iterator(profiles_folder(dir)), fs::directory_iterator());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].filename(), local);
  expect_restart_as(dir, local, {"Later", "Mine"}, "after the refusals");
  // A plain id still links.
  HostProcess host(dir.path());
  HostReply ok = host.call("link_auth_user", {{"authUserId", "6f1c0a52-1d7e-4c7b-9a55-2a0c3a9b1e01"}});
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(project_names(host), (std::vector<std::string>{"Later", "Mine"}));
  EXPECT_EQ(host.finish(), 0);
}

// Each damage makes a different step of the switch fail after the root rows
// were changed: the folder cannot be made, the file cannot be opened, or the
// file is a database that fails the checks after seeding.
enum class Damage { FolderIsAFile, FileIsNotADatabase, FileOfAnotherOwner };

void damage(const TempDir& dir, const std::string& key, Damage how) {
  fs::path folder = profiles_folder(dir) / key;
  switch (how) {
    case Damage::FolderIsAFile: std::ofstream(folder) << "not a folder"; break;
    case Damage::FileIsNotADatabase:
      fs::create_directories(folder);
      std::ofstream(folder / "data.db") << std::string(8192, 'x');
      break;
    case Damage::FileOfAnotherOwner: {
      // Another profile's file, copied consistently through SQLite.
      fs::create_directories(folder);
      auto source = open_store_file(profiles_folder(dir) / "acc-first" / "data.db", /*foreign_keys=*/false);
      source.execute("VACUUM INTO ?1", (folder / "data.db").string());
      break;
    }
  }
}

void repair(const TempDir& dir, const std::string& key) { fs::remove_all(profiles_folder(dir) / key); }

struct SwitchCase {
  const char* name;
  Damage damage;
};

class ClaimFailure : public ::testing::TestWithParam<SwitchCase> {};
class SwitchFailure : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ClaimFailure, ClaimingTheActiveProfileFailsWhole) {
  TempDir dir;
  HostProcess host(dir.path());
  std::string local = host.call("get_canonical_user_id").value.get<std::string>();
  ASSERT_TRUE(host.call("create_project_local", {{"name", "Mine"}}).ok);
  std::string before = root_identity_rows(dir);
  damage(dir, "acc-claim", GetParam().damage);

  HostReply r = host.call("link_auth_user", {{"authUserId", "acc-claim"}, {"displayName", "Ann"}});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(root_identity_rows(dir), before);
  expect_still_active(host, local, {"Mine"}, "after the failed claim");
  ASSERT_TRUE(host.call("create_project_local", {{"name", "After"}}).ok);
  EXPECT_EQ(host.finish(), 0);
  expect_restart_as(dir, local, {"After", "Mine"}, "after the failed claim");

  // Once the folder is sound again the same account claims the profile, with everything in it.
  repair(dir, "acc-claim");
  HostProcess again(dir.path());
  HostReply ok = again.call("link_auth_user", {{"authUserId", "acc-claim"}});
  ASSERT_TRUE(ok.ok) << ok.error << again.stderr_text();
  expect_still_active(again, "acc-claim", {"After", "Mine"}, "after the claim");
  EXPECT_EQ(again.finish(), 0);
  expect_restart_as(dir, "acc-claim", {"After", "Mine"}, "after the claim");
}

TEST_P(SwitchFailure, SwitchingToAnotherAccountFailsWhole) {
  TempDir dir;
  HostProcess host(dir.path());
  ASSERT_TRUE(host.call("link_auth_user", {{"authUserId", "acc-first"}}).ok);
  ASSERT_TRUE(host.call("create_project_local", {{"name", "First's"}}).ok);
  std::string before = root_identity_rows(dir);
  damage(dir, "acc-second", GetParam().damage);

  HostReply r = host.call("link_auth_user", {{"authUserId", "acc-second"}, {"email", "second@example.com"}});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(root_identity_rows(dir), before);
  expect_still_active(host, "acc-first", {"First's"}, "after the failed switch");
  ASSERT_TRUE(host.call("create_project_local", {{"name", "More"}}).ok);
  EXPECT_EQ(host.finish(), 0);
  expect_restart_as(dir, "acc-first", {"First's", "More"}, "after the failed switch");

  repair(dir, "acc-second");
  HostProcess again(dir.path());
  HostReply ok = again.call("link_auth_user", {{"authUserId", "acc-second"}, {"email", "second@example.com"}});
  ASSERT_TRUE(ok.ok) << ok.error << again.stderr_text();
  expect_still_active(again, "acc-second", {}, "after the switch");
  EXPECT_EQ(again.call("get_current_user").value["email"], "second@example.com");
  EXPECT_EQ(again.finish(), 0);
  expect_restart_as(dir, "acc-second", {}, "after the switch");
}

std::string case_name(const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; }

// A claimed profile's file of another owner is re-keyed, not refused: it has no third case.
INSTANTIATE_TEST_SUITE_P(AccountLink, ClaimFailure,
                         ::testing::Values(SwitchCase{"FolderIsAFile", Damage::FolderIsAFile},
                                           SwitchCase{"FileIsNotADatabase", Damage::FileIsNotADatabase}),
                         case_name);
INSTANTIATE_TEST_SUITE_P(AccountLink, SwitchFailure,
                         ::testing::Values(SwitchCase{"FolderIsAFile", Damage::FolderIsAFile},
                                           SwitchCase{"FileIsNotADatabase", Damage::FileIsNotADatabase},
                                           SwitchCase{"FileOfAnotherOwner", Damage::FileOfAnotherOwner}),
                         case_name);

}  // namespace
}  // namespace vantory::test
