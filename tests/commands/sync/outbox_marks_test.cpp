// Answering claimed events through vantory-host: acknowledgement, failure
// marks, the status counters and the whole-outbox snapshot marks.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/utf8_text.h"
#include "commands/sync/sync_outbox_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

using OutboxMarks = SyncOutboxHost;

// Produces events through host commands or add_event, answers them with the acknowledge, failure
// or snapshot commands, and checks both the outbox rows and the synced flags on the data they
// describe. Acknowledging an upsert flags its source row only when no newer event is waiting,
// while a delete flags its tombstone. Single-event marks work on listed ids, and snapshot marks
// sweep the owner's outbox.
TEST_F(OutboxMarks, AnAcknowledgedUpsertSyncsItsRowOnlyOnceNothingNewerWaits) {
  std::string project = ok("create_project_local", {{"name", "Site"}})["id"];
  json first = claim();
  ASSERT_EQ(first.size(), 1u);
  // Edited while the upload is in flight: a follow-up event.
  ASSERT_TRUE(host.call("update_project_local", {{"id", project}, {"name", "Site 2"}}).ok);
  // The edit must add an event of its own instead of changing the one in flight; otherwise
  // acknowledging the first upload would also cover content it did not carry.
  ASSERT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), 1);

  EXPECT_EQ(ok("mark_sync_outbox_events_synced", {{"eventIds", ids(first)}}), nullptr);
  EXPECT_EQ(status_of(first[0]["id"]), "synced");
  // The first event is done, but the project holds an edit that has not been uploaded, so its flag
  // stays 0.
  EXPECT_EQ(db.query_int64("SELECT synced FROM projects WHERE id = ?1", project), 0);
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE synced_at IS NOT NULL AND last_error IS NULL "
                           "AND id = ?1",
                           first[0]["id"].get<std::string>()),
            1);

  json second = claim();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0]["id"], first[0]["id"]);
  ok("mark_sync_outbox_events_synced", {{"eventIds", ids(second)}});
  EXPECT_EQ(db.query_int64("SELECT synced FROM projects WHERE id = ?1", project), 1);

  // The profile row is matched by its id.
  add_event("prof", "profile", owner, "syncing", "2026-03-01T10:00:00+00:00");
  // The flag is cleared first, so the 1 read back can only come from the acknowledgement.
  db.execute("UPDATE user_profile SET synced = 0 WHERE id = ?1", owner);
  // An id that matches no event is skipped without failing the call or blocking the other id.
  ok("mark_sync_outbox_events_synced", {{"eventIds", {"prof", "no-such-event"}}});
  EXPECT_EQ(db.query_int64("SELECT synced FROM user_profile WHERE id = ?1", owner), 1);
  EXPECT_EQ(ok("mark_sync_outbox_events_synced", {{"eventIds", json::array()}}), nullptr);
}

TEST_F(OutboxMarks, AnAcknowledgedDeleteSyncsItsTombstoneEvenWithAnotherEventOpen) {
  std::string project = ok("create_project_local", {{"name", "Gone"}})["id"];
  ASSERT_TRUE(host.call("delete_project_local", {{"id", project}}).ok);
  std::string del = *db.query_opt_text("SELECT id FROM sync_outbox WHERE operation = 'delete'");
  // For an upsert, another open event would keep the source row unsynced. The tombstone is flagged
  // regardless, and the extra event stays pending.
  add_event("other", "project", project, "pending", "2026-03-01T10:00:00+00:00");
  EXPECT_EQ(db.query_int64("SELECT synced FROM sync_tombstones WHERE entity_id = ?1", project), 0);
  ok("mark_sync_outbox_events_synced", {{"eventIds", {del}}});
  EXPECT_EQ(db.query_int64("SELECT synced FROM sync_tombstones WHERE entity_id = ?1", project), 1);
  EXPECT_EQ(status_of(del), "synced");
  EXPECT_EQ(status_of("other"), "pending");
}

TEST_F(OutboxMarks, AnUnknownEntityTypeRollsTheWholeAcknowledgementBack) {
  std::string project = ok("create_project_local", {{"name", "Kept"}})["id"];
  std::string good = *db.query_opt_text("SELECT id FROM sync_outbox WHERE entity_id = ?1", project);
  add_event("odd", "widget", "w1", "syncing", "2026-03-01T10:00:00+00:00");
  // The valid id comes first in the list, yet the failure on the second must leave it pending and
  // its project unsynced. The acknowledgement is all or nothing.
  HostReply reply = host.call("mark_sync_outbox_events_synced", {{"eventIds", {good, "odd"}}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "unsupported sync outbox entity type: widget");
  EXPECT_EQ(status_of(good), "pending");
  EXPECT_EQ(status_of("odd"), "syncing");
  EXPECT_EQ(db.query_int64("SELECT synced FROM projects WHERE id = ?1", project), 0);
}

TEST_F(OutboxMarks, FailureMarksCountAttemptsAndKeepTheFirst512Characters) {
  add_event("a", "project", "a", "syncing", "2026-03-01T10:00:00+00:00", 2);
  add_event("b", "project", "b", "synced", "2026-03-01T10:00:00+00:00", 0);
  // The cases build on one row that starts at 2 attempts: a missing flag counts (3), true counts
  // (4), false does not (still 4), and null counts like a missing flag (5).
  struct Case {
    bool given;
    json count_attempt;
    int64_t attempts_after;
  } cases[] = {{false, nullptr, 3}, {true, true, 4}, {true, false, 4}, {true, nullptr, 5}};
  for (const auto& c : cases) {
    json args = {{"eventIds", {"a", "missing"}}, {"error", "HTTP 503"}};
    // The key is added only when given, so leaving it out and passing null are tested as separate
    // inputs.
    if (c.given) args["countAttempt"] = c.count_attempt;
    EXPECT_EQ(ok("mark_sync_outbox_events_failed", args), nullptr) << args.dump();
    EXPECT_EQ(db.query_int64("SELECT attempt_count FROM sync_outbox WHERE id = 'a'"), c.attempts_after) << args.dump();
  }
  // Not counted, yet stamped: the event waits out its back-off again.
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE id = 'a' AND status = 'failed' AND "
                           "last_error = 'HTTP 503' AND julianday('now') - julianday(last_attempt_at) < 0.001"),
            1);
  EXPECT_EQ(claim(), json::array());

  // Characters, not bytes: 600 two-byte letters keep 512 of them, none cut in half.
  std::string long_error;
  // Each letter takes two bytes in UTF-8, so 600 letters are 1200 bytes and the 512 kept are the
  // first 1024. A limit counted in bytes would store only half of that.
  for (int i = 0; i < 600; ++i) long_error += "\xC3\xA9";
  ok("mark_sync_outbox_events_failed", {{"eventIds", {"b"}}, {"error", long_error}, {"countAttempt", false}});
  std::string stored = *db.query_opt_text("SELECT last_error FROM sync_outbox WHERE id = 'b'");
  EXPECT_EQ(stored, long_error.substr(0, 1024));
  EXPECT_TRUE(is_valid_utf8(stored));
  EXPECT_EQ(status_of("b"), "failed");  // whatever the status was

  EXPECT_EQ(ok("mark_sync_outbox_events_failed", {{"eventIds", json::array()}, {"error", "x"}}), nullptr);
  // An empty id list is accepted, but the error text is required: leaving it out is refused with a
  // message naming the argument.
  EXPECT_NE(host.call("mark_sync_outbox_events_failed", {{"eventIds", {"a"}}}).error.find("invalid args `error`"),
            std::string::npos);
}

TEST_F(OutboxMarks, StatusCountsEachStateOnce) {
  EXPECT_EQ(ok("get_sync_outbox_status"), json({{"pending_count", 0},
                                                {"deferred_count", 0},
                                                {"failed_count", 0},
                                                {"dead_count", 0},
                                                {"oldest_pending_at", nullptr}}));
  add_event("p1", "project", "p1", "pending", "2026-03-01T10:00:00+00:00");
  add_event("p2", "project", "p2", "pending", "2026-03-01 09:00:00");  // SQL clock text sorts first
  // Events in flight appear in none of the counters. The one-minute-old claim is also too fresh to
  // be taken back by the claim further down.
  add_event("s", "project", "s", "syncing", "2026-02-01T10:00:00+00:00", 0, ago("-1 minutes"));
  add_event("d", "project", "d", "synced", "2026-02-01T10:00:00+00:00");
  // The pair sits on either side of the attempt limit: 9 attempts is still failed, 10 is dead.
  // Their February stamps also show that failed events do not affect oldest_pending_at.
  add_event("f", "project", "f", "failed", "2026-02-01T10:00:00+00:00", 9);
  add_event("x", "project", "x", "failed", "2026-02-01T10:00:00+00:00", 10);
  // Another owner's events count nowhere.
  db.execute(
      "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) "
      "VALUES ('stranger', 'S', '{}', 'UTC', 'x', 'x')");
  // Its stamp is older than every other, so if events were not filtered by owner it would show up
  // as oldest_pending_at as well as in pending_count.
  db.execute(
      "INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, "
      "payload_json, idempotency_key, status, created_at) VALUES ('z', 'stranger', 'd', 'project', 'z', "
      "'upsert', '{}', 'z', 'pending', '2000-01-01')");
  EXPECT_EQ(ok("get_sync_outbox_status"), json({{"pending_count", 2},
                                                {"deferred_count", 0},
                                                {"failed_count", 1},
                                                {"dead_count", 1},
                                                {"oldest_pending_at", "2026-03-01 09:00:00"}}));
  // Nor are another owner's events claimed or marked.
  EXPECT_EQ(ids(claim()).size(), 3u);
  // This mark takes no ids and sweeps the outbox, so z staying pending shows that the sweep stops
  // at the owner's own events.
  ok("mark_sync_snapshot_failed", {{"error", "down"}});
  EXPECT_EQ(status_of("z"), "pending");
}

TEST_F(OutboxMarks, SnapshotMarksMoveTheWholeOutbox) {
  std::string project = ok("create_project_local", {{"name", "All"}})["id"];
  // Creating and then deleting a project leaves an unsynced tombstone, which the last check in
  // this test relies on.
  ASSERT_TRUE(host.call("delete_project_local", {{"id", ok("create_project_local", {{"name", "Old"}})["id"]}}).ok);
  add_event("pending", "project", "a", "pending", "2026-03-01T10:00:00+00:00");
  add_event("failed", "project", "b", "failed", "2026-03-01T10:00:00+00:00", 4);
  add_event("syncing", "project", "c", "syncing", "2026-03-01T10:00:00+00:00", 1);
  add_event("synced", "project", "d", "synced", "2026-03-01T10:00:00+00:00", 1);

  // Starting a snapshot puts pending and failed events in flight together, clearing their errors
  // and stamping the attempt. Events already synced are not reopened.
  ok("mark_sync_snapshot_syncing");
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE status = 'syncing' AND last_error IS NULL "
                           "AND last_attempt_at IS NOT NULL AND id IN ('pending', 'failed')"),
            2);
  EXPECT_EQ(status_of("synced"), "synced");

  std::string error(600, 'e');
  ok("mark_sync_snapshot_failed", {{"error", error}});
  auto failed = db.prepare(
      "SELECT id, status, attempt_count, length(last_error) FROM sync_outbox "
      "WHERE id IN ('pending', 'failed', 'syncing', 'synced') ORDER BY id");
  std::vector<std::tuple<std::string, std::string, int64_t, int64_t>> rows;
  while (failed.step()) {
    rows.emplace_back(failed.get_text(0), failed.get_text(1), failed.get_int64(2), failed.get_int64(3));
  }
  // Every event in flight gains one attempt, 4 to 5, 0 to 1 and 1 to 2, and its 600-character
  // error is cut to 512. The synced row keeps its count and its old six-character error, "before".
  EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::string, int64_t, int64_t>>{{"failed", "failed", 5, 512},
                                                                                       {"pending", "failed", 1, 512},
                                                                                       {"synced", "synced", 1, 6},
                                                                                       {"syncing", "failed", 2, 512}}));

  ok("mark_sync_snapshot_synced");
  // AND binds tighter than OR, so the first condition covers every row, and the exception applies
  // only to the error check. The row named synced needs it because it was finished beforehand and
  // still holds its old error.
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE status <> 'synced' OR last_error IS NOT NULL "
                           "AND id <> 'synced'"),
            0);
  // A completed snapshot also flags the source rows, here the project and the profile, without any
  // event ids being passed.
  EXPECT_EQ(db.query_int64("SELECT synced FROM projects WHERE id = ?1", project), 1);
  EXPECT_EQ(db.query_int64("SELECT synced FROM user_profile WHERE id = ?1", owner), 1);
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_tombstones WHERE synced = 0"), 1);  // tombstones untouched
}

}  // namespace
}  // namespace vantory::test
