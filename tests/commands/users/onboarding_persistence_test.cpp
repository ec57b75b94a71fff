// Onboarding progress, answers and the privacy consent through vantory-host.
#include <gtest/gtest.h>

#include "store/db.h"
#include "store/open.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Member order matters: the host needs the folder, and owner needs the running host. Destruction
// runs in reverse, so the host goes before its folder is removed.
class OnboardingPersistence : public ::testing::Test {
 protected:
  TempDir dir;
  HostProcess host{dir.path()};
  std::string owner = host.call("get_current_user").value.value("id", "");

  json load() {
    HostReply r = host.call("load_onboarding_progress");
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
  }
  json profile() { return host.call("get_current_user").value; }
  // Hands back the raw reply instead of asserting, because some tests expect the save to be
  // refused.
  HostReply answer(const std::string& key, const json& value) {
    return host.call("save_onboarding_response", {{"questionKey", key}, {"value", value}});
  }
  // The active profile's database, opened beside the host (WAL, busy timeout).
  db::Connection profile_db() { return store::open_database(dir.path() / "Vantory" / "profiles" / owner / "data.db"); }
};

TEST_F(OnboardingPersistence, ProgressSaveLoadCompleteAndReset) {
  ASSERT_FALSE(owner.empty());
  EXPECT_EQ(load(), json({{"completed", false}, {"current_screen", nullptr}, {"responses", json::array()}}));
  // A screen of blanks only is refused, while the padded name on the next call is stored trimmed.
  EXPECT_EQ(host.call("save_onboarding_progress", {{"currentScreen", " \t "}}).error, "current_screen is required");
  EXPECT_TRUE(host.call("save_onboarding_progress", {{"currentScreen", " onboarding-v3 "}}).ok);
  EXPECT_EQ(load()["current_screen"], "onboarding-v3");

  // Completion needs an answer first and then changes nothing.
  json before = profile();
  // The error alone would not show that nothing was written, so both the progress and the whole
  // profile are compared afterwards.
  EXPECT_EQ(host.call("mark_onboarding_complete").error,
            "Cannot mark onboarding complete without saved onboarding responses");
  EXPECT_EQ(load()["completed"], false);
  EXPECT_EQ(profile(), before);

  ASSERT_TRUE(answer("intent", "focus").ok);
  ASSERT_TRUE(host.call("mark_onboarding_complete").ok);
  json done = load();
  // Completing replaces the saved screen: "onboarding-v3" was the last one sent, yet "tracking"
  // comes back here and in the profile's onboarding_step.
  EXPECT_EQ(done["current_screen"], "tracking");
  EXPECT_EQ(done["completed"], true);
  json completed = profile();
  EXPECT_EQ(completed["onboarding_completed"], true);
  EXPECT_EQ(completed["onboarding_step"], "tracking");
  EXPECT_NE(completed["updated_at"], before["updated_at"]);
  // Completion renews updated_at but leaves sync_version alone, unlike the consent saves, which
  // raise it.
  EXPECT_EQ(completed["sync_version"], before["sync_version"]);

  // Any later save of a screen reopens onboarding.
  ASSERT_TRUE(host.call("save_onboarding_progress", {{"currentScreen", "privacy"}}).ok);
  EXPECT_EQ(load()["completed"], false);
  EXPECT_EQ(load()["current_screen"], "privacy");

  // Consent is stored first so that the reset has one to clear; otherwise the false answer below
  // would prove nothing.
  ASSERT_TRUE(host.call("save_privacy_consent", {{"version", "v4"}, {"textHash", "sha256:ab"}}).ok);
  ASSERT_TRUE(host.call("reset_onboarding_progress").ok);
  EXPECT_EQ(load(), json({{"completed", false}, {"current_screen", nullptr}, {"responses", json::array()}}));
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "v4"}}).value, false);
  json reset = profile();
  EXPECT_EQ(reset["onboarding_completed"], false);
  EXPECT_TRUE(reset["onboarding_step"].is_null());
  auto conn = profile_db();
  // The reset leaves an empty JSON object in the column, not SQL NULL.
  EXPECT_EQ(conn.query_opt_text("SELECT privacy_consent_data FROM user_profile WHERE id = ?1", owner), "{}");
}

TEST_F(OnboardingPersistence, AnswersPerQuestionAndVersion) {
  EXPECT_EQ(answer("  ", 1).error, "question_key is required");
  // The key is trimmed before it is stored, which is why the later save under "role" finds this
  // answer and replaces it.
  ASSERT_TRUE(answer(" role ", "solo").ok);
  ASSERT_TRUE(answer("tools", json::array({"notes", 2, nullptr})).ok);
  ASSERT_TRUE(answer("nothing", nullptr).ok);
  ASSERT_TRUE(answer("role", "team").ok);  // replaces the first answer and becomes the newest

  json responses = load()["responses"];
  // Four accepted saves leave three answers, since both "role" saves share one key. The order is
  // by time of answer: tools, nothing, role.
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_EQ(responses[0]["question_key"], "tools");
  EXPECT_EQ(responses[0]["response_value"], json::array({"notes", 2, nullptr}));
  EXPECT_TRUE(responses[1]["response_value"].is_null());
  EXPECT_EQ(responses[2]["question_key"], "role");
  EXPECT_EQ(responses[2]["response_value"], "team");
  for (size_t i = 1; i < responses.size(); ++i) {
    // Equal stamps are allowed, because two saves may fall on the same instant. Comparing the
    // texts works as long as they share one format.
    EXPECT_LE(responses[i - 1]["answered_at"].get<std::string>(), responses[i]["answered_at"].get<std::string>());
  }

  auto conn = profile_db();
  // Answers are kept as JSON text, so a string keeps its quotes and a null answer is the four
  // letters null, not SQL NULL.
  EXPECT_EQ(conn.query_opt_text("SELECT response_value FROM onboarding_responses_local WHERE question_key = 'role'"),
            "\"team\"");
  EXPECT_EQ(conn.query_opt_text("SELECT response_value FROM onboarding_responses_local WHERE question_key = 'nothing'"),
            "null");
  EXPECT_EQ(
      conn.query_opt_text("SELECT onboarding_version FROM onboarding_responses_local WHERE question_key = 'role'"),
      "v1");
  // Answers of every version load; stored text that is not JSON loads as that text.
  conn.execute(
      "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, onboarding_version, "
      "answered_at) VALUES ('old', ?1, 'role', 'abc', 'v0', '2000-01-01T00:00:00+00:00')",
      owner);
  // The value 2 is truthy but not 1, so it tells a test for exactly 1 from a test for non-zero.
  conn.execute(
      "INSERT INTO onboarding_progress (id, user_id, current_screen, completed, started_at, updated_at) "
      "VALUES ('p', ?1, 'x', 2, 'now', 'now')",
      owner);
  json loaded = load();
  // The v0 answer to "role" stands beside the v1 one, giving 3 + 1 = 4, and its stamp from the
  // year 2000 puts it first.
  ASSERT_EQ(loaded["responses"].size(), 4u);
  EXPECT_EQ(loaded["responses"][0]["response_value"], "abc");
  EXPECT_EQ(loaded["completed"], false);  // only 1 means complete
}

TEST_F(OnboardingPersistence, ConsentRecordedTwiceAndQueried) {
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", " "}}).error, "version is required");
  EXPECT_EQ(host.call("save_privacy_consent", {{"version", ""}, {"textHash", ""}}).error, "version is required");
  EXPECT_EQ(host.call("save_privacy_consent", {{"version", "v4"}, {"textHash", "  "}}).error, "text_hash is required");
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "2026-10-01-v4"}}).value, false);

  json before = profile();
  // Version and hash are both trimmed, so this save and the next name the same version and must
  // end up as one history row with the later hash.
  ASSERT_TRUE(host.call("save_privacy_consent", {{"version", " 2026-10-01-v4 "}, {"textHash", " sha256:aa "}}).ok);
  ASSERT_TRUE(host.call("save_privacy_consent", {{"version", "2026-10-01-v4"}, {"textHash", "sha256:bb"}}).ok);
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", " 2026-10-01-v4\n"}}).value, true);
  // Versions compare with letter case: "V4" is not "v4", although surrounding blanks and the
  // newline above do not matter.
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "2026-10-01-V4"}}).value, false);
  // Both saves count, so the version rises by 2 even though only one history row remains.
  EXPECT_EQ(profile()["sync_version"], before["sync_version"].get<int>() + 2);
  EXPECT_FALSE(profile().contains("privacy_consent_data"));

  auto conn = profile_db();
  EXPECT_EQ(conn.query_int64("SELECT COUNT(*) FROM privacy_consents_local"), 1);
  auto accepted = conn.query_opt_text("SELECT accepted_at FROM privacy_consents_local");
  auto data = conn.query_opt_text("SELECT privacy_consent_data FROM user_profile WHERE id = ?1", owner);
  // The expected text is compared character by character, so the keys must be in alphabetical
  // order without spaces. The accepted_at value comes from the history row, which ties both
  // records to the same moment.
  EXPECT_EQ(data, R"({"accepted_at":")" + *accepted +
                      R"(","consent_text_hash":"sha256:bb","policy_version":"2026-10-01-v4"})");

  // Either record answers alone: the profile's current state, or a history row.
  conn.exec("DELETE FROM privacy_consents_local");
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "2026-10-01-v4"}}).value, true);
  // With the history already empty, unreadable profile text has to mean no consent; the command
  // still answers with false.
  conn.execute("UPDATE user_profile SET privacy_consent_data = 'not json' WHERE id = ?1", owner);
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "2026-10-01-v4"}}).value, false);
  // The profile text is still unreadable here, so a true answer for v3 can come only from this
  // row.
  conn.execute(
      "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash) "
      "VALUES ('c', ?1, 'v3', 'now', 'h')",
      owner);
  EXPECT_EQ(host.call("has_privacy_consent", {{"version", "v3"}}).value, true);
}

}  // namespace
}  // namespace vantory::test
