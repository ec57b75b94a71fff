// The start-up repair: a run that ends while an entry runs leaves it open at
// its last checkpoint, and the next start closes it there, losing nothing else.
#include <gtest/gtest.h>

#include "commands/tracking_host.h"
#include "store/time_text.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Every column of every entry, in one text, to see that nothing else moved.
std::string snapshot(const TrackingData& data, const std::string& except_id) {
  auto conn = data.open();
  // The order by id makes two snapshots comparable as plain text. The excepted id is left out
  // because the repair is meant to change that row.
  auto stmt = conn.prepare("SELECT * FROM time_entries WHERE id != ?1 ORDER BY id");
  stmt.bind_all(except_id);
  std::string out;
  while (stmt.step()) {
    // A null column is written as NULL, so a column that goes from null to empty text still shows
    // as a difference.
    for (int i = 0; i < stmt.column_count(); ++i) out += stmt.get_opt_text(i).value_or("NULL") + "|";
    out += "\n";
  }
  return out;
}

// Builds one finished and one running entry, kills the host, and checks that the next start closes
// only the running one, at its saved length.
TEST(CrashRepair, KilledWhileAnEntryRunsClosesAtItsLastCheckpoint) {
  TrackingData data;
  std::string running;
  std::string before;
  {
    // The inner scope ends the first host before the database is checked and a second host starts
    // on the same folder.
    HostProcess host(data.folder());
    std::string pid =
        ok(host.call("create_project_local", {{"name", "P"}, {"billingMethod", "hourly"}, {"rate", 36}}))["id"];
    std::string done = ok(host.call("create_time_entry_local", {{"projectId", pid}}))["id"];
    ok(host.call("checkpoint_tracking_local",
                 {{"id", done}, {"isActive", false}, {"productiveTime", 200}, {"endTime", store::now_rfc3339()}}));
    running = ok(host.call("create_time_entry_local", {{"projectId", pid}}))["id"];
    // The last checkpoint before the kill saves 95 productive and 5 idle seconds, so the repair
    // has to close the entry 100 seconds after its start.
    ok(host.call("checkpoint_tracking_local",
                 {{"id", running}, {"isActive", true}, {"productiveTime", 95}, {"idleTime", 5}, {"keystrokes", 7}}));
    // Taken after the last write and before the kill, so a later difference can only come from the
    // crash or the repair.
    before = snapshot(data, running);
    host.kill_hard();
  }
  // Shows that the kill really left the entry open; without this the checks below could pass on an
  // entry closed some other way.
  EXPECT_EQ(data.text("SELECT COALESCE(end_time, 'open') FROM time_entries WHERE id = '" + running + "'"), "open");

  auto restart = HostProcess::run_once(data.folder(), "");
  ASSERT_EQ(restart.exit_code, 0) << restart.err;
  EXPECT_NE(restart.err.find("[DB] Recovered 1 open time entry on startup (closed to last checkpoint)"),
            std::string::npos)
      << restart.err;
  auto conn = data.open();
  auto row = conn.prepare(
      "SELECT start_at, end_at, end_time, duration, duration_ms, total_seconds, is_active, status, updated_at, "
      "last_heartbeat_at FROM time_entries WHERE id = ?1");
  row.bind_all(running);
  ASSERT_TRUE(row.step());
  int64_t start_at = row.get_int64(0);
  // 100 saved seconds are 100'000 ms after the start. The time between the kill and the restart is
  // not counted.
  EXPECT_EQ(row.get_int64(1), start_at + 100'000);
  EXPECT_EQ(row.get_text(2), store::timestamp_from_unix_ms(start_at + 100'000));
  EXPECT_EQ(row.get_int64(3), 100);
  EXPECT_EQ(row.get_int64(4), 100'000);
  EXPECT_EQ(row.get_int64(5), 100);
  EXPECT_EQ(row.get_int64(6), 0);
  EXPECT_EQ(row.get_text(7), "FINALIZED");
  // The update and heartbeat times take the closing time too, not the time of the restart.
  EXPECT_EQ(row.get_text(8), row.get_text(2));
  EXPECT_EQ(row.get_text(9), row.get_text(2));
  // Nothing else was lost or moved: the other entry, the totals, the input counts.
  EXPECT_EQ(snapshot(data, running), before);
  // 200 seconds from the finished entry and 100 from the running one. The checkpoint had already
  // counted the 100, so closing must not add them again.
  EXPECT_EQ(data.count("SELECT duration FROM project_entries"), 300);
  EXPECT_EQ(data.count("SELECT keystrokes FROM activity_entries WHERE time_entry_id = '" + running + "'"), 7);

  // A second start finds nothing to do, so the repair is not repeated on rows it has closed.
  auto quiet = HostProcess::run_once(data.folder(), "");
  ASSERT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err.find("Recovered"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("Repaired"), std::string::npos) << quiet.err;
}

// A profile database holds its owner's rows only (the start-up checks refuse
// others), and the owner has at most one open entry: one start per case.
TEST(CrashRepair, EachOpenEntryClosesAtItsSavedLength) {
  TrackingData data;
  struct Case {
    EntryRow row;
    const char* closed;  // end_time end_at duration duration_ms status
    // Whether the repair is expected to close the row. It also decides whether a zombie row is
    // added beside it.
    bool counted;
  };
  std::string me = data.owner();
  // In by-seconds, 09:00 at +02:00 is 07:00 UTC, and 90 seconds make it 07:01:30. In end-at-kept,
  // the 95'500 ms set the end text, while the stored end_at of 42 and duration of 500 stay.
  // Without a length the entry closes at its own start. With an unreadable start there is no
  // instant to count from, so the row stays open and running.
  const Case cases[] = {
      {{.id = "by-seconds", .user_id = me, .start_time = "2026-01-01T09:00:00+02:00", .duration = 90},
       "2026-01-01T07:01:30+00:00 1767250890000 90 90000 FINALIZED",
       true},
      {{.id = "end-at-kept",
        .user_id = me,
        .start_time = "1970-01-01T00:00:00Z",
        .start_at = 0,
        .end_at = 42,
        .duration = 500,
        .duration_ms = 95'500},
       "1970-01-01T00:01:35.500+00:00 42 500 95500 FINALIZED",
       true},
      {{.id = "no-length", .user_id = me, .start_time = "2026-01-01T09:00:00Z"},
       "2026-01-01T09:00:00+00:00 1767258000000 0 0 FINALIZED",
       true},
      {{.id = "unreadable", .user_id = me, .start_time = "last tuesday", .duration = 10}, "open - 10 0 RUNNING", false},
  };
  for (const auto& c : cases) {
    {
      auto conn = data.open();
      // Keeps to one open entry per owner even when the case before left its row open.
      conn.execute("DELETE FROM time_entries WHERE end_time IS NULL");
      insert_entry(conn, c.row);
      if (c.counted) {
        // The zombie already has an end time but still says RUNNING, which is a separate repair
        // with its own log line.
        insert_entry(conn, {.id = "zombie-" + c.row.id,
                            .user_id = me,
                            .start_time = "2026-01-01T09:00:00+00:00",
                            .end_time = "2026-01-01T10:00:00+00:00",
                            .is_active = 0,
                            .status = "RUNNING"});
      }
    }
    auto run = HostProcess::run_once(data.folder(), "");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Comparing with the flag checks both ways: the line must be there when the row closes and
    // absent when it does not.
    EXPECT_EQ(
        run.err.find("[DB] Recovered 1 open time entry on startup (closed to last checkpoint)") != std::string::npos,
        c.counted)
        << c.row.id << ": " << run.err;
    EXPECT_EQ(run.err.find("[DB] Repaired 1 zombie time entry with finalized end_time") != std::string::npos, c.counted)
        << c.row.id << ": " << run.err;
    EXPECT_EQ(
        data.text("SELECT COALESCE(end_time, 'open') || ' ' || COALESCE(end_at, '-') || ' ' || "
                  "COALESCE(duration, '-') || ' ' || duration_ms || ' ' || status FROM time_entries WHERE id = '" +
                  c.row.id + "'"),
        c.closed);
    if (c.counted) {
      // The zombie's update time becomes its own end time, not the time of the repair.
      EXPECT_EQ(
          data.text("SELECT status || ' ' || is_active || ' ' || updated_at FROM time_entries WHERE id = 'zombie-" +
                    c.row.id + "'"),
          "FINALIZED 0 2026-01-01T10:00:00+00:00");
    }
  }
}

}  // namespace
}  // namespace vantory::test
