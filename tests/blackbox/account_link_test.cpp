// Linking accounts through vantory-host: claiming the active profile, a second
// account getting a profile of its own, coming back, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/db.h"
#include "support/host_process.h"
#include "support/store_file.h"

namespace vantory::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the root store through a connection of its own while the host is still running, so a count
// shows what the host has written to disk, independent of what it answers.
int64_t root_count(const TempDir& dir, const std::string& sql) {
  return open_store_file(dir.path() / "Vantory" / "vantory.db", /*foreign_keys=*/false).query_int64(sql);
}

TEST(AccountLinkHost, LinkClaimSwitchAndComeBack) {
  TempDir dir;
  HostProcess host(dir.path());
  // Must be read before the first link: afterwards the same command answers the account id, and
  // the check on canonical_identity needs the local one.
  std::string local_id = host.call("get_canonical_user_id").value.get<std::string>();
  EXPECT_EQ(host.call("device_has_linked_account").value, false);
  // Made before any sign-in, so there is a row owned by the local id whose user_id the claim has
  // to change.
  ASSERT_TRUE(host.call("create_project_local", {{"name", "Mine"}}).ok);

  // A first sign-in claims the active profile in place; its rows follow it.
  HostReply a = host.call(
      "link_auth_user",
      {{"authUserId", " acc-a "}, {"email", "A@Example.com"}, {"displayName", "Ann"}, {"avatarUrl", "https://pic/a"}});
  ASSERT_TRUE(a.ok) << a.error << host.stderr_text();
  // The id was sent as " acc-a " with spaces around it; the answer, the folder name and the stored
  // link all carry the trimmed form.
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-a");
  EXPECT_EQ(host.call("device_has_linked_account").value, true);
  auto projects = host.call("get_projects_local");
  ASSERT_TRUE(projects.ok) << projects.error;
  ASSERT_EQ(projects.value.size(), 1u);
  EXPECT_EQ(projects.value[0]["user_id"], "acc-a");
  EXPECT_TRUE(fs::exists(dir.path() / "Vantory" / "profiles" / "acc-a" / "data.db"));
  // The claim changes the account columns but not profile_id, which keeps the local id even though
  // the profile's folder is named after the account.
  EXPECT_EQ(root_count(dir, "SELECT COUNT(*) FROM canonical_identity WHERE profile_id = '" + local_id +
                                "' AND auth_user_id = 'acc-a' AND last_auth_user_id = 'acc-a' AND is_active = 1"),
            1);
  EXPECT_EQ(root_count(dir,
                       "SELECT COUNT(*) FROM user_profile WHERE email = 'a@example.com' AND display_name = "
                       "'Ann' AND avatar_url = 'https://pic/a'"),
            1);

  // Another account gets a profile of its own and becomes active.
  ASSERT_TRUE(host.call("link_auth_user", {{"authUserId", "acc-b"}}).ok);
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-b");
  // The project made before the first sign-in belongs to acc-a, so none of it may show here.
  EXPECT_EQ(host.call("get_projects_local").value.size(), 0u);
  // This link carried only authUserId, so the name and the idle threshold are the defaults of a
  // new profile.
  EXPECT_EQ(root_count(dir,
                       "SELECT COUNT(*) FROM user_profile WHERE id = 'acc-b' AND display_name = 'Vantory User' "
                       "AND idle_threshold_minutes = 120"),
            1);
  // One row for the claimed profile and one for acc-b; a claim that added a row beside the local
  // one would make three.
  EXPECT_EQ(root_count(dir, "SELECT COUNT(*) FROM canonical_identity"), 2);

  // A running entry in the profile being left refuses the switch, changing nothing.
  ASSERT_TRUE(host.call("create_time_entry_local", json::object()).ok);
  EXPECT_EQ(host.call("link_auth_user", {{"authUserId", "acc-a"}}).error, "identity/switch-blocked-active-session");
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-b");
  EXPECT_EQ(root_count(dir, "SELECT COUNT(*) FROM canonical_identity WHERE auth_user_id = 'acc-b' AND is_active = 1"),
            1);
  // Signing in again with the active account is never refused.
  HostReply again = host.call("link_auth_user", {{"authUserId", "acc-b"}});
  // The entry started above is still running, so the refusal hangs on leaving the profile and not
  // on the entry alone.
  EXPECT_TRUE(again.ok) << again.error;

  // The host is ended before its log is read, so the log is complete.
  EXPECT_EQ(host.finish(), 0);
  std::string err = host.stderr_text();
  // The three accepted links took three different paths. The last needle names acc-b, so the
  // refused return to acc-a cannot satisfy it.
  EXPECT_NE(err.find("[AUTH_LINK] action=ActiveProfile existing_profile=none"), std::string::npos) << err;
  EXPECT_NE(err.find("[AUTH_LINK] action=CreateNewProfile"), std::string::npos);
  EXPECT_NE(err.find("[AUTH_LINK] action=ActivateExistingLink existing_profile=acc-b"), std::string::npos);
}

// No time entry is started here, so neither switch is blocked. The project serves as the marker:
// finding exactly "A's" after the return shows that the earlier profile was opened again and not a
// fresh one.
TEST(AccountLinkHost, ComingBackActivatesTheExistingLink) {
  TempDir dir;
  HostProcess host(dir.path());
  ASSERT_TRUE(host.call("link_auth_user", {{"authUserId", "acc-a"}}).ok);
  ASSERT_TRUE(host.call("create_project_local", {{"name", "A's"}}).ok);
  ASSERT_TRUE(host.call("link_auth_user", {{"authUserId", "acc-b"}}).ok);
  ASSERT_TRUE(host.call("link_auth_user", {{"authUserId", "acc-a"}}).ok);
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-a");
  auto projects = host.call("get_projects_local").value;
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0]["name"], "A's");
  EXPECT_EQ(host.finish(), 0);
}

// A signed-in device's launch links the account that is active already: the
// profile file the start-up opened and backed up stays open (no second open,
// no second backup), and the account's newer details still reach it.
TEST(AccountLinkHost, SigningInAgainKeepsTheOpenProfileFileAndTakesTheAccountsDetails) {
  TempDir dir;
  {
    // The first host has to exit before the second starts, so that the second finds acc-a already
    // active on disk at its start-up.
    HostProcess first(dir.path());
    // Linked without any details, so the name, email and avatar checked later can only come from
    // the second link.
    ASSERT_TRUE(first.call("link_auth_user", {{"authUserId", "acc-a"}}).ok);
    ASSERT_TRUE(first.call("create_project_local", {{"name", "A's"}}).ok);
    ASSERT_EQ(first.finish(), 0);
  }
  HostProcess host(dir.path());
  HostReply again = host.call("link_auth_user", {{"authUserId", "acc-a"},
                                                 {"email", "Ann@Example.com"},
                                                 {"displayName", "Ann"},
                                                 {"avatarUrl", "https://pic/ann"}});
  ASSERT_TRUE(again.ok) << again.error << host.stderr_text();
  EXPECT_EQ(host.call("get_canonical_user_id").value, "acc-a");
  auto user = host.call("get_current_user");
  ASSERT_TRUE(user.ok) << user.error;
  EXPECT_EQ(user.value["display_name"], "Ann");
  EXPECT_EQ(user.value["email"], "ann@example.com");
  EXPECT_EQ(user.value["avatar_url"], "https://pic/ann");
  auto projects = host.call("get_projects_local");
  ASSERT_TRUE(projects.ok) << projects.error;
  ASSERT_EQ(projects.value.size(), 1u);
  EXPECT_EQ(projects.value[0]["name"], "A's");
  // A write after the repeated link shows that the file kept open still takes changes: "A's" and
  // "Later" make two.
  ASSERT_TRUE(host.call("create_project_local", {{"name", "Later"}}).ok);
  EXPECT_EQ(host.call("get_projects_local").value.size(), 2u);
  EXPECT_EQ(host.finish(), 0);

  std::string err = host.stderr_text();
  // Counts occurrences, since a plain find could not tell one opening or backup from two.
  auto count = [&err](const std::string& needle) {
    size_t n = 0;
    for (size_t at = err.find(needle); at != std::string::npos; at = err.find(needle, at + 1)) ++n;
    return n;
  };
  // The one opening and the one backup belong to start-up; the link itself adds only the "Keeping"
  // line.
  EXPECT_EQ(count("[DB] Using profile database for acc-a"), 1u) << err;
  EXPECT_EQ(count("[DB] Keeping the open profile database for acc-a"), 1u) << err;
  EXPECT_EQ(count("profiles/acc-a/data.db.bak"), 1u) << err;
}

TEST(AccountLinkHost, Refusals) {
  TempDir dir;
  HostProcess host(dir.path());
  // Blank text is trimmed to nothing and then refused like a missing id.
  EXPECT_EQ(host.call("link_auth_user", {{"authUserId", "  "}}).error, "auth_user_id is required");
  // The third argument is the label of the calling window. The id is valid here, so the window
  // alone causes the refusal.
  EXPECT_EQ(host.call("link_auth_user", {{"authUserId", "acc"}}, "mini").error,
            "link_auth_user is only available to the main window");
  EXPECT_EQ(host.call("unlink_auth_user").error, "Debug commands are disabled in release builds.");
  // None of the refused calls may leave a link behind.
  EXPECT_EQ(host.call("device_has_linked_account").value, false);
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
