/*
 * Probes the rules of a migrated database with raw SQL: value checks, uniqueness, foreign key
 * actions and the grouping of the app_entries_summary view. SetUp gives each test one project 'p'
 * and one time entry 'te' that belong to the profile named by the identity. SQL in the tests
 * writes '@' for that owner, and sub() puts the real id in. Rule cases go through accepted(),
 * which keeps what succeeds and rolls back what fails, so later cases see the rows of earlier
 * accepted ones.
 */
#include <gtest/gtest.h>

#include "migrated_store.h"

namespace vantory::test {
namespace {

class SchemaRulesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    conn_ = migrated("p.db");
    owner_ = text(conn_, "SELECT profile_id FROM canonical_identity");
    // The time entry has an end_time, so it does not count as an open entry in the case that
    // inserts two open ones.
    conn_.exec(
        sub("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', '@', 'P', 't', 't');"
            "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, created_at, updated_at) "
            "VALUES ('te', '@', 'p', 's', 'e', 't', 't');"));
  }
  // Replaces '@' wherever it stands, inside string literals too. The search restarts from the
  // beginning after each replacement, so the loop ends only because the owner id itself holds no
  // '@'.
  std::string sub(std::string sql) const {
    for (size_t at; (at = sql.find('@')) != std::string::npos;) sql.replace(at, 1, owner_);
    return sql;
  }
  // Tells whether the whole batch runs without an AppError. When a later statement fails, the rows
  // of the earlier ones go too, so a refused pair leaves nothing behind. Accepted rows stay, so
  // ids must not repeat within a table across accepted cases. A misspelled column would also count
  // as refused, so a case expected to fail needs SQL that is valid apart from the rule it tests.
  bool accepted(const std::string& sql) {
    try {
      conn_.exec("SAVEPOINT probe");
      // The e-mail 'x@y' in the cases is changed by sub() as well, but both rows get the same
      // replaced text and still collide.
      conn_.exec(sub(sql));
      conn_.exec("RELEASE probe");
      return true;
    } catch (const AppError&) {
      // ROLLBACK TO undoes the changes but leaves the savepoint open. Without the RELEASE after it
      // the transaction would stay open and the next probe would nest inside it.
      conn_.exec("ROLLBACK TO probe");
      conn_.exec("RELEASE probe");
      return false;
    }
  }
  db::Connection conn_;
  std::string owner_;
};

// Builds a user_profile insert with optional extra columns. Both extras start with a comma and
// must hold equally many items: ", daily_goal_hours" with ", 24" ends the column list in
// updated_at, daily_goal_hours and the values in 't', 24. The id is pasted in unescaped, so it
// must not contain a quote.
std::string profile(const std::string& id, const std::string& extra_cols, const std::string& extra_vals) {
  return "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at" + extra_cols +
         ") VALUES ('" + id + "', 'N', '{}', 'UTC', 't', 't'" + extra_vals + ")";
}

TEST_F(SchemaRulesTest, ChecksAndUniqueRules) {
  struct Case {
    std::string sql;
    // False means that at least one statement of the batch is refused, not that each one is.
    bool ok;
  };
  // Cases with one statement test a value: 24 daily goal hours pass, while 0 and 24.5 do not.
  // Cases with two statements test uniqueness, where the first row would be fine alone.
  // Neighbouring cases show where a rule stops: 'completed' is a status for projects but not for
  // clients, and two plan blocks clash over the same feed_id and external_id but not when both are
  // NULL. A block whose start equals its end is refused.
  const Case cases[] = {
      {profile("a", ", daily_goal_hours", ", 24"), true},
      {profile("b", ", daily_goal_hours", ", 0"), false},
      {profile("c", ", daily_goal_hours", ", 24.5"), false},
      {profile("d", ", idle_threshold_minutes", ", 0"), false},
      {profile("e", ", break_interval_minutes", ", 0"), false},
      {profile("f", ", data_retention_days", ", 0"), false},
      {profile("n1", "", "") + ";" + profile("n2", "", ""), true},  // several NULL e-mails
      {profile("m1", ", email", ", 'x@y'") + ";" + profile("m2", ", email", ", 'x@y'"), false},
      {"INSERT INTO time_entries (id, user_id, start_time, created_at, updated_at) VALUES ('o2', '@', 's', 't', 't');"
       "INSERT INTO time_entries (id, user_id, start_time, created_at, updated_at) VALUES ('o3', '@', 's', 't', 't')",
       false},
      {"INSERT INTO time_entries (id, user_id, entry_type, start_time, end_time, created_at, updated_at) VALUES ('t1', "
       "'@', 'nap', 's', 'e', 't', 't')",
       false},
      {"INSERT INTO time_entries (id, user_id, duration, start_time, end_time, created_at, updated_at) VALUES ('t2', "
       "'@', -1, 's', 'e', 't', 't')",
       false},
      {"INSERT INTO projects (id, user_id, name, billing_method, created_at, updated_at) VALUES ('p1', '@', 'P', "
       "'daily', 't', 't')",
       false},
      {"INSERT INTO projects (id, user_id, name, status, created_at, updated_at) VALUES ('p2', '@', 'P', 'gone', 't', "
       "'t')",
       false},
      {"INSERT INTO projects (id, user_id, name, rate, created_at, updated_at) VALUES ('p3', '@', 'P', -1, 't', 't')",
       false},
      {"INSERT INTO projects (id, user_id, name, status, created_at, updated_at) VALUES ('p4', '@', 'P', 'completed', "
       "'t', 't')",
       true},
      {"INSERT INTO clients (id, user_id, name, status, created_at, updated_at) VALUES ('c1', '@', 'C', 'completed', "
       "'t', 't')",
       false},
      {"INSERT INTO clients (id, user_id, name, default_rate, created_at, updated_at) VALUES ('c2', '@', 'C', -1, 't', "
       "'t')",
       false},
      {"INSERT INTO clients (id, user_id, name, created_at, updated_at) VALUES ('c3', '@', 'Same', 't', 't');"
       "INSERT INTO clients (id, user_id, name, created_at, updated_at) VALUES ('c4', '@', 'Same', 't', 't')",
       true},
      {"INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('i1', '@', 'A', 'k', "
       "'t', 't');"
       "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('i2', '@', 'A', 'k', "
       "'t', 't')",
       false},
      {"INSERT INTO plan_blocks (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('b1', '@', "
       "'2026-01-01T10:00:00.000Z', '2026-01-01T10:00:00.000Z', 't', 't')",
       false},
      {"INSERT INTO plan_blocks (id, user_id, start_time, end_time, source, created_at, updated_at) VALUES ('b2', '@', "
       "'a', 'b', 'outlook', 't', 't')",
       false},
      {"INSERT INTO plan_blocks (id, user_id, start_time, end_time, feed_id, external_id, created_at, updated_at) "
       "VALUES ('b3', '@', 'a', 'b', 'f', 'x', 't', 't');"
       "INSERT INTO plan_blocks (id, user_id, start_time, end_time, feed_id, external_id, created_at, updated_at) "
       "VALUES ('b4', '@', 'a', 'b', 'f', 'x', 't', 't')",
       false},
      {"INSERT INTO plan_blocks (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('b5', '@', 'a', "
       "'b', 't', 't');"
       "INSERT INTO plan_blocks (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('b6', '@', 'a', "
       "'b', 't', 't')",
       true},
      {"INSERT INTO tasks (id, user_id, title, estimate_minutes, created_at, updated_at) VALUES ('k1', '@', 'T', 0, "
       "'t', 't')",
       false},
      {"INSERT INTO tasks (id, user_id, title, estimate_minutes, created_at, updated_at) VALUES ('k2', '@', 'T', NULL, "
       "'t', 't')",
       true},
      {"INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, source, created_at, updated_at) VALUES "
       "('w1', '@', 'n', 'd', 'b', 'chat', 't', 't')",
       false},
      {"INSERT INTO onboarding_progress (id, user_id, started_at, updated_at) VALUES ('o1', '@', 's', 'u');"
       "INSERT INTO onboarding_progress (id, user_id, started_at, updated_at) VALUES ('o2', '@', 's', 'u')",
       false},
      {"INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash) VALUES ('v1', "
       "'@', '1', 'a', 'h');"
       "INSERT INTO privacy_consents_local (id, user_id, policy_version, accepted_at, consent_text_hash) VALUES ('v2', "
       "'@', '1', 'b', 'h')",
       false},
      {"INSERT INTO canonical_identity (profile_id, device_id, is_active, created_at, updated_at) VALUES ('@', 'd', 0, "
       "'t', 't')",
       false},
      {"INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, "
       "idempotency_key, created_at) "
       "VALUES ('e', '@', 'd', 'project', 'p', 'merge', '{}', 'k', 't')",
       false},
      {"DELETE FROM user_profile WHERE id = '@'", false},  // an identity names it
  };
  // The message prints the SQL with '@' still in place, exactly as it stands in the table above.
  for (const auto& c : cases) EXPECT_EQ(accepted(c.sql), c.ok) << c.sql;
}

TEST_F(SchemaRulesTest, DeletingAnUnnamedProfileCascadesWithoutTombstones) {
  // No identity names 'other', which is why its profile can be deleted at all. The project entry
  // hangs on the project and the link row on the block and the task, so they can only go through a
  // second level of cascade.
  conn_.exec(profile("other", "", "") +
             ";"
             "INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('op', 'other', 'P', 't', 't');"
             "INSERT INTO project_entries (id, project_id, created_at, updated_at) VALUES ('pe', 'op', 't', 't');"
             "INSERT INTO tasks (id, user_id, title, created_at, updated_at) VALUES ('tk', 'other', 'T', 't', 't');"
             "INSERT INTO plan_blocks (id, user_id, start_time, end_time, created_at, updated_at) VALUES ('bl', "
             "'other', 'a', 'b', 't', 't');"
             "INSERT INTO plan_block_tasks (block_id, task_id) VALUES ('bl', 'tk');");
  conn_.exec("DELETE FROM user_profile WHERE id = 'other'");
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM projects WHERE id = 'op'"), 0);
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM project_entries"), 0);
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM plan_block_tasks"), 0);
  // The cascaded deletes leave no tombstones because the owner has no identity row.
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM sync_tombstones"), 0);
}

TEST_F(SchemaRulesTest, ForeignKeyActionsOfPlanningAndNotes) {
  // The task, the block and the note all point at project 'p', and the note also points at time
  // entry 'te', so the two deletes below can be observed separately.
  conn_.exec(
      sub("INSERT INTO tasks (id, user_id, project_id, title, created_at, updated_at) VALUES ('tk', '@', 'p', 'T', "
          "'t', 't');"
          "INSERT INTO plan_blocks (id, user_id, project_id, start_time, end_time, created_at, updated_at) VALUES "
          "('bl', '@', 'p', 'a', 'b', 't', 't');"
          "INSERT INTO plan_block_tasks (block_id, task_id) VALUES ('bl', 'tk');"
          "INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, time_entry_id, project_id, "
          "created_at, updated_at) "
          "VALUES ('w', '@', 'n', 'd', 'b', 'te', 'p', 't', 't');"));
  // Only the reference is cleared; the note itself survives the loss of its time entry.
  conn_.exec("DELETE FROM time_entries WHERE id = 'te'");
  EXPECT_EQ(text(conn_, "SELECT time_entry_id FROM workbook_notes"), "<null>");
  // One delete must clear three references and keep the rows. The queries have no WHERE clause,
  // which works because each of these tables holds a single row here.
  conn_.exec("DELETE FROM projects WHERE id = 'p'");
  EXPECT_EQ(text(conn_, "SELECT project_id FROM tasks"), "<null>");
  EXPECT_EQ(text(conn_, "SELECT project_id FROM plan_blocks"), "<null>");
  EXPECT_EQ(text(conn_, "SELECT project_id FROM workbook_notes"), "<null>");
  // Deleting the block removes its link to the task but not the task, so the cascade stops at the
  // link table.
  conn_.exec("DELETE FROM plan_blocks WHERE id = 'bl'");
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM tasks"), 1);
  EXPECT_EQ(count(conn_, "SELECT COUNT(*) FROM plan_block_tasks"), 0);
}

TEST_F(SchemaRulesTest, SummaryViewGroupsAcrossOwnersByAppAndTitle) {
  // The rows a1 and a2 share the app and a NULL title, which GROUP BY treats as equal, so they
  // merge: two opens, duration 10 + 5 = 15, first seen '0' and last seen '3', both from a2. The
  // row a3 has the title 'doc' and forms a group of its own.
  conn_.exec(
      sub("INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, end_time, "
          "duration, icon_key, created_at, updated_at) VALUES "
          "('a1', '@', 'te', 'Editor', NULL, '1', '2', 10, 'k1', 't', 't'),"
          "('a2', '@', 'te', 'Editor', NULL, '0', '3', 5, 'k2', 't', 't'),"
          "('a3', '@', 'te', 'Editor', 'doc', '1', '2', 1, NULL, 't', 't')"));
  // SQLite sorts NULL first in ascending order, so the merged group without a title is the first
  // row.
  auto row = conn_.prepare(
      "SELECT app_name, window_title, icon_key, open_count, duration, first_seen, last_seen FROM app_entries_summary "
      "ORDER BY window_title");
  ASSERT_TRUE(row.step());
  EXPECT_TRUE(row.is_null(1));
  EXPECT_EQ(row.get_text(2), "k2");
  EXPECT_EQ(row.get_int64(3), 2);
  EXPECT_EQ(row.get_int64(4), 15);
  EXPECT_EQ(row.get_text(5), "0");
  EXPECT_EQ(row.get_text(6), "3");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.get_text(1), "doc");
  // Three entries give exactly two groups.
  EXPECT_FALSE(row.step());
}

}  // namespace
}  // namespace vantory::test
