// Clients through vantory-host: field rules, order, status, deletion and a
// project's client.
#include <gtest/gtest.h>

#include "commands/tracking_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Repeats whole strings, so a character of several bytes such as é is not split.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ClientCommands, FieldRulesOnCreateAndUpdate) {
  TrackingData data;
  // Declared after data, so it is destroyed first, while data still exists.
  HostProcess host(data.folder());
  // Text fields are trimmed and a blank one becomes null. A rate of 0 means no rate and is stored
  // as null too.
  json c = ok(host.call(
      "create_client_local",
      {{"name", "  Acme  "}, {"email", "   "}, {"contactName", " Ann "}, {"notes", " n "}, {"defaultRate", 0}}));
  EXPECT_EQ(c.size(), 13u);
  EXPECT_EQ(c["name"], "Acme");
  EXPECT_TRUE(c["email"].is_null());
  EXPECT_EQ(c["contact_name"], "Ann");
  EXPECT_EQ(c["notes"], "n");
  EXPECT_TRUE(c["default_rate"].is_null());
  EXPECT_EQ(c["status"], "active");
  EXPECT_EQ(c["synced"], 0);
  EXPECT_EQ(c["sync_version"], 1);
  // Negative zero equals zero, so it is neither refused as negative nor stored.
  EXPECT_TRUE(ok(host.call("create_client_local", {{"name", "Z"}, {"defaultRate", -0.0}}))["default_rate"].is_null());
  EXPECT_EQ(ok(host.call("create_client_local", {{"name", "R"}, {"defaultRate", 12.5}}))["default_rate"], 12.5);

  struct Cut {
    std::string sent, stored;
  };
  // The limit is 80 characters, not bytes: 80 é take 160 bytes in UTF-8 and stay whole, and the
  // 81st is dropped.
  const Cut names[] = {
      {repeat("a", 81), repeat("a", 80)}, {repeat("é", 80), repeat("é", 80)}, {repeat("é", 81), repeat("é", 80)}};
  for (const auto& n : names) EXPECT_EQ(ok(host.call("create_client_local", {{"name", n.sent}}))["name"], n.stored);
  EXPECT_EQ(ok(host.call("create_client_local", {{"name", "N"}, {"notes", repeat("x", 2001)}}))["notes"],
            repeat("x", 2000));
  // Taken just before the two refused creates, to show that neither adds a row.
  int64_t before = data.count("SELECT COUNT(*) FROM clients");
  EXPECT_EQ(host.call("create_client_local", {{"name", " \t "}}).error, "A client needs a name.");
  EXPECT_EQ(host.call("create_client_local", {{"name", "x"}, {"defaultRate", -1}}).error,
            "A default rate cannot be negative.");
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM clients"), before);

  std::string id = c["id"];
  // Both the id and the name are wrong here; the missing client is reported, so the lookup comes
  // before the name check.
  EXPECT_EQ(host.call("update_client_local", {{"id", "missing"}, {"name", " "}}).error, "client not found");
  EXPECT_EQ(host.call("update_client_local", {{"id", id}, {"name", " "}}).error, "A client needs a name.");
  json u = ok(host.call("update_client_local", {{"id", id}, {"name", "Acme Ltd"}, {"defaultRate", 30}}));
  EXPECT_EQ(u["name"], "Acme Ltd");
  EXPECT_TRUE(u["contact_name"].is_null());  // left out, so cleared
  EXPECT_TRUE(u["notes"].is_null());
  EXPECT_EQ(u["default_rate"], 30.0);
  json notes = ok(host.call("set_client_notes_local", {{"id", id}, {"notes", "  call Monday "}}));
  EXPECT_EQ(notes["notes"], "call Monday");
  EXPECT_TRUE(ok(host.call("set_client_notes_local", {{"id", id}}))["notes"].is_null());
  EXPECT_EQ(host.call("set_client_notes_local", {{"id", "missing"}}).error, "client not found");
  EXPECT_EQ(host.finish(), 0);
}

TEST(ClientCommands, OrderStatusAndAProjectsClient) {
  TrackingData data;
  HostProcess host(data.folder());
  std::string beta = ok(host.call("create_client_local", {{"name", "beta"}}))["id"];
  std::string alpha = ok(host.call("create_client_local", {{"name", "alpha"}}))["id"];
  std::string big_beta = ok(host.call("create_client_local", {{"name", "Beta"}}))["id"];
  json list = ok(host.call("get_clients_local"));
  ASSERT_EQ(list.size(), 3u);
  // Sorted without regard to case: plain byte order would put Beta first. beta and Beta differ
  // only in case and come in creation order here.
  EXPECT_EQ(list[0]["id"], alpha);
  EXPECT_EQ(list[1]["id"], beta);
  EXPECT_EQ(list[2]["id"], big_beta);

  json first = ok(host.call("archive_client_local", {{"id", beta}}));
  EXPECT_EQ(first["status"], "archived");
  ASSERT_TRUE(first["archived_at"].is_string());
  // Archiving again is allowed and moves archived_at forward. The stamps are compared as text,
  // which follows time order as long as both have the same format.
  json second = ok(host.call("archive_client_local", {{"id", beta}}));
  EXPECT_GT(second["archived_at"].get<std::string>(), first["archived_at"].get<std::string>());
  json restored = ok(host.call("restore_client_local", {{"id", beta}}));
  EXPECT_EQ(restored["status"], "active");
  EXPECT_TRUE(restored["archived_at"].is_null());
  EXPECT_EQ(host.call("archive_client_local", {{"id", "missing"}}).error, "client not found");
  EXPECT_EQ(host.call("restore_client_local", {{"id", "missing"}}).error, "client not found");

  std::string project = ok(host.call("create_project_local", {{"name", "P"}, {"clientId", " " + alpha + " "}}))["id"];
  EXPECT_EQ(data.text("SELECT client_id FROM projects WHERE id = '" + project + "'"), alpha);
  // beta is archived first, to show that an archived client can still be given to a project.
  ok(host.call("archive_client_local", {{"id", beta}}));
  EXPECT_TRUE(ok(host.call("set_project_client_local", {{"projectId", project}, {"clientId", beta}})).is_null());
  EXPECT_EQ(data.text("SELECT client_id FROM projects WHERE id = '" + project + "'"), beta);
  // A blank client id takes the client off the project, where an unknown one would be an error.
  ok(host.call("set_project_client_local", {{"projectId", project}, {"clientId", "  "}}));
  EXPECT_EQ(data.text("SELECT client_id FROM projects WHERE id = '" + project + "'"), "<null>");
  // A long id is looked up by its first 64 characters.
  data.open().execute("UPDATE clients SET id = ?1 WHERE id = ?2", repeat("c", 64), alpha);
  ok(host.call("set_project_client_local", {{"projectId", project}, {"clientId", repeat("c", 70)}}));
  EXPECT_EQ(data.text("SELECT client_id FROM projects WHERE id = '" + project + "'"), repeat("c", 64));
  EXPECT_EQ(host.call("set_project_client_local", {{"projectId", project}, {"clientId", "nobody"}}).error,
            "client not found");
  EXPECT_EQ(host.call("set_project_client_local", {{"projectId", "nope"}}).error, "project not found");
  EXPECT_EQ(host.finish(), 0);
}

TEST(ClientCommands, DeletionDetachesProjectsAndCleansTheOutbox) {
  TrackingData data;
  HostProcess host(data.folder());
  std::string client = ok(host.call("create_client_local", {{"name", "Gone"}}))["id"];
  std::string keep = ok(host.call("create_client_local", {{"name", "Kept"}}))["id"];
  for (int i = 0; i < 3; ++i)
    ok(host.call("create_project_local", {{"name", "P" + std::to_string(i)}, {"clientId", client}}));
  std::string other = ok(host.call("create_project_local", {{"name", "Other"}, {"clientId", keep}}))["id"];
  // Two uploads of the client: one still queued, one being sent.
  ok(host.call("set_client_notes_local", {{"id", client}, {"notes", "x"}}));
  // The client's oldest outbox row is marked as being sent. The next notes change then has to
  // queue a row of its own, which the pending check below relies on.
  data.open().execute(
      "UPDATE sync_outbox SET status = 'syncing' WHERE rowid = (SELECT MIN(rowid) FROM sync_outbox WHERE entity_id = "
      "?1)",
      client);
  ok(host.call("set_client_notes_local", {{"id", client}, {"notes", "y"}}));
  // where is appended after the filter on this client, so it must be a plain condition without a
  // leading AND.
  auto outbox = [&](const std::string& where) {
    return data.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'client' AND entity_id = '" + client +
                      "' AND " + where);
  };
  // ASSERT, not EXPECT: without a pending upload here, the later check for 0 would prove nothing.
  ASSERT_GE(outbox("operation = 'upsert' AND status = 'pending'"), 1);

  // The answer counts the projects set free, P0 to P2. Other belongs to Kept and is left alone.
  EXPECT_EQ(ok(host.call("delete_client_local", {{"id", client}})), json({{"detached_projects", 3}}));
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM projects WHERE client_id IS NULL"), 3);
  EXPECT_EQ(data.text("SELECT client_id FROM projects WHERE id = '" + other + "'"), keep);
  // Deletion drops the uploads still queued for the client, but the one already being sent keeps
  // its row.
  EXPECT_EQ(outbox("operation = 'upsert' AND status = 'pending'"), 0);
  EXPECT_EQ(outbox("operation = 'upsert' AND status = 'syncing'"), 1);
  // In LIKE an underscore matches one character and % a run, so this wants a date, a T and an
  // ending of +00:00, not Z.
  EXPECT_EQ(outbox("operation = 'delete' AND status = 'pending' AND created_at LIKE '____-__-__T%+00:00'"), 1);
  EXPECT_EQ(
      data.count("SELECT COUNT(*) FROM sync_tombstones WHERE entity_type = 'client' AND entity_id = '" + client + "'"),
      1);
  // A repeated delete is an error for clients; it does not answer with zero detached projects.
  EXPECT_EQ(host.call("delete_client_local", {{"id", client}}).error, "client not found");
  EXPECT_EQ(ok(host.call("get_clients_local")).size(), 1u);
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
