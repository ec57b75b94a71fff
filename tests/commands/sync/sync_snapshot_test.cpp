// The sync snapshot through vantory-host: identity fields, the outbox
// counters, the twelve tables in order, value forms and member order.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "commands/sync/sync_outbox_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

using SyncSnapshot = SyncOutboxHost;

// Checks the local snapshot reply by seeding rows, calling the host and comparing the JSON it
// returns. Most tests share the fixture's host, database handle, owner and device ids; they write
// through host commands where normal behaviour matters and through direct SQL where a command
// would not give the needed stamp, value or foreign owner. The helpers then pick table names or
// rows out of the parsed reply. The last test starts its own process and reads raw output, because
// parsing would hide what it checks. The list below is compared as a sequence, so a moved table
// fails as surely as a lost one.
const std::vector<std::string> kTableOrder = {"profile",  "onboarding_response", "privacy_consent", "client",
                                              "project",  "time_entry",          "activity_entry",  "app_entry",
                                              "app_icon", "app_category",        "focus_template",  "autostart_rule"};

std::vector<std::string> table_order(const json& snapshot) {
  std::vector<std::string> out;
  for (const auto& t : snapshot["tables"]) out.push_back(t["entity_type"]);
  return out;
}

// The result points into the snapshot, so the caller must keep that object in a named variable
// while using the rows. An absent table throws, so it can't be mistaken for a table with no rows.
const json& rows_of(const json& snapshot, const std::string& type) {
  for (const auto& t : snapshot["tables"]) {
    if (t["entity_type"] == type) return t["rows"];
  }
  throw std::runtime_error("no table " + type);
}

// Another profile in the same database ("stranger"), with a project of its own ("theirs").
void add_strangers_project(db::Connection& db) {
  // The profile goes in first, so the project's user_id names an existing row.
  db.execute(
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) "
      "VALUES ('stranger', 'S', '{}', 'UTC', 'x', 'x')");
  db.execute(
      "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('theirs', 'stranger', 'T', "
      "'2026-01-01', '2026-01-01')");
}

TEST_F(SyncSnapshot, AnUnlinkedProfileAnswersTwelveTablesOfItsOwnRows) {
  json snap = ok("get_sync_snapshot_local");
  EXPECT_EQ(snap["localCacheProfileId"], owner);
  EXPECT_TRUE(snap["auth_user_id"].is_null());
  EXPECT_EQ(snap["localDeviceId"], device);
  // The whole string must match: seconds alone or a fraction of exactly 3, 6 or 9 digits, and the
  // offset written as +00:00, so a trailing Z fails.
  EXPECT_TRUE(std::regex_match(snap["generated_at"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << snap["generated_at"];
  EXPECT_EQ(snap["outbox"], ok("get_sync_outbox_status"));
  EXPECT_EQ(table_order(snap), kTableOrder);
  ASSERT_EQ(rows_of(snap, "profile").size(), 1u);
  EXPECT_EQ(rows_of(snap, "profile")[0]["id"], owner);
  for (const auto& type : kTableOrder) {
    if (type != "profile") {
      // Comparing with an empty array also rejects null, so a table without rows must still carry
      // a list.
      EXPECT_EQ(rows_of(snap, type), json::array()) << type;
    }
  }
}

TEST_F(SyncSnapshot, RowsKeepEveryColumnInStoredFormsOrderedByTheirStamp) {
  // Created first but stamped a day later than the other project, so creation order and stamp
  // order disagree.
  std::string late = ok("create_project_local", {{"name", "Late"}})["id"];
  // Plants values JSON can't hold directly: 9e999 overflows to infinity, the X'' literals are
  // blobs, and the cast leaves the byte FF, which is invalid UTF-8, between a and b.
  db.execute(
      "UPDATE projects SET updated_at = '2026-03-02T10:00:00+00:00', rate = 9e999, description = X'00ff10', "
      "icon = X'', name = CAST(X'61ff62' AS TEXT) WHERE id = ?1",
      late);
  std::string early =
      ok("create_project_local", {{"name", "Early"}, {"billingMethod", "hourly"}, {"rate", 42.5}})["id"];
  db.execute("UPDATE projects SET updated_at = '2026-03-01T10:00:00+00:00' WHERE id = ?1", early);
  add_strangers_project(db);
  ASSERT_TRUE(host.call("save_onboarding_response", {{"questionKey", "role"}, {"value", "solo"}}).ok);

  json snap = ok("get_sync_snapshot_local");
  const json& projects = rows_of(snap, "project");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0]["id"], early);
  EXPECT_EQ(projects[0]["rate"], 42.5);
  EXPECT_EQ(projects[0]["synced"], 0);
  EXPECT_EQ(projects[0]["sync_version"], 1);
  EXPECT_TRUE(projects[0]["archived_at"].is_null());
  EXPECT_EQ(projects[1]["id"], late);
  EXPECT_TRUE(projects[1]["rate"].is_null());  // infinity
  // Blobs come out as lowercase hex, two digits a byte, so the three bytes 00 ff 10 give six
  // characters and an empty blob gives an empty string.
  EXPECT_EQ(projects[1]["description"], "00ff10");
  EXPECT_EQ(projects[1]["icon"], "");
  // The bad byte becomes U+FFFD, which is EF BF BD in UTF-8. The literal is split because b is a
  // hex digit and would otherwise be read as part of the last escape.
  EXPECT_EQ(projects[1]["name"],
            "a\xEF\xBF\xBD"
            "b");
  // Every column of the table is present.
  EXPECT_EQ(static_cast<int64_t>(projects[1].size()),
            db.query_int64("SELECT COUNT(*) FROM pragma_table_info('projects')"));
  // Stored JSON text stays text.
  const json& answers = rows_of(snap, "onboarding_response");
  ASSERT_EQ(answers.size(), 1u);
  // The quotes belong to the stored JSON text, so the expected string has six characters, not
  // four.
  EXPECT_EQ(answers[0]["response_value"], "\"solo\"");
  EXPECT_TRUE(rows_of(snap, "profile")[0]["work_schedule"].is_string());
  // Matches the three host commands that wrote rows: two projects and one answer.
  EXPECT_EQ(snap["outbox"]["pending_count"], 3);
}

TEST_F(SyncSnapshot, ALinkedAccountWithBlanksIsQueriedTrimmed) {
  HostReply link = host.call("link_auth_user", {{"authUserId", "acct-9"}});
  ASSERT_TRUE(link.ok) << link.error;
  // The link stores the id trimmed; an older row may hold blanks around it.
  {
    auto root = open_file(dir.path() / "Vantory" / "vantory.db");
    root.exec("UPDATE canonical_identity SET auth_user_id = '  acct-9 ' WHERE is_active = 1");
  }
  // The UPDATE went past the host through another handle, so the cached identity has to be dropped
  // before the host is asked again.
  ok("clear_identity_cache");
  ASSERT_TRUE(host.call("create_project_local", {{"name", "Linked"}}).ok);
  json snap = ok("get_sync_snapshot_local");
  // The account id is reported as stored, blanks included, while the profile id and the row
  // lookups use the trimmed form. Rows are owned by the trimmed id, so a lookup with the blanks
  // would find none.
  EXPECT_EQ(snap["auth_user_id"], "  acct-9 ");
  EXPECT_EQ(snap["localCacheProfileId"], "acct-9");
  ASSERT_EQ(rows_of(snap, "profile").size(), 1u);
  EXPECT_EQ(rows_of(snap, "profile")[0]["id"], "acct-9");
  ASSERT_EQ(rows_of(snap, "project").size(), 1u);
  EXPECT_EQ(rows_of(snap, "project")[0]["user_id"], "acct-9");
}

TEST_F(SyncSnapshot, AKeyFilterReadsOnlyTheListedRowsOfTheNamedTables) {
  std::vector<std::string> ids;
  for (const char* name : {"A", "B", "C"}) ids.push_back(ok("create_project_local", {{"name", name}})["id"]);
  // A gets the later stamp and C the earlier one. The filter lists A before C, so getting C first
  // shows that neither the key list nor creation order decides.
  db.execute("UPDATE projects SET updated_at = '2026-03-03T10:00:00+00:00' WHERE id = ?1", ids[0]);
  db.execute("UPDATE projects SET updated_at = '2026-03-01T10:00:00+00:00' WHERE id = ?1", ids[2]);
  add_strangers_project(db);
  ASSERT_TRUE(host.call("save_onboarding_response", {{"questionKey", "role"}, {"value", "solo"}}).ok);

  json snap = ok("get_sync_snapshot_local",
                 {{"keys", {{"project", {ids[0], ids[2], "theirs", "nowhere"}}, {"time_entry", json::array()}}}});
  EXPECT_EQ(table_order(snap), kTableOrder);
  const json& projects = rows_of(snap, "project");
  ASSERT_EQ(projects.size(), 2u);        // not B, not another owner's row, not an unknown id
  EXPECT_EQ(projects[0]["id"], ids[2]);  // still in stamp order
  EXPECT_EQ(projects[1]["id"], ids[0]);
  EXPECT_EQ(static_cast<int64_t>(projects[0].size()),
            db.query_int64("SELECT COUNT(*) FROM pragma_table_info('projects')"));
  // Tables not named are read whole.
  EXPECT_EQ(rows_of(snap, "profile").size(), 1u);
  EXPECT_EQ(rows_of(snap, "onboarding_response").size(), 1u);
  EXPECT_EQ(snap["outbox"], ok("get_sync_outbox_status"));

  // The profile row is matched by its id like any other.
  json profile_only =
      ok("get_sync_snapshot_local", {{"keys", {{"profile", json::array({owner})}, {"project", json::array()}}}});
  EXPECT_EQ(rows_of(profile_only, "profile").size(), 1u);
  EXPECT_EQ(rows_of(profile_only, "project"), json::array());
  // An id that matches nothing empties only the profile table; projects are not named in the
  // filter, so all three remain.
  json no_profile = ok("get_sync_snapshot_local", {{"keys", {{"profile", json::array({"someone-else"})}}}});
  EXPECT_EQ(rows_of(no_profile, "profile"), json::array());
  EXPECT_EQ(rows_of(no_profile, "project").size(), 3u);

  // Without keys, or with null, the snapshot is whole as before.
  for (const json& args : {json::object(), json{{"keys", nullptr}}}) {
    json whole = ok("get_sync_snapshot_local", args);
    EXPECT_EQ(rows_of(whole, "project").size(), 3u) << args.dump();
  }
}

TEST_F(SyncSnapshot, AKeyFilterOfAnotherShapeIsRefusedInPlainWords) {
  // Covers each level of the shape: the container, the table name and the list. In the last case
  // one number among the ids is enough to refuse the whole list.
  const std::pair<json, std::string> cases[] = {
      {json::array({"project"}), "keys must be an object of id lists by entity type"},
      {"project", "keys must be an object of id lists by entity type"},
      {{{"projects", json::array()}}, "unknown sync entity type in keys: projects"},
      {{{"tombstone", json::array()}}, "unknown sync entity type in keys: tombstone"},
      {{{"project", "p1"}}, "keys of project must be a list of ids"},
      {{{"project", {"p1", 2}}}, "keys of project must be a list of ids"},
  };
  for (const auto& [keys, error] : cases) {
    HostReply reply = host.call("get_sync_snapshot_local", {{"keys", keys}});
    EXPECT_FALSE(reply.ok) << keys.dump();
    EXPECT_EQ(reply.error, error) << keys.dump();
  }
  // The connection is still usable after a refusal.
  EXPECT_TRUE(host.call("get_sync_snapshot_local").ok);
}

// Works on the raw text because nlohmann::json sorts object keys by default, so a parsed reply
// would look ordered whatever the host wrote.
TEST(SyncSnapshotWire, RowMembersAreWrittenInByteOrderOfTheirNames) {
  TempDir dir;
  auto result = HostProcess::run_once(dir.path(), R"({"id":1,"cmd":"get_sync_snapshot_local","args":{}})"
                                                  "\n");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The row search starts from this member, so the test relies on the tables being written after
  // it.
  size_t reply = result.out.find("\"localCacheProfileId\"");
  ASSERT_NE(reply, std::string::npos) << result.out;
  // The profile row declares id, email, display_name, ... yet is written alphabetically.
  size_t row = result.out.find("\"rows\":[{", reply);
  ASSERT_NE(row, std::string::npos);
  // Cuts at the first closing brace, so the names checked are those written before it.
  size_t end = result.out.find('}', row);
  std::string object = result.out.substr(row, end - row);
  std::vector<std::string> names;
  // A name counts only when a brace or comma stands before its quote and a colon follows, which
  // leaves out the leading "rows". The re delimiter is needed because the pattern itself contains
  // a parenthesis followed by a quote, which would end a plain raw string.
  const std::regex member(R"re(["{,]"([a-z_0-9]+)":)re");
  for (std::sregex_iterator it(object.begin(), object.end(), member), stop; it != stop; ++it) {
    names.push_back((*it)[1]);
  }
  // An empty list would count as sorted and has no front element, so the test stops here unless
  // enough names were found.
  ASSERT_GT(names.size(), 10u) << object;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << object;
  EXPECT_EQ(names.front(), "accent_color") << object;  // a column added long after id
}

}  // namespace
}  // namespace vantory::test
