// The main road of tracking through vantory-host: start, heartbeats, the final
// checkpoint and the reads, with the project totals they roll into.
#include <gtest/gtest.h>

#include "commands/local_clock.h"
#include "commands/tracking_host.h"
#include "store/time_text.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Follows one entry from its start to its last read, checking after each step both the entry and
// the project totals that depend on it.
TEST(TrackingRoad, StartHeartbeatsFinalCheckpointAndReads) {
  TrackingData data;
  HostProcess host(data.folder());
  // The rate of 40 makes the revenue easy to follow: 3600 seconds earn 40 and 5400 seconds earn
  // 60.
  json project =
      ok(host.call("create_project_local", {{"name", "Client work"}, {"billingMethod", "hourly"}, {"rate", 40}}));
  std::string pid = project["id"];

  // Start: a running entry with its empty activity totals.
  json entry = ok(host.call("create_time_entry_local", {{"userId", nullptr}, {"projectId", "  " + pid + "\t"}}));
  std::string id = entry["id"];
  // Pins the number of fields in the reply, so a column added to it or dropped from it shows up
  // here.
  EXPECT_EQ(entry.size(), 24u);
  // The id was sent with spaces and a tab around it. It has to be trimmed, or it would not match
  // the project.
  EXPECT_EQ(entry["project_id"], pid);
  // A null user id stands for the owner of the profile.
  EXPECT_EQ(entry["user_id"], data.owner());
  EXPECT_EQ(entry["entry_type"], "work");
  EXPECT_EQ(entry["date_local"], tracking::local_date_today());
  EXPECT_EQ(entry["is_active"], true);
  EXPECT_EQ(entry["status"], "RUNNING");
  // An open entry has neither an end nor a duration; both are null rather than 0 until a
  // checkpoint brings a duration.
  EXPECT_TRUE(entry["end_time"].is_null());
  EXPECT_TRUE(entry["duration"].is_null());
  // The last activity begins at the start time, while the heartbeat and update times begin at the
  // creation time.
  EXPECT_EQ(entry["last_activity_at"], entry["start_time"]);
  EXPECT_EQ(entry["last_heartbeat_at"], entry["created_at"]);
  EXPECT_EQ(entry["updated_at"], entry["created_at"]);
  EXPECT_EQ(entry["total_seconds"], 0);
  EXPECT_EQ(entry["context_switches_count"], 0);
  // This command answers with JSON as text, not as an object, so the raw text is checked: the
  // order of its keys and the way its numbers are written.
  std::string fresh = ok(host.call("get_activity_entry_local", {{"timeEntryId", id}}));
  EXPECT_EQ(fresh.rfind("{\"avg_intensity\":null,\"created_at\":", 0), 0u) << fresh;
  // The distance is a real number and keeps its decimal point even at zero.
  EXPECT_NE(fresh.find("\"mouse_distance\":0.0,"), std::string::npos) << fresh;
  // The last 17 characters are the total_clicks key with its value and the closing brace, so it
  // must be the last key.
  EXPECT_EQ(fresh.substr(fresh.size() - 17), "\"total_clicks\":0}") << fresh;
  // Here created_at is a number of milliseconds, equal to the start of the entry, and not a date
  // text as in the entry itself.
  EXPECT_EQ(json::parse(fresh)["created_at"], data.count("SELECT start_at FROM time_entries WHERE id = '" + id + "'"));

  // Heartbeats: the second one's lower productive time is not taken.
  EXPECT_TRUE(ok(host.call("checkpoint_tracking_local", {{"id", id},
                                                         {"isActive", true},
                                                         {"productiveTime", 3000},
                                                         {"idleTime", 0},
                                                         {"breakTime", 0},
                                                         {"keystrokes", 10},
                                                         {"leftClicks", 3},
                                                         {"totalClicks", 3},
                                                         {"mouseDistance", 12.5},
                                                         {"intensity", 40},
                                                         {"contextSwitchesCount", 2}}))
                  .is_null());
  // Times are sent as running totals but input counts as increments: 2000 is weighed against the
  // stored 3000, while 5 keystrokes are added to the 10 before.
  ok(host.call("checkpoint_tracking_local", {{"id", id},
                                             {"isActive", true},
                                             {"productiveTime", 2000},
                                             {"idleTime", 600},
                                             {"keystrokes", 5},
                                             {"intensity", 80}}));
  json active = ok(host.call("get_active_time_entry_local"));
  EXPECT_EQ(active["id"], id);
  EXPECT_EQ(active["productive_time"], 3000);
  EXPECT_EQ(active["idle_time"], 600);
  // 3000 productive seconds kept from the first heartbeat plus 600 idle ones from the second.
  EXPECT_EQ(active["duration"], 3600);
  EXPECT_EQ(active["total_seconds"], 3600);
  // The second heartbeat did not send this count, and a field left out keeps its stored value.
  EXPECT_EQ(active["context_switches_count"], 2);
  EXPECT_EQ(active["status"], "RUNNING");
  json totals = ok(host.call("get_project_entries_local"));
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0]["duration"], 3600);
  // One hour at the rate of 40. The revenue already follows the heartbeats while the entry is
  // still running.
  EXPECT_EQ(totals[0]["revenue"], 40.0);
  // The reply is a string that holds JSON, so it is parsed a second time.
  json activity = json::parse(ok(host.call("get_activity_entry_local", {{"timeEntryId", id}})).get<std::string>());
  EXPECT_EQ(activity["keystrokes"], 15);
  EXPECT_EQ(activity["left_clicks"], 3);
  EXPECT_EQ(activity["mouse_distance"], 12.5);
  // The average leans on its past: nine tenths of 40 plus one tenth of 80 is 44, where a plain
  // mean would be 60. The peak simply takes the higher value.
  EXPECT_DOUBLE_EQ(activity["avg_intensity"].get<double>(), 44.0);
  EXPECT_EQ(activity["peak_intensity"], 80.0);

  // The final checkpoint: 1.5 hours at 40 an hour.
  int64_t start_ms = *store::parse_rfc3339_ms(entry["start_time"].get<std::string>());
  // The end is 5'400'000 ms after the start, the same 1.5 hours as the 4800 productive and 600
  // idle seconds sent with it.
  std::string end = *store::timestamp_from_unix_ms(start_ms + 5'400'000);
  ok(host.call("checkpoint_tracking_local", {{"id", id},
                                             {"isActive", false},
                                             {"endTime", end},
                                             {"productiveTime", 4800},
                                             {"idleTime", 600},
                                             {"breakTime", 0}}));
  // With nothing running the answer is null, not an error.
  EXPECT_TRUE(ok(host.call("get_active_time_entry_local")).is_null());
  totals = ok(host.call("get_project_entries_local"));
  // The total moves from 3600 to 5400. The final checkpoint replaces what the heartbeats had
  // counted; adding it on top would give 9000.
  EXPECT_EQ(totals[0]["duration"], 5400);
  EXPECT_EQ(totals[0]["productive_time"], 4800);
  EXPECT_EQ(totals[0]["revenue"], 60.0);
  // 60 earned over 1.5 hours is 40 an hour.
  EXPECT_EQ(totals[0]["effective_hourly"], 40.0);

  // A late heartbeat for the finished entry changes nothing.
  EXPECT_TRUE(
      ok(host.call("checkpoint_tracking_local", {{"id", id}, {"isActive", true}, {"productiveTime", 9999}})).is_null());

  json today = ok(host.call("get_today_time_entries_local", {{"userId", "local-user"}}));
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0]["id"], id);
  EXPECT_EQ(today[0]["end_time"], end);
  // Still 5400, so the late heartbeat's 9999 seconds were dropped although its call succeeded.
  EXPECT_EQ(today[0]["duration"], 5400);
  EXPECT_EQ(today[0]["status"], "FINALIZED");
  EXPECT_EQ(today[0]["is_active"], false);
  std::string day = tracking::local_date_today();
  // Both ends of the range are included, so a range of one day equals the list for today.
  EXPECT_EQ(ok(host.call("get_time_entries_range_local", {{"startDate", day}, {"endDate", day}})), today);
  // A range that ends before it starts is empty, not an error.
  EXPECT_EQ(ok(host.call("get_time_entries_range_local", {{"startDate", "2999-01-01"}, {"endDate", day}})),
            json::array());
  EXPECT_EQ(host.call("get_time_entries_range_local", {{"startDate", day}}).error,
            "invalid args `endDate` for command `get_time_entries_range_local`: command get_time_entries_range_local "
            "missing required key endDate");
  // The host is ended before its log and the database file are looked at.
  EXPECT_EQ(host.finish(), 0);
  EXPECT_NE(host.stderr_text().find("[TRACKING_CHECKPOINT] Ignoring stale active checkpoint for finalized entry " + id),
            std::string::npos);

  // Reads the stored row itself, to see that the millisecond columns agree with the seconds in the
  // replies.
  auto conn = data.open();
  auto row = conn.prepare(
      "SELECT duration_ms, productive_ms, idle_ms, end_at, start_at, rollup_duration, is_active FROM time_entries "
      "WHERE id = ?1");
  row.bind_all(id);
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.get_int64(0), 5'400'000);
  EXPECT_EQ(row.get_int64(1), 4'800'000);
  EXPECT_EQ(row.get_int64(2), 600'000);
  EXPECT_EQ(row.get_int64(3), start_ms + 5'400'000);
  EXPECT_FALSE(row.is_null(4));
  // The row keeps the seconds it has rolled into its project, here the same 5400 as the project
  // total.
  EXPECT_EQ(row.get_int64(5), 5400);
  EXPECT_EQ(row.get_int64(6), 0);
}

// Sets up three rows: the owner's with an end time but still running, the owner's without an end,
// and an open one of another user. Starting an entry has to close the first two and leave the
// third.
TEST(TrackingRoad, StartClosesOnlyTheUsersZombiesAndOpenEntries) {
  TrackingData data;
  HostProcess host(data.folder());
  ok(host.call("get_active_time_entry_local"));  // the host's start-up repair is behind us
  {
    auto conn = data.open();
    insert_profile(conn, "someone-else");
    insert_entry(conn, {.id = "zombie",
                        .user_id = data.owner(),
                        .start_time = "2026-01-01T09:00:00+00:00",
                        .end_time = "2026-01-01T10:00:00+00:00",
                        .duration = 3600});
    // The two lengths disagree on purpose, 12 seconds against 90'500 ms, to show which one sets
    // the end.
    insert_entry(conn, {.id = "open",
                        .user_id = data.owner(),
                        .start_time = "1970-01-01T00:16:40+00:00",
                        .start_at = 1'000'000,
                        .duration = 12,
                        .duration_ms = 90'500});
    insert_entry(
        conn, {.id = "theirs", .user_id = "someone-else", .start_time = "2026-01-01T09:00:00+00:00", .duration = 60});
  }
  // A project id of blanks counts as none, so no placeholder project may appear for it.
  json entry = ok(host.call("create_time_entry_local", {{"projectId", "   "}, {"entryType", "break"}}));
  EXPECT_TRUE(entry["project_id"].is_null());
  EXPECT_EQ(entry["entry_type"], "break");
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM projects"), 0);

  // The entry already had an end, so its update and heartbeat times take that end and not the time
  // of the new start.
  EXPECT_EQ(data.text("SELECT status || ' ' || is_active || ' ' || updated_at || ' ' || last_heartbeat_at FROM "
                      "time_entries WHERE id = 'zombie'"),
            "FINALIZED 0 2026-01-01T10:00:00+00:00 2026-01-01T10:00:00+00:00");
  // 1'000'000 + 90'500 = 1'090'500 ms, which is 18 minutes and 10.5 seconds. The stored 12 seconds
  // are overwritten with the 90 whole seconds of the ms length.
  EXPECT_EQ(data.text("SELECT end_time || ' ' || end_at || ' ' || duration || ' ' || total_seconds || ' ' || "
                      "duration_ms || ' ' || status || ' ' || is_active || ' ' || updated_at FROM time_entries WHERE "
                      "id = 'open'"),
            "1970-01-01T00:18:10.500+00:00 1090500 90 90 90500 FINALIZED 0 1970-01-01T00:18:10.500+00:00");
  EXPECT_EQ(data.text("SELECT COALESCE(end_time, 'open') || ' ' || status FROM time_entries WHERE id = 'theirs'"),
            "open RUNNING");

  // A refused start leaves the running entry running.
  HostReply bad_type = host.call("create_time_entry_local", {{"entryType", "focus"}});
  // This refusal comes from the table's own constraint, so closing the running entry must not
  // outlast a failed insert.
  EXPECT_EQ(bad_type.error, "CHECK constraint failed: entry_type IN ('work', 'break', 'meeting')");
  EXPECT_EQ(host.call("create_time_entry_local", {{"startTime", "yesterday"}}).error,
            "Validation error: startTime is not an RFC 3339 date-time: yesterday");
  EXPECT_EQ(host.call("create_time_entry_local", {{"userId", "someone-else"}}).error,
            "Validation error: Requested user_id does not match the active product identity");
  // After three refused starts the same entry is still the active one.
  json active = ok(host.call("get_active_time_entry_local"));
  EXPECT_EQ(active["id"], entry["id"]);

  // A start given by the interface is stored as sent; the local day is the start's
  // (this process and the host read the same zone).
  json late = ok(host.call("create_time_entry_local", {{"startTime", "2026-01-01T09:00:00+02:00"}}));
  EXPECT_EQ(late["start_time"], "2026-01-01T09:00:00+02:00");
  EXPECT_EQ(late["last_activity_at"], "2026-01-01T09:00:00+02:00");
  // 09:00 at +02:00 is 07:00 UTC. The day is taken from that instant in the local zone, not from
  // the date written in the text.
  EXPECT_EQ(late["date_local"], tracking::local_date_of_ms(*store::parse_rfc3339_ms("2026-01-01T07:00:00Z")));
  EXPECT_EQ(data.text("SELECT status FROM time_entries WHERE id = '" + entry["id"].get<std::string>() + "'"),
            "FINALIZED");
  // The other user's open entry is still there too, so the count has to name the owner.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM time_entries WHERE end_time IS NULL AND user_id = '" + data.owner() + "'"),
            1);
  EXPECT_EQ(host.finish(), 0);
}

// The local day of a start comes from the zone's own rules: in Santiago the clocks go
// from 24:00 to 01:00 at 04:00 UTC on 6 September 2026, so 03:59:59Z is still the 5th.
TEST(TrackingRoad, TheLocalDayOfAStartAroundADaylightSavingChange) {
  TrackingData data;
  // The zone is set for the host only, so the expected days are written out instead of computed in
  // this process.
  HostProcess host(data.folder(), {}, {{"TZ", "America/Santiago"}});
  struct Case {
    const char* start;
    const char* day;
  };
  // In April the clocks go back: 03:00 UTC on the 5th is 23:00 on the 4th for a second time, so
  // the local day has not changed yet. One millisecond before the September change is still the
  // 5th. The last start is written with its own offset and is the same instant as the first.
  for (Case c : {Case{"2026-09-06T03:59:59Z", "2026-09-05"}, Case{"2026-09-06T04:00:00Z", "2026-09-06"},
                 Case{"2026-09-06T03:59:59.999Z", "2026-09-05"}, Case{"2026-04-05T02:59:59Z", "2026-04-04"},
                 Case{"2026-04-05T03:00:00Z", "2026-04-04"}, Case{"2026-04-06T02:59:59Z", "2026-04-05"},
                 Case{"2026-09-05T23:59:59-04:00", "2026-09-05"}}) {
    json entry = ok(host.call("create_time_entry_local", {{"startTime", c.start}}));
    EXPECT_EQ(entry["date_local"], c.day) << c.start;
    EXPECT_EQ(data.text("SELECT date_local FROM time_entries WHERE id = '" + entry["id"].get<std::string>() + "'"),
              c.day)
        << c.start;
  }
  // The day queries find them on those days.
  json fifth = ok(host.call("get_time_entries_range_local", {{"startDate", "2026-09-05"}, {"endDate", "2026-09-05"}}));
  // The two starts just before the change and the one written with the -04:00 offset. The start at
  // 04:00 UTC belongs to the 6th.
  ASSERT_EQ(fifth.size(), 3u);
  EXPECT_EQ(host.finish(), 0);
}

// Starts entries on a project id that has no row and on one marked as deleted; only the first may
// bring a project into being.
TEST(TrackingRoad, ProjectIdsThatAreUnknownOrDeleted) {
  TrackingData data;
  {
    auto conn = data.open();
    // The mark is written before the host starts. It names the profile's owner, and there is no
    // project row for the id.
    conn.execute(
        "INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at) VALUES "
        "('t1', 'project', 'gone', ?1, 'device', '2026-01-01 00:00:00')",
        data.owner());
  }
  HostProcess host(data.folder());
  // Unknown: a placeholder named by its id, with a zero totals row, made once.
  EXPECT_EQ(ok(host.call("create_time_entry_local", {{"projectId", "ph-1"}}))["project_id"], "ph-1");
  // The second start with the same id has to reuse the placeholder, which the two counts below
  // confirm.
  ok(host.call("create_time_entry_local", {{"projectId", "ph-1"}}));
  EXPECT_EQ(
      data.text(
          "SELECT name || ' ' || color || ' ' || billing_method || ' ' || status FROM projects WHERE id = 'ph-1'"),
      "ph-1 #C77D4C none active");
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM projects"), 1);
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM project_entries WHERE project_id = 'ph-1' AND duration = 0"), 1);
  // Deleted on this profile: the entry starts without a project, which stays gone.
  EXPECT_TRUE(ok(host.call("create_time_entry_local", {{"projectId", "gone"}}))["project_id"].is_null());
  // A placeholder here would bring back a project the owner had deleted.
  EXPECT_EQ(data.count("SELECT COUNT(*) FROM projects WHERE id = 'gone'"), 0);
  EXPECT_EQ(host.finish(), 0);
}

// Sets the stored local date against the start time, to show which of the two decides the day of
// an entry.
TEST(TrackingRoad, DayQueriesUseTheLocalDayAndTheOwner) {
  TrackingData data;
  std::string today = tracking::local_date_today();
  std::string now = store::now_rfc3339();
  HostProcess host(data.folder());
  ok(host.call("get_active_time_entry_local"));  // rows of another user are written after the start-up checks
  {
    auto conn = data.open();
    insert_profile(conn, "someone-else");
    // Makes a finished entry of no length that ends where it starts, so none of these rows can
    // count as the active one.
    auto closed = [&](const char* id, std::string user, std::string start, std::optional<std::string> date_local) {
      insert_entry(conn, {.id = id,
                          .user_id = user,
                          .start_time = start,
                          .end_time = start,
                          .date_local = date_local,
                          .duration = 0,
                          .is_active = 0,
                          .status = "FINALIZED"});
    };
    // It starts now but carries an old date. The stored date wins, so it is missing from today and
    // found on the first day of 2000.
    closed("yesterday-by-date", data.owner(), now, "2000-01-01");
    // Without a stored date the day has to come from the start time.
    closed("today-by-start", data.owner(), now, std::nullopt);
    closed("today-by-date", data.owner(), "2000-01-01T12:00:00+00:00", today);
    closed("not-mine", "someone-else", now, today);
  }
  json list = ok(host.call("get_today_time_entries_local"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], "today-by-start");  // newest start first
  EXPECT_EQ(list[1]["id"], "today-by-date");
  // The day was worked out for the query only; the reply still shows the missing date as null.
  EXPECT_TRUE(list[0]["date_local"].is_null());
  json range = ok(host.call("get_time_entries_range_local", {{"startDate", "2000-01-01"}, {"endDate", "2000-01-01"}}));
  // The entry dated today also starts on this day by its start time, yet it is not found here,
  // since its stored date decides.
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0]["id"], "yesterday-by-date");
  EXPECT_TRUE(ok(host.call("get_active_time_entry_local")).is_null());
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
