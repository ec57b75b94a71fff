// What the user saves in the profile survives the next start: the values set
// with update_user, the account's data that a sign-in brings to a fresh
// profile, and a folder where create_user was called still starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/host_process.h"

namespace vantory::test {
namespace {

using nlohmann::json;

json current_user(HostProcess& host) {
  HostReply r = host.call("get_current_user");
  EXPECT_TRUE(r.ok) << r.error << host.stderr_text();
  return r.value;
}

// Starts the host on the folder, reads the active profile and ends the run.
json profile_after_restart(const TempDir& dir) {
  HostProcess host(dir.path());
  json profile = current_user(host);
  EXPECT_EQ(host.finish(), 0) << host.stderr_text();
  return profile;
}

void expect_person(const json& profile, const json& name, const json& email, const json& avatar,
                   const std::string& when) {
  EXPECT_EQ(profile["display_name"], name) << when;
  EXPECT_EQ(profile["email"], email) << when;
  EXPECT_EQ(profile["avatar_url"], avatar) << when;
}

// The user sets name, e-mail and picture in the settings.
void set_ada(HostProcess& host) {
  HostReply r = host.call(
      "update_user",
      {{"id", "local-user"},
       {"request", {{"display_name", "Ada"}, {"email", "ada@example.com"}, {"avatar_url", "https://pics/ada.png"}}}});
  ASSERT_TRUE(r.ok) << r.error;
}

TEST(ProfileRestart, ValuesTheUserSetSurviveRestarts) {
  TempDir dir;
  {
    HostProcess host(dir.path());
    set_ada(host);
    EXPECT_EQ(host.finish(), 0);
  }
  for (int start = 1; start <= 2; ++start) {
    expect_person(profile_after_restart(dir), "Ada", "ada@example.com", "https://pics/ada.png",
                  "start " + std::to_string(start));
  }
}

TEST(ProfileRestart, SignInFillsAFreshProfileAndTheUsersOwnValuesWinAfterwards) {
  TempDir dir;
  {
    // A first sign-in claims the fresh profile: the account's data reaches it.
    HostProcess host(dir.path());
    HostReply linked = host.call("link_auth_user", {{"authUserId", "acc-ann"},
                                                    {"email", "Ann@Example.com"},
                                                    {"displayName", "Ann"},
                                                    {"avatarUrl", "https://pics/ann.png"}});
    ASSERT_TRUE(linked.ok) << linked.error << host.stderr_text();
    expect_person(current_user(host), "Ann", "ann@example.com", "https://pics/ann.png", "after the sign-in");
    EXPECT_EQ(host.finish(), 0);
  }
  expect_person(profile_after_restart(dir), "Ann", "ann@example.com", "https://pics/ann.png", "restart after sign-in");

  {
    // The user changes all three; signing in again with the same account keeps them.
    HostProcess host(dir.path());
    set_ada(host);
    HostReply again = host.call("link_auth_user", {{"authUserId", "acc-ann"},
                                                   {"email", "ann@example.com"},
                                                   {"displayName", "Ann"},
                                                   {"avatarUrl", "https://pics/ann-2.png"}});
    ASSERT_TRUE(again.ok) << again.error;
    expect_person(current_user(host), "Ada", "ada@example.com", "https://pics/ada.png", "after signing in again");
    EXPECT_EQ(host.finish(), 0);
  }
  for (int start = 1; start <= 2; ++start) {
    expect_person(profile_after_restart(dir), "Ada", "ada@example.com", "https://pics/ada.png",
                  "restart " + std::to_string(start) + " after the user's change");
  }

  {
    // A second account gets a profile of its own, filled from its sign-in.
    HostProcess host(dir.path());
    HostReply other = host.call("link_auth_user", {{"authUserId", "acc-bob"}, {"email", "bob@example.com"}});
    ASSERT_TRUE(other.ok) << other.error;
    expect_person(current_user(host), "bob", "bob@example.com", nullptr, "second account");
    EXPECT_EQ(host.finish(), 0);
  }
  expect_person(profile_after_restart(dir), "bob", "bob@example.com", nullptr, "restart as the second account");
}

TEST(ProfileRestart, CreateUserLeavesAFolderThatStarts) {
  TempDir dir;
  std::string id;
  {
    HostProcess host(dir.path());
    id = current_user(host)["id"].get<std::string>();
    HostReply made = host.call("create_user", {{"request", {{"display_name", "Second"}, {"timezone", "UTC"}}}});
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(made.error.rfind("Validation error: ", 0), 0u) << made.error;
    HostReply all = host.call("get_all_users");
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_EQ(all.value.size(), 1u);
    EXPECT_EQ(host.finish(), 0);
  }
  auto run = HostProcess::run_once(dir.path(), json({{"id", 1}, {"cmd", "get_current_user"}}).dump() + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  json reply = json::parse(run.out.substr(0, run.out.find('\n')));
  EXPECT_EQ(reply["ok"]["id"], id) << run.out;
}

}  // namespace
}  // namespace vantory::test
