// Application rules through vantory-host: storage, sync bookkeeping and the
// local-only project.
#include <gtest/gtest.h>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Counts the queued sync events for rules, whatever their operation, so saves and deletes both add
// to it. Comparing the count before and after a call shows whether that call queued anything.
int64_t outbox_events(AppUsageHost& h) {
  return h.profile_db().query_int64("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'autostart_rule'");
}

TEST(AppRulesHost, ANewRuleIsStoredTrimmedWithOneUploadEvent) {
  AppUsageHost h;
  // The path is three spaces: trimming leaves nothing, and the rule then holds null rather than an
  // empty text. No id is sent, so the reply must bring a generated one of 36 characters.
  json rule = h.ok("upsert_app_rule_local", {{"appName", "  Editor "}, {"exePath", "   "}, {"triggerEnabled", true}});
  EXPECT_EQ(rule["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(rule["app_name"], "Editor");
  EXPECT_TRUE(rule["exe_path"].is_null());
  EXPECT_EQ(rule["trigger_enabled"], true);
  EXPECT_EQ(rule["created_at"], rule["updated_at"]);
  EXPECT_TRUE(rule["project_id"].is_null());
  // Pins the exact number of keys, so a field added to or dropped from the reply fails here.
  EXPECT_EQ(rule.size(), 8u);
  // The sync columns are read from the table itself: a new rule starts as not synced, at version
  // 1.
  auto db = h.profile_db();
  auto stmt = db.prepare("SELECT synced, sync_version FROM autostart_rules WHERE id = ?1");
  stmt.bind(1, rule["id"].get<std::string>());
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.get_int64(0), 0);
  EXPECT_EQ(stmt.get_int64(1), 1);
  EXPECT_EQ(outbox_events(h), 1);

  // The listing must give the rule back field for field as the save answered it.
  json listed = h.ok("get_app_rules_local", json::object());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], rule);
}

TEST(AppRulesHost, SavingAgainBumpsTheVersionAndKeepsTheProject) {
  AppUsageHost h;
  json rule =
      h.ok("upsert_app_rule_local", {{"appName", "Editor"}, {"exePath", " /usr/bin/ed "}, {"triggerEnabled", true}});
  std::string id = rule["id"];
  EXPECT_EQ(rule["exe_path"], "/usr/bin/ed");
  EXPECT_EQ(h.ok("set_app_rule_project_local", {{"id", id}, {"projectId", " p1 "}}), true);
  auto db = h.profile_db();
  // Prepares the statement anew on each call, so every use sees the row as it is then. The tuple
  // holds updated_at, synced, sync_version and project_id, in that order.
  auto state = [&] {
    auto stmt = db.prepare("SELECT updated_at, synced, sync_version, project_id FROM autostart_rules WHERE id = ?1");
    stmt.bind(1, id);
    stmt.step();
    return std::tuple{stmt.get_text(0), stmt.get_int64(1), stmt.get_int64(2), stmt.get_opt_text(3)};
  };
  // The project write touched nothing that syncs and queued nothing.
  EXPECT_EQ(state(), (std::tuple{rule["updated_at"].get<std::string>(), int64_t{0}, int64_t{1},
                                 std::optional<std::string>("p1")}));
  // A new row already has synced = 0, so a project write that wrongly reset the flag would go
  // unnoticed. Starting from 1 makes the next check able to see it.
  db.execute("UPDATE autostart_rules SET synced = 1 WHERE id = ?1", id);  // as after an upload
  int64_t events = outbox_events(h);
  EXPECT_EQ(h.ok("set_app_rule_project_local", {{"id", id}, {"projectId", "p2"}}), true);
  EXPECT_EQ(std::get<1>(state()), 1);
  EXPECT_EQ(outbox_events(h), events);

  // Neither exePath nor projectId is sent, and they fare differently: the path is overwritten with
  // null, while the project stays "p2" because only its own command changes it.
  json saved = h.ok("upsert_app_rule_local", {{"id", id}, {"appName", "Editor"}, {"triggerEnabled", false}});
  EXPECT_EQ(saved["project_id"], "p2");
  EXPECT_EQ(saved["trigger_enabled"], false);
  EXPECT_TRUE(saved["exe_path"].is_null());
  EXPECT_EQ(saved["created_at"], rule["created_at"]);
  // The version goes from 1 to 2 for this one save; the two project writes before it did not
  // count.
  auto [updated_at, synced, version, project] = state();
  EXPECT_EQ(synced, 0);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(project, "p2");
  EXPECT_EQ(saved["updated_at"], updated_at);
  EXPECT_GE(outbox_events(h), 1);

  EXPECT_EQ(h.ok("set_app_rule_project_local", {{"id", id}, {"projectId", ""}}), true);  // "" clears it
  EXPECT_FALSE(std::get<3>(state()).has_value());
  EXPECT_EQ(h.ok("set_app_rule_project_local", {{"id", "no-such-rule"}, {"projectId", "p1"}}), false);
}

TEST(AppRulesHost, GivenIdsListingOrderDeletionAndNullTrigger) {
  AppUsageHost h;
  json a = h.ok("upsert_app_rule_local", {{"id", "rule-a"}, {"appName", "A"}, {"triggerEnabled", true}});
  EXPECT_EQ(a["id"], "rule-a");  // an unknown id is inserted as given
  h.ok("upsert_app_rule_local", {{"id", "rule-b"}, {"appName", "B"}, {"triggerEnabled", true}});
  auto db = h.profile_db();
  // Rule-b was saved last, so its updated_at could put it first. The old date makes the expected
  // order certain, and the direct write also puts a NULL into trigger_enabled.
  db.execute(
      "UPDATE autostart_rules SET updated_at = '2020-01-01T00:00:00+00:00', trigger_enabled = NULL WHERE id = "
      "'rule-b'");
  json listed = h.ok("get_app_rules_local", json::object());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["id"], "rule-a");  // newest updated_at first
  EXPECT_EQ(listed[1]["id"], "rule-b");
  EXPECT_EQ(listed[1]["trigger_enabled"], true);  // NULL counts as on

  // Deleting answers null whether or not the rule exists, so the listing and the outbox have to
  // show what really happened.
  EXPECT_TRUE(h.ok("delete_app_rule_local", {{"id", "no-such-rule"}}).is_null());
  EXPECT_TRUE(h.ok("delete_app_rule_local", {{"id", "rule-a"}}).is_null());
  EXPECT_EQ(h.ok("get_app_rules_local", json::object()).size(), 1u);
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'autostart_rule' AND operation = "
                           "'delete' AND entity_id = 'rule-a'"),
            1);
  EXPECT_EQ(h.host().call("get_app_rules_local", {{"userId", "someone-else"}}).error,
            "Validation error: Requested user_id does not match the active product identity");
}

}  // namespace
}  // namespace vantory::test
