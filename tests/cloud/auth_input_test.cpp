// The auth service and the remote procedures of the real service against bad input and against
// probing: a refusal is a 4xx with the hosted backend's code, never a 5xx, and a wrong password
// costs the same time whether or not the address has an account.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "live_service.h"

namespace vantory::cloud {
namespace {

using nlohmann::json;
using testing::Answer;

class AuthInput : public testing::ServiceSuite {};

TEST_F(AuthInput, ANulOrAWrongTypeIsRefusedWithA4xx) {
  service->create_user("ann@example.com", "password123");
  const std::string token = service
                                ->call("POST", "/auth/v1/token?grant_type=password",
                                       {{"email", "ann@example.com"}, {"password", "password123"}})
                                .body["access_token"];
  const std::string nul("a\0b", 3);
  struct Case {
    const char* what;
    std::string method, path;
    json body;
    std::string token;
  };
  const std::vector<Case> cases = {
      {"sign-up metadata",
       "POST",
       "/auth/v1/signup",
       {{"email", "new@example.com"}, {"password", "password123"}, {"data", {{"display_name", nul}}}},
       ""},
      {"sign-up address",
       "POST",
       "/auth/v1/signup",
       {{"email", "n" + nul + "@example.com"}, {"password", "password123"}},
       ""},
      {"sign-up metadata key",
       "POST",
       "/auth/v1/signup",
       {{"email", "key@example.com"}, {"password", "password123"}, {"data", {{nul, "x"}}}},
       ""},
      {"user update", "PUT", "/auth/v1/user", {{"data", {{"display_name", nul}}}}, token},
      {"password sign-in",
       "POST",
       "/auth/v1/token?grant_type=password",
       {{"email", "ann@example.com"}, {"password", "pass" + nul}},
       ""},
      {"test user with a number for a password",
       "POST",
       "/test/v1/users",
       {{"email", "typed@example.com"}, {"password", 5}},
       ""},
      {"test user with a list for metadata",
       "POST",
       "/test/v1/users",
       {{"email", "typed@example.com"}, {"user_metadata", json::array({1})}},
       ""},
      {"test fault with a text delay",
       "POST",
       "/test/v1/faults",
       {{"path", "/auth/v1/x"}, {"kind", "delay"}, {"delay_ms", "long"}},
       ""},
      {"test google identity with a number for a name",
       "POST",
       "/test/v1/google/next",
       {{"email", "g@example.com"}, {"full_name", 7}},
       ""},
      {"test token lifetime as text", "POST", "/test/v1/token-lifetime", {{"seconds", "ten"}}, ""},
  };
  for (const auto& c : cases) {
    const Answer a = service->call(c.method, c.path, c.body, c.token);
    EXPECT_GE(a.status, 400) << c.what << ": " << a.text;
    EXPECT_LT(a.status, 500) << c.what << ": " << a.text;
  }
  // Nothing of the refused calls was stored, and the account still answers.
  EXPECT_EQ(service->sql("SELECT count(*) FROM auth.users"), "1");
  EXPECT_EQ(service->call("GET", "/auth/v1/user", nullptr, token).body["user_metadata"].value("display_name", ""), "");
}

TEST_F(AuthInput, OnlyTheFunctionsTheAppCallsAreOffered) {
  service->create_user("ann@example.com", "password123");
  const std::string token = service
                                ->call("POST", "/auth/v1/token?grant_type=password",
                                       {{"email", "ann@example.com"}, {"password", "password123"}})
                                .body["access_token"];
  for (const std::string& who : {token, std::string()}) {
    // The trigger function is no call at all.
    const Answer trigger = service->call("POST", "/rest/v1/rpc/stamp_updated_at", json::object(), who);
    EXPECT_EQ(trigger.status, 404) << trigger.text;
    EXPECT_EQ(trigger.body.value("code", ""), "PGRST202");
    // The leaderboard's helpers are refused to every caller.
    const std::vector<std::pair<const char*, json>> helpers = {{"leaderboard_caller", json::object()},
                                                               {"leaderboard_hidden", {{"member", "x"}}},
                                                               {"leaderboard_ranking", {{"p_week", "2026-01-05"}}}};
    for (const auto& [helper, args] : helpers) {
      const Answer a = service->call("POST", std::string("/rest/v1/rpc/") + helper, args, who);
      EXPECT_TRUE(a.status == 401 || a.status == 403) << helper << ": " << a.text;
      EXPECT_EQ(a.body.value("code", ""), "42501") << helper;
    }
  }
  // A function the app calls still answers.
  const Answer me = service->call("POST", "/rest/v1/rpc/leaderboard_me", {{"p_week", "2026-01-05"}}, token);
  EXPECT_EQ(me.status, 200) << me.text;
  EXPECT_EQ(me.body["joined"], false);
}

double median_seconds(const std::function<void()>& action, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

TEST_F(AuthInput, AWrongPasswordCostsAlikeForKnownAndUnknownAddresses) {
  service->create_user("known@example.com", "password123");
  auto wrong = [&](const char* email) {
    return [&, email] {
      const Answer a =
          service->call("POST", "/auth/v1/token?grant_type=password", {{"email", email}, {"password", "wrong-pass"}});
      EXPECT_EQ(a.status, 400);
      EXPECT_EQ(a.body.value("error_code", ""), "invalid_credentials");
    };
  };
  // Alternating, so that a change in the machine's load falls on both alike.
  std::vector<double> known, unknown;
  for (int round = 0; round < 5; ++round) {
    known.push_back(median_seconds(wrong("known@example.com"), 1));
    unknown.push_back(median_seconds(wrong("nobody@example.com"), 1));
  }
  std::sort(known.begin(), known.end());
  std::sort(unknown.begin(), unknown.end());
  // The password hash is most of the time of either answer: an unknown address that skipped it
  // would answer in a small fraction of the time.
  EXPECT_GT(unknown[2], known[2] * 0.5) << "known " << known[2] << " s, unknown " << unknown[2] << " s";
}

}  // namespace
}  // namespace vantory::cloud
