// Projects through vantory-host: the edit rules with their texts, the tray
// list, and the totals and revenue that checkpoints and repricing give.
#include <gtest/gtest.h>

#include "commands/tracking_host.h"
#include "store/time_text.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Looks a project up by id and returns a copy, so the result outlives the reply it came from. An
// id that isn't in the list gives a null json. Indexing a non-const null json by key makes it an
// object with a null value, so a missing project shows up as a failed comparison, not a crash.
json find(const json& list, const std::string& id) {
  for (const auto& item : list)
    if (item["id"] == id) return item;
  return nullptr;
}

// Takes one project through its whole life, and the order matters: the later archived_at checks
// compare against the value set by the first archive, and the tracking checks need the project
// back in the active state.
TEST(ProjectCommands, CreateEditArchiveRestoreCompleteAndList) {
  TrackingData data;
  HostProcess host(data.folder());
  // The name keeps its spaces on create, while an edit trims it further down. The rate of 50
  // arrives without a billing method, so the method becomes 'none' and the rate is dropped.
  json p = ok(host.call("create_project_local", {{"name", "  Spaced  "}, {"rate", 50}, {"description", ""}}));
  EXPECT_EQ(p.size(), 15u);
  EXPECT_EQ(p["name"], "  Spaced  ");
  EXPECT_EQ(p["billing_method"], "none");
  EXPECT_TRUE(p["rate"].is_null());
  EXPECT_EQ(p["color"], "#C77D4C");
  EXPECT_EQ(p["description"], "");
  EXPECT_EQ(p["status"], "active");
  EXPECT_EQ(p["synced"], 0);
  EXPECT_EQ(p["sync_version"], 1);
  std::string id = p["id"];
  // Creating a project also makes its totals row, with zero seconds and no revenue. The count of
  // exactly 1 also catches a duplicate row.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM project_entries WHERE project_id = '" + id +
                       "' AND duration = 0 AND revenue IS NULL"),
            1);

  // Refusals of create leave nothing behind.
  EXPECT_EQ(host.call("create_project_local", {{"name", "H"}, {"billingMethod", "hourly"}}).error,
            "rate is required for hourly or fixed projects");
  // A rate is given, so the missing-rate check above does not apply, and the unknown method is
  // turned down by the table's own CHECK constraint, whose text reaches the caller unchanged.
  EXPECT_EQ(host.call("create_project_local", {{"name", "W"}, {"billingMethod", "weekly"}, {"rate", 1}}).error,
            "CHECK constraint failed: billing_method IN ('hourly', 'fixed', 'none')");
  EXPECT_EQ(host.call("create_project_local", {{"name", "C"}, {"clientId", "nobody"}}).error, "client not found");
  // A blank client id means no client and is stored as null, whereas the unknown id "nobody" just
  // above is refused.
  EXPECT_TRUE(ok(host.call("create_project_local", {{"name", "C"}, {"clientId", "   "}}))["client_id"].is_null());
  // Create refuses an hourly project with no rate but accepts a rate of 0. The edit rules below
  // are stricter and want a rate above zero.
  json zero = ok(host.call("create_project_local", {{"name", "Z"}, {"billingMethod", "hourly"}, {"rate", 0}}));
  EXPECT_EQ(zero["rate"], 0.0);
  // The three are "Spaced", the second "C" and "Z". The refused "H", "W" and first "C" left no
  // row.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM projects"), 3);

  // Edits: the first failing check decides the text.
  struct Refusal {
    // Arguments without the id, which the loop adds, because the id is known only at run time.
    json args;
    const char* text;
  };
  // The first row breaks two rules at once, an unknown method and a blank name, and the method's
  // text must win. Method names are case-sensitive, so "Hourly" is unknown. The third row sends no
  // rate and the stored one is null, so it fails like a negative rate. The status "paused" gets as
  // far as the table's CHECK constraint.
  const Refusal refusals[] = {
      {{{"billingMethod", "Hourly"}, {"name", " "}}, "unknown billing method: Hourly"},
      {{{"name", " \t"}}, "A project needs a name."},
      {{{"billingMethod", "hourly"}}, "An hourly project needs a rate above zero."},
      {{{"billingMethod", "hourly"}, {"rate", -1}}, "An hourly project needs a rate above zero."},
      {{{"billingMethod", "fixed"}, {"rate", 0}}, "A fixed-fee project needs a fee above zero."},
      {{{"status", "paused"}}, "CHECK constraint failed: status IN ('active', 'archived', 'system', 'completed')"},
  };
  for (const auto& r : refusals) {
    // The table is const, so the id goes into a copy.
    json args = r.args;
    args["id"] = id;
    EXPECT_EQ(host.call("update_project_local", args).error, r.text) << args.dump();
  }
  // An id that matches no project is an error, not a silent update of zero rows.
  EXPECT_EQ(host.call("update_project_local", {{"id", "unknown"}, {"name", "x"}}).error, "project not found");
  EXPECT_EQ(host.call("archive_project_local", {{"id", "unknown"}}).error, "project not found");

  ok(host.call("update_project_local", {{"id", id}, {"rate", 80}}));  // a rate alone on 'none' is dropped
  ok(host.call("update_project_local",
               {{"id", id}, {"name", "  Trimmed "}, {"description", "  "}, {"icon", " ☕ "}, {"color", " #123456"}}));
  // An edit trims the name and the icon and turns a blank description into null, but it stores the
  // colour exactly as sent, leading space included.
  json edited = find(ok(host.call("get_projects_local")), id);
  EXPECT_EQ(edited["name"], "Trimmed");
  EXPECT_TRUE(edited["description"].is_null());
  EXPECT_EQ(edited["icon"], "☕");
  EXPECT_EQ(edited["color"], " #123456");
  EXPECT_TRUE(edited["rate"].is_null());

  // Status moves and archived_at.
  ok(host.call("archive_project_local", {{"id", id}}));
  json archived = find(ok(host.call("get_projects_local")), id);
  EXPECT_EQ(archived["status"], "archived");
  // Must be a real string before going on: the equality checks on archived_at below would also
  // pass if both sides were null.
  ASSERT_TRUE(archived["archived_at"].is_string());
  ok(host.call("archive_project_local", {{"id", id}}));
  json again = find(ok(host.call("get_projects_local")), id);
  // Archiving twice keeps the moment of the first archive but still counts as a write, so
  // updated_at moves. The second check needs stamps fine enough to differ between two calls in a
  // row.
  EXPECT_EQ(again["archived_at"], archived["archived_at"]);
  EXPECT_NE(again["updated_at"], archived["updated_at"]);
  ok(host.call("complete_project_local", {{"id", id}}));
  json completed = find(ok(host.call("get_projects_local")), id);
  EXPECT_EQ(completed["status"], "completed");
  // Completing an archived project leaves archived_at as it was. Restoring is the step that clears
  // it.
  EXPECT_EQ(completed["archived_at"], archived["archived_at"]);
  ok(host.call("restore_project_local", {{"id", id}}));
  json restored = find(ok(host.call("get_projects_local")), id);
  EXPECT_EQ(restored["status"], "active");
  EXPECT_TRUE(restored["archived_at"].is_null());

  // A tracked project cannot be archived or completed; restoring is always allowed.
  ok(host.call("create_time_entry_local", {{"projectId", id}}));
  EXPECT_EQ(host.call("archive_project_local", {{"id", id}}).error,
            "This project is being tracked. Stop or switch first.");
  EXPECT_EQ(host.call("complete_project_local", {{"id", id}}).error,
            "This project is being tracked. Stop or switch first.");
  // Setting the status through a plain edit meets the same guard as the archive command, so both
  // ways to archive a tracked project are refused.
  EXPECT_EQ(host.call("update_project_local", {{"id", id}, {"status", "archived"}}).error,
            "This project is being tracked. Stop or switch first.");
  // The project is already active and still being tracked here, and restoring it succeeds all the
  // same.
  ok(host.call("restore_project_local", {{"id", id}}));

  json list = ok(host.call("get_projects_local"));
  ASSERT_EQ(list.size(), 3u);
  // Newest first. The stamps are compared as text, and equal ones pass, so two projects created in
  // the same instant do not fail the test.
  EXPECT_GE(list[0]["created_at"].get<std::string>(), list[1]["created_at"].get<std::string>());
  // The user id is optional, but one that is sent must be the active identity. A stranger gets an
  // error and not an empty list.
  EXPECT_EQ(host.call("get_projects_local", {{"userId", "stranger"}}).error,
            "Validation error: Requested user_id does not match the active product identity");
  EXPECT_EQ(host.finish(), 0);
}

// Follows the totals row of a project for each billing method while time is tracked, the rate
// changes, a checkpoint goes backwards and the method becomes unreadable. The figures build on
// each other, so a new tracked entry on one of these projects shifts the later expectations.
TEST(ProjectCommands, TotalsAndRevenueFollowTheBillingMethod) {
  TrackingData data;
  HostProcess host(data.folder());
  auto project = [&](json args) { return ok(host.call("create_project_local", args))["id"].get<std::string>(); };
  std::string hourly = project({{"name", "Hourly"}, {"billingMethod", "hourly"}, {"rate", 40}});
  std::string fixed = project({{"name", "Fixed"}, {"billingMethod", "fixed"}, {"rate", 1000}});
  std::string none = project({{"name", "None"}});
  std::string idle = project({{"name", "Untracked"}, {"billingMethod", "hourly"}, {"rate", 25}});
  // One finished entry of `seconds` on a project, sent as two heartbeats and a final checkpoint.
  auto track = [&](const std::string& pid, int64_t seconds) {
    std::string id = ok(host.call("create_time_entry_local", {{"projectId", pid}}))["id"];
    // Each checkpoint carries the entry's running total, not the time since the last one. For 5400
    // seconds the calls send 1800, 2700 and 5400, and the project must gain 1800, 900 and 2700.
    // Adding the values whole would give 9900.
    ok(host.call("checkpoint_tracking_local", {{"id", id}, {"isActive", true}, {"productiveTime", seconds / 3}}));
    ok(host.call("checkpoint_tracking_local", {{"id", id}, {"isActive", true}, {"productiveTime", seconds / 2}}));
    ok(host.call("checkpoint_tracking_local",
                 {{"id", id}, {"isActive", false}, {"productiveTime", seconds}, {"endTime", store::now_rfc3339()}}));
    return id;
  };
  // Asks the host again on each call, so it sees the latest totals. The last return spells out
  // json(nullptr) because both returns of the lambda must deduce the same type.
  auto totals_of = [&](const std::string& pid) {
    for (const auto& row : ok(host.call("get_project_entries_local")))
      if (row["project_id"] == pid) return row;
    return json(nullptr);
  };
  track(hourly, 5400);
  track(fixed, 9000);
  track(none, 600);
  json h = totals_of(hourly);
  EXPECT_EQ(h["duration"], 5400);  // heartbeats add only the difference
  // 5400 s is 1.5 h, and 1.5 x 40 = 60. Dividing 60 by 1.5 h gives the rate of 40 back.
  EXPECT_EQ(h["revenue"], 60.0);
  EXPECT_EQ(h["effective_hourly"], 40.0);
  json f = totals_of(fixed);
  // A fixed fee does not grow with the time: 9000 s is 2.5 h, revenue stays 1000, and the
  // effective rate is 1000 / 2.5 = 400.
  EXPECT_EQ(f["revenue"], 1000.0);
  EXPECT_EQ(f["effective_hourly"], 400.0);
  json n = totals_of(none);
  EXPECT_EQ(n["duration"], 600);
  // No billing means null, not 0, so unbilled work stays distinct from work that earned nothing.
  EXPECT_TRUE(n["revenue"].is_null());
  EXPECT_TRUE(n["effective_hourly"].is_null());
  json u = totals_of(idle);
  EXPECT_EQ(u["duration"], 0);
  EXPECT_TRUE(u["revenue"].is_null());  // made with the project; priced on its first recalculation

  // A rate change reprices past hours; a further tracked hour adds at the new rate.
  std::string hour = project({{"name", "Repriced"}, {"billingMethod", "hourly"}, {"rate", 40}});
  track(hour, 3600);
  EXPECT_EQ(totals_of(hour)["revenue"], 40.0);
  // The edit alone recomputes the stored hour, from 1 h x 40 to 1 h x 60, with no new time tracked
  // in between.
  ok(host.call("update_project_local", {{"id", hour}, {"rate", 60}}));
  EXPECT_EQ(totals_of(hour)["revenue"], 60.0);
  EXPECT_EQ(totals_of(hour)["effective_hourly"], 60.0);
  track(hour, 3600);
  // 60 for the repriced hour plus 60 for the new one, the same as 7200 s priced at 60 in one go.
  EXPECT_EQ(totals_of(hour)["revenue"], 120.0);
  EXPECT_EQ(totals_of(hour)["duration"], 7200);

  // A final checkpoint below the last heartbeat lowers the totals by the difference.
  std::string id = ok(host.call("create_time_entry_local", {{"projectId", hourly}}))["id"];
  // Raises the project from 5400 to 5500 seconds. The final checkpoint of 80 then takes 20 back,
  // which leaves 5480.
  ok(host.call("checkpoint_tracking_local", {{"id", id}, {"isActive", true}, {"productiveTime", 100}}));
  ok(host.call("checkpoint_tracking_local",
               {{"id", id}, {"isActive", false}, {"productiveTime", 80}, {"endTime", store::now_rfc3339()}}));
  h = totals_of(hourly);
  EXPECT_EQ(h["duration"], 5480);
  // The sum is 60 + 0.888..., and the host may reach it by adding 100 s and then taking 20 s off,
  // so the comparison allows for the last bits of rounding.
  EXPECT_DOUBLE_EQ(h["revenue"].get<double>(), 60.0 + 80.0 / 3600.0 * 40.0);

  // A project whose billing method cannot be read bills nothing instead of failing its checkpoints.
  data.open().execute("UPDATE projects SET billing_method = NULL WHERE id = ?1", fixed);
  std::string more = ok(host.call("create_time_entry_local", {{"projectId", fixed}}))["id"];
  EXPECT_TRUE(host.call("checkpoint_tracking_local", {{"id", more}, {"isActive", true}, {"productiveTime", 60}}).ok);
  f = totals_of(fixed);
  // The time still counts, 9000 + 60, but the earlier revenue of 1000 is replaced by null instead
  // of being kept.
  EXPECT_EQ(f["duration"], 9060);
  EXPECT_TRUE(f["revenue"].is_null());
  EXPECT_EQ(host.finish(), 0);
}

// Checks who appears in the tray, in what order and how many. Tracked projects come first by
// latest entry, then never-tracked ones by creation, newest first.
TEST(ProjectCommands, TrayListsActiveProjectsLatestTrackedFirst) {
  TrackingData data;
  HostProcess host(data.folder());
  std::vector<std::string> ids;
  // Twelve projects less one archived and one completed leave ten active, more than the six the
  // tray gives without a limit.
  for (int i = 0; i < 12; ++i)
    ids.push_back(ok(host.call("create_project_local", {{"name", "P" + std::to_string(i)}}))["id"]);
  // P3 tracked long ago, P7 tracked last; P1 archived, P2 completed.
  {
    // Inserted directly, since the entry has to lie years in the past. Even so, P3 must rank above
    // projects created later but never tracked. The inner scope closes the connection before the
    // host is called again.
    auto conn = data.open();
    insert_entry(conn, {.id = "old",
                        .user_id = data.owner(),
                        .start_time = "2020-01-01T00:00:00+00:00",
                        .end_time = "2020-01-01T00:10:00+00:00",
                        .duration = 600,
                        .is_active = 0,
                        .status = "FINALIZED",
                        .project_id = ids[3]});
  }
  // Left running on purpose: an entry without an end already counts as the latest tracking.
  ok(host.call("create_time_entry_local", {{"projectId", ids[7]}}));
  ok(host.call("archive_project_local", {{"id", ids[1]}}));
  ok(host.call("complete_project_local", {{"id", ids[2]}}));

  json six = ok(host.call("get_tray_projects_local"));
  ASSERT_EQ(six.size(), 6u);
  // Compares the whole object, so an extra field in a tray item fails here too.
  EXPECT_EQ(six[0], json({{"id", ids[7]}, {"name", "P7"}}));
  EXPECT_EQ(six[1]["id"], ids[3]);
  EXPECT_EQ(six[2]["id"], ids[11]);  // then the newest never-tracked ones
  for (const auto& item : six) EXPECT_TRUE(item["id"] != ids[1] && item["id"] != ids[2]);
  // A limit of 0 is raised to 1 and does not give an empty list.
  EXPECT_EQ(ok(host.call("get_tray_projects_local", {{"limit", 0}})).size(), 1u);
  // 25 is more than the ten active projects, and ten come back.
  EXPECT_EQ(ok(host.call("get_tray_projects_local", {{"limit", 25}})).size(), 10u);
  EXPECT_EQ(ok(host.call("get_tray_projects_local", {{"limit", 3}})).size(), 3u);
  // A negative limit is an error, not raised like 0. rfind with position 0 tests for a prefix, so
  // the rest of the message may vary.
  EXPECT_EQ(host.call("get_tray_projects_local", {{"limit", -1}}).error.rfind("invalid args `limit`", 0), 0u);
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
