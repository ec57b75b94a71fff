// Deleting a project through vantory-host: its tracked time moves to no
// project, its links go, its uploads are cleaned and its delete is queued.
#include <gtest/gtest.h>

#include "commands/tracking_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Builds a project with a link from each table that can refer to it, shows that delete is refused
// while an entry runs, then deletes it and checks table by table what was moved, unlinked or
// queued.
TEST(ProjectDeletion, MovesEntriesAndSecondsAndLeavesNoDanglingReference) {
  TrackingData data;
  HostProcess host(data.folder());
  std::string pid =
      ok(host.call("create_project_local", {{"name", "Doomed"}, {"billingMethod", "hourly"}, {"rate", 10}}))["id"];
  std::string empty = ok(host.call("create_project_local", {{"name", "Empty"}}))["id"];
  // Archived before its deletion further down, which shows that delete accepts an archived project
  // too.
  ok(host.call("archive_project_local", {{"id", empty}}));
  {
    auto conn = data.open();
    // Adds a finished entry to the doomed project. The duration is a parameter because e3 needs a
    // null one, and it differs from the hour between start and end on purpose: the moved seconds
    // must come from the stored duration.
    auto closed = [&](const char* id, std::optional<int64_t> duration) {
      insert_entry(conn, {.id = id,
                          .user_id = data.owner(),
                          .start_time = "2026-01-01T09:00:00+00:00",
                          .end_time = "2026-01-01T10:00:00+00:00",
                          .duration = duration,
                          .is_active = 0,
                          .status = "FINALIZED",
                          .project_id = pid});
    };
    closed("e1", 600);
    closed("e2", 1200);
    closed("e3", std::nullopt);
    // 'seg-updated' and 'rule-updated' are not times but markers, which show later whether the
    // delete touched updated_at on these rows.
    conn.execute(
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, created_at, updated_at, "
        "project_id) "
        "VALUES ('seg', ?1, 'e1', 'Editor', '2026-01-01T09:00:00+00:00', 'c', 'seg-updated', ?2)",
        data.owner(), pid);
    conn.execute(
        "INSERT INTO autostart_rules (id, user_id, app_name, created_at, updated_at, project_id) VALUES ('rule', ?1, "
        "'Editor', 'c', 'rule-updated', ?2)",
        data.owner(), pid);
    conn.execute(
        "INSERT INTO workbook_notes (id, user_id, note_time, date_local, body, project_id, created_at, updated_at) "
        "VALUES ('note', ?1, 't', '2026-01-01', 'b', ?2, 'c', 'u')",
        data.owner(), pid);
    conn.execute(
        "INSERT INTO tasks (id, user_id, project_id, title, created_at, updated_at) VALUES ('task', ?1, ?2, 't', 'c', "
        "'u')",
        data.owner(), pid);
    conn.execute(
        "INSERT INTO plan_blocks (id, user_id, project_id, start_time, end_time, created_at, updated_at) VALUES "
        "('block', ?1, ?2, 'a', 'b', 'c', 'u')",
        data.owner(), pid);
    // Creating the project queued an upload. Marking it failed makes the edit below queue a second
    // one, so the delete has to clear rows in both states.
    conn.execute("UPDATE sync_outbox SET status = 'failed' WHERE entity_type = 'project' AND entity_id = ?1", pid);
  }
  ok(host.call("update_project_local",
               {{"id", pid}, {"name", "Doomed soon"}}));  // a pending upload beside the failed one

  // Refused while an entry of the project runs, and nothing changes.
  std::string running = ok(host.call("create_time_entry_local", {{"projectId", pid}}))["id"];
  EXPECT_EQ(host.call("delete_project_local", {{"id", pid}}).error,
            "This project is being tracked. Stop or switch first.");
  // Sets an end time but does not finish the entry, which makes the state the next check needs.
  ok(host.call("update_time_entry_local", {{"id", running}, {"endTime", "2026-01-01T11:00:00+00:00"}}));
  EXPECT_EQ(host.call("delete_project_local", {{"id", pid}}).error,
            "This project is being tracked. Stop or switch first.");  // a zombie still counts as running
  // Removed behind the host's back, so that the guard lets go and the three closed entries are
  // what remains to be moved.
  data.open().execute("DELETE FROM time_entries WHERE id = ?1", running);

  // e3 has no duration and counts as an entry with 0 seconds: 600 + 1200 + 0 = 1800.
  EXPECT_EQ(ok(host.call("delete_project_local", {{"id", pid}})),
            json({{"moved_entries", 3}, {"moved_seconds", 1800}}));
  // Text comparison: a full stamp from 2026 or later sorts above the bare '2026'.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM time_entries WHERE id IN ('e1', 'e2', 'e3') AND project_id IS NULL AND "
                       "updated_at > '2026'"),
            3);
  // Moved entries must be uploaded again, and the one without a duration is no exception.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'time_entry' AND entity_id = 'e3' AND "
                       "status = 'pending'"),
            1);
  // App segments and autostart rules survive with their project link cleared, and updated_at stays
  // as it was, unlike on the time entries above.
  EXPECT_EQ(data.text("SELECT COALESCE(project_id, 'none') || ' ' || updated_at FROM app_entries WHERE id = 'seg'"),
            "none seg-updated");
  EXPECT_EQ(
      data.text("SELECT COALESCE(project_id, 'none') || ' ' || updated_at FROM autostart_rules WHERE id = 'rule'"),
      "none rule-updated");
  // Checks that no row still points at the project, whether it was removed or unlinked. The
  // projects table is matched on its own id, the others on project_id.
  for (const char* table : {"workbook_notes", "tasks", "plan_blocks", "project_entries", "projects"}) {
    EXPECT_EQ(data.count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " +
                         (std::string(table) == "projects" ? "id" : "project_id") + " = '" + pid + "'"),
              0)
        << table;
  }
  // Counts the queued project changes for the deleted id that meet one more condition.
  auto outbox = [&](const std::string& where) {
    return data.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'project' AND entity_id = '" + pid +
                      "' AND " + where);
  };
  // Neither the failed nor the pending upload may stay queued beside the delete.
  EXPECT_EQ(outbox("operation = 'upsert'"), 0);
  // Exactly one delete waits. In the pattern each underscore stands for one character, so
  // created_at must be a date, a T, and a time ending in the UTC offset.
  EXPECT_EQ(outbox("operation = 'delete' AND status = 'pending' AND created_at LIKE '____-__-__T%+00:00'"), 1);

  // Without entries the reply still carries both counts, as zeros and not as nulls.
  EXPECT_EQ(ok(host.call("delete_project_local", {{"id", empty}})), json({{"moved_entries", 0}, {"moved_seconds", 0}}));
  EXPECT_EQ(host.call("delete_project_local", {{"id", pid}}).error, "project not found");
  EXPECT_EQ(ok(host.call("get_projects_local")), json::array());
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
