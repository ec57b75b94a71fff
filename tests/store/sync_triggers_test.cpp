/*
 * Checks the triggers that turn row changes into sync_outbox events and deletes into
 * sync_tombstones. The kTables list describes the synced tables, and most tests loop over it,
 * inserting, touching or deleting a row and then reading the queue. Events are told apart by an
 * idempotency key, which some tables reuse while an event is open and others stamp with the change
 * time. All tables of a loop share one database, so tests clear the outbox between steps, while
 * tombstones pile up and are looked up by entity id.
 */
#include <gtest/gtest.h>

#include <regex>

#include "migrated_store.h"

namespace vantory::test {
namespace {

// Describes one synced table and the behaviour expected of its triggers; the loops branch on these
// fields instead of on table names wherever they can.
struct SyncedTable {
  const char* table;
  const char* entity;
  // A template containing "te-{id}" also makes insert() create that time entry first.
  const char* insert;       // {id}, {owner}, {ts} are filled in
  const char* natural_key;  // in the delete payload, or ""
  // True when an open event is updated in place under a key ending in plain "upsert". False when
  // each distinct change time gets its own event, with the time in the key.
  bool coalescing;
  // False for tables where deleting a row queues nothing.
  bool has_delete;
  // An update queues an event only if it changes this column. Its value also dates the event, and
  // tables using updated_at carry sync_version in the payload while the others do not.
  const char* change_column;
};

// Projects must stay first, because a later test takes entry 0 and relies on ids such as
// 'project-r'. App names in app_icons and app_category_map include the id so that several rows of
// one owner do not clash.
const SyncedTable kTables[] = {
    {"projects", "project",
     "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('{id}', '{owner}', 'P', '{ts}', '{ts}')",
     "", true, true, "updated_at"},
    {"time_entries", "time_entry",
     "INSERT INTO time_entries (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('{id}', '{owner}', "
     "'{ts}', '{ts}', '{ts}', '{ts}')",
     "", true, true, "updated_at"},
    {"activity_entries", "activity_entry",
     "INSERT INTO activity_entries (id, time_entry_id, created_at, user_id, updated_at) VALUES ('{id}', 'te-{id}', "
     "1700000000000, '{owner}', '{ts}')",
     "time_entry_id", true, true, "updated_at"},
    {"app_entries", "app_entry",
     "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, created_at, updated_at) VALUES "
     "('{id}', '{owner}', 'te-{id}', 'Editor', '{ts}', '{ts}', '{ts}')",
     "", true, true, "updated_at"},
    {"app_icons", "app_icon",
     "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('{id}', '{owner}', 'App "
     "{id}', 'k', '{ts}', '{ts}')",
     "app_name", true, true, "updated_at"},
    {"clients", "client",
     "INSERT INTO clients (id, user_id, name, created_at, updated_at) VALUES ('{id}', '{owner}', 'C', '{ts}', '{ts}')",
     "", true, true, "updated_at"},
    {"app_category_map", "app_category",
     "INSERT INTO app_category_map (id, user_id, app_name, category, created_at, updated_at) VALUES ('{id}', "
     "'{owner}', 'App {id}', 'work', '{ts}', '{ts}')",
     "app_name", false, true, "updated_at"},
    {"focus_templates", "focus_template",
     "INSERT INTO focus_templates (id, user_id, name, template_type, created_at, updated_at) VALUES ('{id}', "
     "'{owner}', 'F', 'focus', '{ts}', '{ts}')",
     "", false, true, "updated_at"},
    {"autostart_rules", "autostart_rule",
     "INSERT INTO autostart_rules (id, user_id, app_name, created_at, updated_at) VALUES ('{id}', '{owner}', 'A', "
     "'{ts}', '{ts}')",
     "", false, true, "updated_at"},
    {"onboarding_responses_local", "onboarding_response",
     "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, answered_at) VALUES ('{id}', "
     "'{owner}', 'q-{id}', 'v', '{ts}')",
     "", false, false, "answered_at"},
    {"privacy_consents_local", "privacy_consent",
     "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash) VALUES ('{id}', "
     "'{owner}', 'v-{id}', '{ts}', 'h')",
     "", false, false, "accepted_at"},
};

// Fills the three placeholders one after the other, so "te-{id}" with id activity_entry-r1 becomes
// "te-activity_entry-r1". A JSON literal '{}' stays as it is because only the full placeholder
// matches. A value must not contain its own placeholder, or the inner loop would not end.
std::string fill(std::string sql, const std::string& id, const std::string& owner, const std::string& ts) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{id}", id}, {"{owner}", owner}, {"{ts}", ts}}) {
    for (size_t at; (at = sql.find(key)) != std::string::npos;) sql.replace(at, key.size(), value);
  }
  return sql;
}

class SyncTriggerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    conn_ = migrated("p.db");
    owner_ = text(conn_, "SELECT profile_id FROM canonical_identity");
    device_ = text(conn_, "SELECT device_id FROM canonical_identity");
    // The stranger is a valid owner for foreign keys but has no identity row, which the test of
    // unqueued rows needs.
    conn_.exec(
        fill("INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) "
             "VALUES ('stranger', 'S', '{}', 'UTC', '{ts}', '{ts}')",
             "", "", "2026-01-01 00:00:00"));
    // Drops whatever the setup queued, so the tests count from zero.
    conn_.exec("DELETE FROM sync_outbox");
  }

  // Inserts a row (and the time entry it hangs on, written before the outbox is cleared).
  // Row ids carry the entity so rows of different tables never share a time entry.
  static std::string rid(const SyncedTable& t, const std::string& id) { return std::string(t.entity) + "-" + id; }

  // For tables that hang on a time entry this empties the whole outbox, not just the event of the
  // parent, so a caller must not expect earlier events to survive it. For the other tables the
  // outbox is left alone.
  void insert(const SyncedTable& t, const std::string& short_id, const std::string& owner, const std::string& ts) {
    std::string id = rid(t, short_id);
    std::string sql = t.insert;
    // The template is searched before fill(), since afterwards the placeholder is gone.
    if (sql.find("te-{id}") != std::string::npos) {
      conn_.exec(
          fill("INSERT INTO time_entries (id, user_id, start_time, end_time, created_at, updated_at) "
               "VALUES ('te-{id}', '{owner}', '{ts}', '{ts}', '{ts}', '{ts}')",
               id, owner, ts));
      conn_.exec("DELETE FROM sync_outbox");
    }
    conn_.exec(fill(sql, id, owner, ts));
  }
  // Changes only the change column and leaves sync_version alone. Table and column names cannot be
  // bound as parameters, so they are formatted in, while the values are bound.
  void touch(const SyncedTable& t, const std::string& short_id, const std::string& ts) {
    conn_.execute(fmt::format("UPDATE {} SET {} = ?1 WHERE id = ?2", t.table, t.change_column), ts, rid(t, short_id));
  }
  // The condition is raw SQL; the default "1" is true for every row and counts the whole outbox.
  int64_t events(const std::string& where = "1") {
    return count(conn_, "SELECT COUNT(*) FROM sync_outbox WHERE " + where);
  }
  // Builds the expected idempotency key from device, entity, row id and tail, so a project r1
  // gives the device id followed by ":project:project-r1:upsert".
  std::string key(const SyncedTable& t, const std::string& short_id, const std::string& tail) {
    return fmt::format("{}:{}:{}:{}", device_, t.entity, rid(t, short_id), tail);
  }

  db::Connection conn_;
  std::string owner_;
  std::string device_;
};

// A SQLite trigger answers one kind of event. Nine tables of kTables react to insert, update and
// delete and two to insert and update, which takes at least 27 + 4 = 31 triggers; updates of
// user_profile need one more.
TEST_F(SyncTriggerTest, ThereAreThirtyThreeTriggers) {
  // The kept session parts' own triggers queue nothing.
  EXPECT_EQ(
      count(conn_, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name NOT LIKE 'session_summaries_%'"),
      33);
}

TEST_F(SyncTriggerTest, InsertWritesOnePendingUpsert) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.table);
    // The event of the previous table is still queued, and insert() clears it only for tables with
    // a parent time entry.
    conn_.exec("DELETE FROM sync_outbox");
    insert(t, "r1", owner_, "2026-03-01 10:00:00");
    ASSERT_EQ(events(), 1);
    auto e = conn_.prepare(
        "SELECT local_profile_id, device_id, entity_type, entity_id, operation, idempotency_key, status, "
        "attempt_count, payload_json, created_at, last_attempt_at, last_error, synced_at FROM sync_outbox");
    ASSERT_TRUE(e.step());
    EXPECT_EQ(e.get_text(0), owner_);
    EXPECT_EQ(e.get_text(1), device_);
    EXPECT_EQ(e.get_text(2), t.entity);
    EXPECT_EQ(e.get_text(3), rid(t, "r1"));
    EXPECT_EQ(e.get_text(4), "upsert");
    EXPECT_EQ(e.get_text(5), key(t, "r1", t.coalescing ? "upsert" : "upsert:2026-03-01 10:00:00"));
    EXPECT_EQ(e.get_text(6), "pending");
    EXPECT_EQ(e.get_int64(7), 0);
    // Doubled braces are how fmt writes a single one. The payload is compared as exact text, so
    // the order of its keys and the lack of spaces count.
    std::string payload =
        std::string(t.change_column) == "updated_at"
            ? fmt::format(R"({{"id":"{}","updated_at":"2026-03-01 10:00:00","sync_version":1}})", rid(t, "r1"))
            : fmt::format(R"({{"id":"{}","{}":"2026-03-01 10:00:00"}})", rid(t, "r1"), t.change_column);
    EXPECT_EQ(e.get_text(8), payload);
    // The event takes the change time of the row, not the clock.
    EXPECT_EQ(e.get_text(9), "2026-03-01 10:00:00");
    EXPECT_TRUE(e.is_null(10) && e.is_null(11) && e.is_null(12));
    EXPECT_TRUE(std::regex_match(text(conn_, "SELECT id FROM sync_outbox"), std::regex("[0-9a-f]{32}")));
  }
}

TEST_F(SyncTriggerTest, CoalescingKeepsOneOpenEventAndStampsWhileSyncing) {
  for (const auto& t : kTables) {
    if (!t.coalescing) continue;
    SCOPED_TRACE(t.table);
    conn_.exec("DELETE FROM sync_outbox");
    insert(t, "c1", owner_, "2026-03-01T10:00:00.000Z");
    // Written out instead of using touch(), because sync_version has to move as well for the
    // payload to show it.
    conn_.execute(
        fmt::format("UPDATE {} SET updated_at = '2026-03-01T10:05:00.000Z', sync_version = 2 WHERE id = ?1", t.table),
        rid(t, "c1"));
    conn_.execute(
        fmt::format("UPDATE {} SET updated_at = '2026-03-01T10:09:00.000Z', sync_version = 3 WHERE id = ?1", t.table),
        rid(t, "c1"));
    // One insert and two updates still make one event, which carries the values of the last
    // update.
    ASSERT_EQ(events(), 1);
    EXPECT_EQ(text(conn_, "SELECT payload_json FROM sync_outbox"),
              fmt::format(R"({{"id":"{}","updated_at":"2026-03-01T10:09:00.000Z","sync_version":3}})", rid(t, "c1")));
    EXPECT_EQ(text(conn_, "SELECT created_at FROM sync_outbox"), "2026-03-01T10:09:00.000Z");

    // A synced or failed event is reopened with fresh counters.
    conn_.exec("UPDATE sync_outbox SET status = 'failed', attempt_count = 3, last_error = 'x', last_attempt_at = 'y'");
    touch(t, "c1", "2026-03-01T10:10:00.000Z");
    EXPECT_EQ(events("status = 'pending' AND attempt_count = 0 AND last_error IS NULL AND last_attempt_at IS NULL"), 1);

    // While the upload is in flight, each change gets a stamped event of its own.
    conn_.exec("UPDATE sync_outbox SET status = 'syncing'");
    touch(t, "c1", "2026-03-01T10:11:00.000Z");
    touch(t, "c1", "2026-03-01T10:12:00.000Z");
    EXPECT_EQ(events(), 3);
    EXPECT_EQ(events("status = 'syncing'"), 1);
    EXPECT_EQ(
        events("status = 'pending' AND idempotency_key = '" + key(t, "c1", "upsert:2026-03-01T10:11:00.000Z") + "'"),
        1);
    EXPECT_EQ(
        events("status = 'pending' AND idempotency_key = '" + key(t, "c1", "upsert:2026-03-01T10:12:00.000Z") + "'"),
        1);
  }
}

TEST_F(SyncTriggerTest, StampedFormWritesOneEventPerDistinctChangeTime) {
  for (const auto& t : kTables) {
    if (t.coalescing) continue;
    SCOPED_TRACE(t.table);
    conn_.exec("DELETE FROM sync_outbox");
    insert(t, "s1", owner_, "2026-03-01 10:00:00");
    touch(t, "s1", "2026-03-01 10:05:00");
    touch(t, "s1", "2026-03-01 10:06:00");
    // One event for the insert at 10:00 and one for each touch, at 10:05 and 10:06.
    EXPECT_EQ(events("status = 'pending'"), 3);
    EXPECT_EQ(events("idempotency_key = '" + key(t, "s1", "upsert:2026-03-01 10:06:00") + "'"), 1);
    // Going back to a time already sent leaves the existing event alone, whatever its status.
    conn_.exec("UPDATE sync_outbox SET status = 'synced'");
    // The key ending in 10:05:00 already exists, so nothing is added and the synced status is not
    // reopened, unlike in the coalescing tables.
    touch(t, "s1", "2026-03-01 10:05:00");
    EXPECT_EQ(events(), 3);
    EXPECT_EQ(events("status = 'synced'"), 3);
  }
  // The profile row itself.
  conn_.execute("UPDATE user_profile SET updated_at = '2026-04-01 00:00:00' WHERE id = ?1", owner_);
  conn_.execute("UPDATE user_profile SET updated_at = '2026-04-02 00:00:00' WHERE id = ?1", owner_);
  // Filtered by entity because the events of the last table in the loop are still queued.
  EXPECT_EQ(events("entity_type = 'profile'"), 2);
}

TEST_F(SyncTriggerTest, NothingIsWrittenWhenTheChangeColumnStays) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.table);
    insert(t, "u1", owner_, "2026-03-01 10:00:00");
    conn_.exec("DELETE FROM sync_outbox");
    // Writes the value the row already has, so the UPDATE runs but the column does not change.
    touch(t, "u1", "2026-03-01 10:00:00");
    conn_.execute(fmt::format("UPDATE {} SET synced = 1 WHERE id = ?1", t.table), rid(t, "u1"));
    EXPECT_EQ(events(), 0);
  }
  conn_.execute("UPDATE user_profile SET display_name = 'Renamed' WHERE id = ?1", owner_);
  // The id is what rid() made for the autostart row inserted in the loop above.
  conn_.execute("UPDATE autostart_rules SET project_id = 'p' WHERE id = 'autostart_rule-u1'");
  conn_.execute("UPDATE user_profile SET updated_at = updated_at WHERE id = ?1", owner_);
  EXPECT_EQ(events(), 0);
}

TEST_F(SyncTriggerTest, DeleteWritesTombstoneAndDeletePayload) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.table);
    insert(t, "d1", owner_, "2026-03-01 10:00:00");
    conn_.exec("DELETE FROM sync_outbox");
    conn_.execute(fmt::format("DELETE FROM {} WHERE id = ?1", t.table), rid(t, "d1"));
    if (!t.has_delete) {
      EXPECT_EQ(events(), 0);
      continue;
    }
    bool iso = std::string(t.entity) == "client";
    auto e = conn_.prepare("SELECT operation, idempotency_key, payload_json, created_at, status FROM sync_outbox");
    ASSERT_TRUE(e.step());
    EXPECT_EQ(e.get_text(0), "delete");
    // The stamp is the last change time of the row, not the time of deletion, so deleting a
    // recreated row with the same time gives the same key.
    EXPECT_EQ(e.get_text(1), key(t, "d1", "delete:2026-03-01 10:00:00"));
    // The event is dated in ISO millisecond text for every table, so it sorts after the row's
    // earlier upserts; the deletion time itself is SQL clock text except for clients.
    std::string created = e.get_text(3);
    EXPECT_TRUE(std::regex_match(created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << created;
    std::string now = text(conn_, "SELECT deleted_at FROM sync_tombstones WHERE entity_id = '" + rid(t, "d1") + "'");
    EXPECT_TRUE(std::regex_match(
        now, std::regex(iso ? R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)" : R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << now;
    std::string natural;
    // An empty natural_key means the payload has no such part. Otherwise the fragment ends in a
    // comma so that it fits before "deleted", as in "app_name":"App app_icon-d1", for an icon.
    if (*t.natural_key) {
      std::string value = std::string(t.natural_key) == "app_name" ? "App " + rid(t, "d1") : "te-" + rid(t, "d1");
      natural = fmt::format(R"("{}":"{}",)", t.natural_key, value);
    }
    // The payload must repeat the deletion time of the tombstone exactly, so both records name the
    // same moment.
    EXPECT_EQ(e.get_text(2),
              fmt::format(R"({{"id":"{}",{}"deleted":1,"deleted_at":"{}"}})", rid(t, "d1"), natural, now));
    EXPECT_EQ(e.get_text(4), "pending");
    EXPECT_FALSE(e.step());
    // Tombstones of earlier tables are still there, so the row is picked by its entity id.
    auto tomb = conn_.prepare(
        "SELECT entity_type, entity_id, local_profile_id, device_id, deleted_at, synced FROM sync_tombstones WHERE "
        "entity_id = ?1");
    tomb.bind(1, rid(t, "d1"));
    ASSERT_TRUE(tomb.step());
    EXPECT_EQ(tomb.get_text(0), t.entity);
    EXPECT_EQ(tomb.get_text(2), owner_);
    EXPECT_EQ(tomb.get_text(3), device_);
    EXPECT_EQ(tomb.get_text(4), now);
    EXPECT_EQ(tomb.get_int64(5), 0);
    EXPECT_FALSE(tomb.step());
  }
}

TEST_F(SyncTriggerTest, RowsOfAnOwnerWithoutIdentityAreNeverQueued) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.table);
    insert(t, "x1", "stranger", "2026-03-01 10:00:00");
    touch(t, "x1", "2026-03-02 10:00:00");
    conn_.execute(fmt::format("DELETE FROM {} WHERE id = ?1", t.table), rid(t, "x1"));
  }
  EXPECT_EQ(events(), 0);
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM sync_tombstones"), 0);
  // Nor is an activity entry without owner.
  conn_.exec("INSERT INTO time_entries (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('te-n', '" +
             owner_ + "', 'a', 'b', 'c', 'd')");
  conn_.exec("DELETE FROM sync_outbox");
  // The parent time entry belongs to the identity's owner, so this shows that a missing user_id is
  // not filled in from the parent.
  conn_.exec("INSERT INTO activity_entries (id, time_entry_id, created_at) VALUES ('n1', 'te-n', 1)");
  conn_.exec("DELETE FROM activity_entries WHERE id = 'n1'");
  EXPECT_EQ(events(), 0);
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM sync_tombstones"), 0);
}

TEST_F(SyncTriggerTest, RecreatedAndDeletedAgainKeepsTheFirstTombstone) {
  const auto& projects = kTables[0];
  insert(projects, "r", owner_, "2026-03-01 10:00:00");
  conn_.exec("DELETE FROM projects WHERE id = 'project-r'");
  auto first = text(conn_, "SELECT id FROM sync_tombstones");
  // The same id and the same change time as before, so the second delete meets both an existing
  // tombstone and an existing event key.
  insert(projects, "r", owner_, "2026-03-01 10:00:00");
  conn_.exec("DELETE FROM projects WHERE id = 'project-r'");
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM sync_tombstones"), 1);
  EXPECT_EQ(text(conn_, "SELECT id FROM sync_tombstones"), first);
  EXPECT_EQ(events("operation = 'delete'"), 1);  // same stamp, same key
  // A later change time gives the delete a new key and so a second delete event.
  insert(projects, "r", owner_, "2026-03-02 10:00:00");
  conn_.exec("DELETE FROM projects WHERE id = 'project-r'");
  EXPECT_EQ(events("operation = 'delete'"), 2);
}

TEST_F(SyncTriggerTest, CascadesWriteTheirOwnDeletesButSetNullWritesNothing) {
  // The time entry points at the project, while the activity and app entries hang on the time
  // entry, so one chain shows both foreign key actions.
  conn_.exec(
      fill("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', '{owner}', 'P', 't', 't');"
           "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, created_at, updated_at) "
           "VALUES ('te', '{owner}', 'p', 's', 'e', 't', 't');"
           "INSERT INTO activity_entries (id, time_entry_id, created_at, user_id, updated_at) VALUES ('a', 'te', 1, "
           "'{owner}', 't');"
           "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, created_at, updated_at) "
           "VALUES ('ap', '{owner}', 'te', 'X', 's', 't', 't');",
           "", owner_, ""));
  conn_.exec("DELETE FROM sync_outbox");
  conn_.exec("DELETE FROM projects WHERE id = 'p'");
  // Clearing project_id leaves updated_at of the time entry unchanged, so only the project's own
  // delete is queued.
  EXPECT_EQ(events(), 1);
  EXPECT_EQ(text(conn_, "SELECT entity_type FROM sync_outbox"), "project");
  EXPECT_EQ(text(conn_, "SELECT project_id FROM time_entries WHERE id = 'te'"), "<null>");
  conn_.exec("DELETE FROM sync_outbox");
  conn_.exec("DELETE FROM time_entries WHERE id = 'te'");
  // The inner query sorts first so that the joined text has a fixed order. The two child rows were
  // removed by the cascade, and their delete triggers still fired.
  EXPECT_EQ(
      text(conn_,
           "SELECT group_concat(entity_type, ',') FROM (SELECT entity_type FROM sync_outbox ORDER BY entity_type)"),
      "activity_entry,app_entry,time_entry");
  // The IN list leaves out the tombstone of the project deleted earlier.
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM sync_tombstones WHERE entity_id IN ('te', 'a', 'ap')"), 3);
}

}  // namespace
}  // namespace vantory::test
