// Claiming outbox events through vantory-host: the limit, the order, back-off
// and the attempt limit, stale claims, superseded events, held-back entries.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "commands/sync/sync_outbox_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

using OutboxClaim = SyncOutboxHost;

// Seeds outbox rows, either directly through add_event or by writing real tables that produce
// events, then claims and compares the returned events with what is left in the table. A claim
// changes the rows it takes, so later claims in the same test depend on earlier ones, and
// scenarios that must not mix are separated by emptying sync_outbox. Timing rules are tested by
// backdating the last attempt with ago, not by waiting.
TEST_F(OutboxClaim, LimitIsClampedAndOrderIsFailedPendingThenStaleSyncing) {
  // One transaction around the 750 inserts spares SQLite a commit for each row.
  db.exec("BEGIN");
  for (int i = 0; i < 750; ++i) {
    // Each event gets its own entity, so none can supersede another and all 750 stay claimable.
    // The index becomes minutes and seconds: 749 gives 10:12:29.
    add_event(fmt::format("e{:03}", i), "project", fmt::format("p{:03}", i), "pending",
              fmt::format("2026-03-01T10:{:02}:{:02}+00:00", i / 60, i % 60));
  }
  db.exec("COMMIT");
  struct Case {
    json args;
    size_t expected;
  } cases[] = {{json::object(), 200},
               {{{"limit", nullptr}}, 200},
               {{{"limit", 0}}, 1},
               {{{"limit", -3}}, 1},
               {{{"limit", 9999}}, 348}};
  std::set<std::string> seen;
  // The cases share one outbox and must run in this order. The first four take 200 + 200 + 1 + 1 =
  // 402 events, so 348 are left for the oversized limit. A missing or null limit means 200, and
  // zero or less is raised to 1.
  for (const auto& c : cases) {
    json events = claim(c.args);
    EXPECT_EQ(events.size(), c.expected) << c.args.dump();
    for (const auto& id : ids(events)) EXPECT_TRUE(seen.insert(id).second) << id << " claimed twice";
  }
  EXPECT_EQ(seen.size(), 750u);

  db.exec("DELETE FROM sync_outbox");
  // The stamps work against the expected order: the stale claim is the oldest row yet comes last,
  // and the failed event is the newest yet comes first. Status therefore ranks before creation
  // time, which only sorts within one status, as p1 before p2 shows.
  add_event("s", "project", "a", "syncing", "2026-03-01T09:00:00+00:00", 0, ago("-6 minutes"));
  add_event("p2", "project", "b", "pending", "2026-03-01T12:00:00+00:00");
  add_event("p1", "project", "c", "pending", "2026-03-01T11:00:00+00:00");
  add_event("f", "project", "d", "failed", "2026-03-01T13:00:00+00:00", 1, ago("-6 minutes"));
  json events = claim();
  EXPECT_EQ(ids(events), (std::vector<std::string>{"f", "p1", "p2", "s"}));
  // The caller still receives the error text from before the claim, although the claim clears it
  // in the stored row. The attempt count stays at 1 because claiming is not itself counted as an
  // attempt.
  EXPECT_EQ(events[0], json({{"id", "f"},
                             {"entityType", "project"},
                             {"entityId", "d"},
                             {"operation", "upsert"},
                             {"createdAt", "2026-03-01T13:00:00+00:00"},
                             {"attemptCount", 1},
                             {"lastError", "before"},
                             {"payload", "{}"}}));
  // The stored rows are claimed: syncing, stamped, the old error gone.
  auto row = db.prepare(
      "SELECT status, last_error, attempt_count, julianday('now') - julianday(last_attempt_at) "
      "FROM sync_outbox WHERE id = 'f'");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.get_text(0), "syncing");
  EXPECT_TRUE(row.is_null(1));
  EXPECT_EQ(row.get_int64(2), 1);
  // julianday differences are in days, so multiplying by 86400 gives seconds since the claim
  // stamped the row.
  EXPECT_LT(row.get_double(3) * 86400, 60.0);
  // A second claim right away finds them all in flight.
  EXPECT_EQ(claim(), json::array());
}

TEST_F(OutboxClaim, FailedEventsWaitOutTheirBackOffUntilTheAttemptLimit) {
  // The pairs bracket each wait from both sides: 300 seconds for 0 or 1 attempts, then 600, 1200
  // and 2400 for 2, 3 and 4. By 7 attempts the doubling has stopped at 4800 seconds. From 10
  // attempts on, even 3000 minutes of waiting does not bring an event back.
  struct Case {
    int64_t attempts;
    const char* last_attempt;
    bool claimed;
  } cases[] = {
      {0, "-4 minutes", false},  {0, "-310 seconds", true},    {1, "-290 seconds", false},
      {1, "-310 seconds", true}, {2, "-590 seconds", false},   {2, "-610 seconds", true},
      {3, "-19 minutes", false}, {3, "-21 minutes", true},     {4, "-39 minutes", false},
      {4, "-41 minutes", true},  {7, "-4790 seconds", false},  {7, "-4810 seconds", true},
      {9, "-81 minutes", true},  {10, "-3000 minutes", false}, {12, "-3000 minutes", false},
  };
  std::set<std::string> expected;
  int n = 0;
  for (const auto& c : cases) {
    // The running index keeps ids unique when two cases share an attempt count. It also fixes the
    // names checked at the end: f10-13 and f12-14 are cases 13 and 14, counted from zero.
    std::string id = fmt::format("f{}-{}", c.attempts, n++);
    add_event(id, "project", id, "failed", "2026-03-01T10:00:00+00:00", c.attempts, ago(c.last_attempt));
    if (c.claimed) expected.insert(id);
  }
  // With no recorded attempt time there is nothing to wait for, so the event is due at once
  // despite its 3 attempts.
  add_event("never-tried", "project", "x", "failed", "2026-03-01T10:00:00+00:00", 3, "NULL");
  expected.insert("never-tried");

  // Read the status before claiming, since the claim moves due events out of failed. The 14 are
  // the 13 cases below the attempt limit plus never-tried; events still waiting out their back-off
  // are included.
  json status = ok("get_sync_outbox_status");
  EXPECT_EQ(status["failed_count"], 14);
  EXPECT_EQ(status["dead_count"], 2);
  auto events = ids(claim());
  EXPECT_EQ(std::set<std::string>(events.begin(), events.end()), expected);
  for (const auto& c : {"f10-13", "f12-14"}) EXPECT_EQ(status_of(c), "failed");
}

TEST_F(OutboxClaim, StaleClaimsComeBackAndFreshOnesAreLeftAlone) {
  // a: fresh claim only. b: stale claim. c: fresh claim and a newer edit. d: stale claim and a newer edit.
  add_event("a", "project", "a", "syncing", "2026-03-01T10:00:00+00:00", 0, ago("-4 minutes"));
  add_event("b", "project", "b", "syncing", "2026-03-01T10:00:00+00:00", 3, ago("-6 minutes"));
  add_event("c-old", "project", "c", "syncing", "2026-03-01T10:00:00+00:00", 0, ago("-4 minutes"));
  add_event("c-new", "project", "c", "pending", "2026-03-01T11:00:00+00:00");
  add_event("d-old", "project", "d", "syncing", "2026-03-01T10:00:00+00:00", 0, ago("-6 minutes"));
  add_event("d-new", "project", "d", "pending", "2026-03-01T11:00:00+00:00");
  // A syncing row without an attempt stamp counts as stale, so it cannot stay in flight forever.
  add_event("e", "project", "e", "syncing", "2026-03-01T10:00:00+00:00", 0, "NULL");

  json events = claim();
  // c-new goes out although an older claim on the same entity is still fresh. Both pending events
  // precede the stale claims b and e.
  EXPECT_EQ(ids(events), (std::vector<std::string>{"c-new", "d-new", "b", "e"}));
  // Taking back a stale claim is not counted as a failure: b returns with the same 3 attempts and
  // its old error.
  EXPECT_EQ(events[2]["attemptCount"], 3);
  EXPECT_EQ(events[2]["lastError"], "before");
  EXPECT_EQ(status_of("a"), "syncing");
  EXPECT_EQ(status_of("c-old"), "syncing");
  // d-old was stale and has a newer edit, so it is closed without being sent again. c-old is in
  // the same position but its claim is fresh, so it stays in flight.
  EXPECT_EQ(status_of("d-old"), "synced");
  EXPECT_EQ(db.query_int64("SELECT attempt_count FROM sync_outbox WHERE id = 'b'"), 3);
  // A claim clears last_error, so the surviving text proves that a was not touched.
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE id = 'a' AND last_error = 'before'"), 1);
}

TEST_F(OutboxClaim, OnlyTheNewestOpenEventOfAnEntityIsSent) {
  // Three versions of a focus template, each a per-version event of its own.
  std::string ft = "ft";
  db.execute(
      "INSERT INTO focus_templates (id, user_id, name, template_type, created_at, updated_at) "
      "VALUES ('ft', ?1, 'Deep', 'focus', '2026-03-01T10:00:00+00:00', '2026-03-01T10:00:00+00:00')",
      owner);
  // The later stamp is written first, so the last event inserted is not the newest. The claim must
  // pick 10:12 by creation time, not by insertion order.
  for (const char* ts : {"2026-03-01T10:12:00+00:00", "2026-03-01T10:05:00+00:00"}) {
    db.execute("UPDATE focus_templates SET updated_at = ?1 WHERE id = 'ft'", ts);
  }
  ASSERT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ?1 AND status = 'pending'", ft), 3);

  json events = claim();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["createdAt"], "2026-03-01T10:12:00+00:00");
  auto older = db.prepare(
      "SELECT status, synced_at IS NOT NULL, last_error FROM sync_outbox "
      "WHERE entity_id = ?1 AND id <> ?2");
  older.bind_all(ft, events[0]["id"].get<std::string>());
  int rows = 0;
  // Superseded versions are closed like delivered ones, with a sync time and no error, although
  // they were not returned by the claim.
  while (older.step()) {
    ++rows;
    EXPECT_EQ(older.get_text(0), "synced");
    EXPECT_TRUE(older.get_bool(1));
    EXPECT_TRUE(older.is_null(2));
  }
  EXPECT_EQ(rows, 2);

  // An older dead event and a newer upsert: the upsert goes, the dead one is done.
  db.exec("DELETE FROM sync_outbox");
  add_event("dead", "project", "p", "failed", "2026-03-01T10:00:00+00:00", 10, ago("-1 minutes"));
  add_event("newer", "project", "p", "pending", "2026-03-01T10:00:00+00:00");  // same stamp, larger id
  EXPECT_EQ(ids(claim()), std::vector<std::string>{"newer"});
  EXPECT_EQ(status_of("dead"), "synced");

  // A dead newest event blocks its entity: nothing is claimed for it.
  db.exec("DELETE FROM sync_outbox");
  // The older event is still pending and would be claimable alone, but it is not sent in place of
  // the newer one that ran out of attempts.
  add_event("old", "project", "q", "pending", "2026-03-01T10:00:00+00:00");
  add_event("new-dead", "project", "q", "failed", "2026-03-01T11:00:00+00:00", 10, "NULL");
  EXPECT_EQ(claim(), json::array());
  EXPECT_EQ(status_of("old"), "pending");
}

TEST_F(OutboxClaim, AnUpsertAndALaterDeleteOfOneEntrySendOnlyTheDelete) {
  // Both written today: the delete must sort after the entry's own upsert stamp.
  std::string now = *db.query_opt_text("SELECT strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now', '-1 seconds')");
  db.execute(
      "INSERT INTO time_entries (id, user_id, start_time, end_time, is_active, status, created_at, updated_at) "
      "VALUES ('te', ?1, ?2, ?2, 0, 'COMPLETED', ?2, ?2)",
      owner, now);
  db.exec("DELETE FROM time_entries WHERE id = 'te'");
  json events = claim();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["operation"], "delete");
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE operation = 'upsert' AND status = 'synced' "
                           "AND entity_id = 'te'"),
            1);
}

TEST_F(OutboxClaim, TheOpenEntryAndItsActivityAreHeldBackUntilFinalised) {
  std::string start = "2026-03-01T10:00:00+00:00";
  db.execute(
      "INSERT INTO time_entries (id, user_id, start_time, end_time, is_active, status, created_at, updated_at) "
      "VALUES ('open', ?1, ?2, NULL, 1, 'RUNNING', ?2, ?2)",
      owner, start);
  db.execute(
      "INSERT INTO activity_entries (id, time_entry_id, created_at, user_id, updated_at) "
      "VALUES ('act', 'open', 1, ?1, ?2)",
      owner, start);
  // A held-back event also keeps an older event of the same entry waiting.
  add_event("older", "time_entry", "open", "failed", "2026-03-01T09:00:00+00:00", 1, "NULL");
  EXPECT_EQ(claim(), json::array());
  json status = ok("get_sync_outbox_status");
  // The two deferred events are the entry's and the activity's upserts, and they are left out of
  // pending_count. They still set oldest_pending_at, while the failed event from 09:00 does not.
  EXPECT_EQ(status["deferred_count"], 2);
  EXPECT_EQ(status["pending_count"], 0);
  EXPECT_EQ(status["failed_count"], 1);
  EXPECT_EQ(status["oldest_pending_at"], start);

  // Each open marker alone holds the entry back.
  for (const char* still_open : {"is_active = 1, status = 'COMPLETED', end_time = start_time",
                                 "is_active = 0, status = 'RUNNING', end_time = start_time",
                                 "is_active = 0, status = 'COMPLETED', end_time = NULL"}) {
    db.exec(std::string("UPDATE time_entries SET ") + still_open + " WHERE id = 'open'");
    EXPECT_EQ(claim(), json::array()) << still_open;
  }
  // Only the time entry is changed here; closing it is enough to release the activity's event as
  // well.
  db.exec(
      "UPDATE time_entries SET is_active = 0, status = 'COMPLETED', end_time = '2026-03-01T11:00:00+00:00', "
      "updated_at = '2026-03-01T11:00:00+00:00' WHERE id = 'open'");
  json events = claim();
  std::set<std::string> types;
  for (const auto& e : events)
    types.insert(e["entityType"].get<std::string>() + ":" + e["entityId"].get<std::string>());
  EXPECT_EQ(types, (std::set<std::string>{"time_entry:open", "activity_entry:act"}));
  // Once the entry's newest event can go out, the older failed one is superseded and closed.
  EXPECT_EQ(status_of("older"), "synced");
}

TEST_F(OutboxClaim, TheDeleteOfAnOpenEntryIsNeverHeldBack) {
  db.execute(
      "INSERT INTO time_entries (id, user_id, start_time, end_time, is_active, status, created_at, updated_at) "
      "VALUES ('gone', ?1, '2026-03-01T10:00:00+00:00', NULL, 1, 'RUNNING', '2026-03-01T10:00:00+00:00', "
      "'2026-03-01T10:00:00+00:00')",
      owner);
  // The entry row is still open and its upsert would be held back, but the later delete goes out
  // and closes that upsert.
  add_event("del", "time_entry", "gone", "pending", "2026-03-01T12:00:00+00:00", 0, "NULL", "delete");
  EXPECT_EQ(ids(claim()), std::vector<std::string>{"del"});
  EXPECT_EQ(status_of(db.query_opt_text("SELECT id FROM sync_outbox WHERE operation = 'upsert'").value_or("")),
            "synced");
}

}  // namespace
}  // namespace vantory::test
