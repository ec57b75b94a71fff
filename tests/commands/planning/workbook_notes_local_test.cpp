/*
 * Checks workbook notes through a host that runs in Paris time: how text, source and time are
 * cleaned, which day a note is filed under, and how notes are listed and deleted. The day comes
 * from a linked time entry if there is one, else from the note time in the host's zone. Time
 * entries are inserted by SQL into the database the host uses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "planning_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// UTC text for now plus the given seconds. The fraction of a second is dropped, so the result may
// lie up to one second earlier than asked.
std::string utc_text_in(int seconds) {
  std::time_t t = std::time(nullptr) + seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

class WorkbookNotesTest : public PlanningHostTest {
 protected:
  // The host starts in SetUp, after this constructor, so replacing the UTC default here is in
  // time. In September Paris is two hours ahead of UTC.
  WorkbookNotesTest() { env_ = {{"TZ", "Europe/Paris"}}; }
  json note(json args) { return ok("create_workbook_note_local", args); }
  // Adds a time entry with fixed times. date_local is stored as given, not worked out from them,
  // so a test can set it apart from the note's day.
  std::string entry(const std::string& date_local) {
    auto db = profile_db();
    std::string owner = db.query_opt_text("SELECT id FROM user_profile LIMIT 1").value_or("");
    std::string id = "te-" + date_local;
    db.execute(
        "INSERT INTO time_entries (id, user_id, start_time, end_time, date_local, created_at, updated_at) "
        "VALUES (?1, ?2, '2026-09-15T22:30:00Z', '2026-09-15T23:30:00Z', ?3, 't', 't')",
        id, owner, date_local);
    return id;
  }
};

TEST_F(WorkbookNotesTest, BodySourceAndTimeRules) {
  EXPECT_EQ(error("create_workbook_note_local", {{"body", "  \n \t"}}), "A note needs some text.");
  auto n = note({{"body", "  Call the printer\n"}, {"noteTime", "2026-09-16T13:02:31.123456+02:00"}});
  EXPECT_EQ(n["body"], "Call the printer");
  // Converted to UTC and cut to milliseconds: 13:02:31.123456 at +02:00 gives 11:02:31.123Z.
  EXPECT_EQ(n["note_time"], "2026-09-16T11:02:31.123Z");
  EXPECT_EQ(n["date_local"], "2026-09-16");
  EXPECT_EQ(n["source"], "manual");
  EXPECT_TRUE(n["time_entry_id"].is_null() && n["project_id"].is_null());
  EXPECT_EQ(n["created_at"], n["updated_at"]);

  EXPECT_EQ(note({{"body", std::string(2500, 'a')}})["body"], std::string(2000, 'a'));
  std::string emoji;
  // Four bytes per emoji make 8000 bytes, kept whole, so the 2000 limit counts characters.
  for (int i = 0; i < 2000; ++i) emoji += "\xf0\x9f\x98\x80";
  EXPECT_EQ(note({{"body", emoji}})["body"], emoji);

  struct Source {
    json given;
    const char* stored;
  };
  // The source is trimmed but case-sensitive; an unknown or null one becomes manual without an
  // error.
  for (const auto& s : {Source{" check_in ", "check_in"}, Source{"Check_In", "manual"}, Source{"robot", "manual"},
                        Source{nullptr, "manual"}}) {
    EXPECT_EQ(note({{"body", "b"}, {"source", s.given}})["source"], s.stored) << s.given.dump();
  }
  EXPECT_EQ(error("create_workbook_note_local", {{"body", "b"}, {"noteTime", "2026-09-16T13:02+02:00"}}),
            "Note time is not a valid timestamp.");
  note({{"body", "soon"}, {"noteTime", utc_text_in(30)}});
  // A small clock lead is tolerated: 30 seconds pass, 62 do not.
  EXPECT_EQ(error("create_workbook_note_local", {{"body", "b"}, {"noteTime", utc_text_in(62)}}),
            "Note time is in the future.");
  EXPECT_EQ(error("create_workbook_note_local", {{"body", "b"}, {"userId", "intruder"}}), kForeignUser);
}

TEST_F(WorkbookNotesTest, LinksAndTheirDays) {
  std::string te = entry("2026-09-15");
  std::string p = project("Book");
  // The entry's own day wins over the note time's local day (already 16 September in Paris).
  auto linked =
      note({{"body", "b"}, {"noteTime", "2026-09-15T22:30:00Z"}, {"timeEntryId", " " + te + " "}, {"projectId", p}});
  EXPECT_EQ(linked["time_entry_id"], te);
  EXPECT_EQ(linked["project_id"], p);
  EXPECT_EQ(linked["date_local"], "2026-09-15");
  // Ids that match nothing are stored as null. Without an entry the day comes from the note time:
  // 22:30Z is 00:30 on the 16th in Paris.
  auto unlinked =
      note({{"body", "b"}, {"noteTime", "2026-09-15T22:30:00Z"}, {"timeEntryId", "nope"}, {"projectId", "nope"}});
  EXPECT_TRUE(unlinked["time_entry_id"].is_null() && unlinked["project_id"].is_null());
  EXPECT_EQ(unlinked["date_local"], "2026-09-16");

  // Body-only update keeps the links; a full update without projectId clears it.
  auto body_only = ok("update_workbook_note_local", {{"id", linked["id"]}, {"body", "edited"}, {"projectId", nullptr}});
  EXPECT_EQ(body_only["body"], "edited");
  EXPECT_EQ(body_only["project_id"], p);
  EXPECT_EQ(body_only["created_at"], linked["created_at"]);
  // Sending noteTime makes this a full update. The entry is still linked, so the day stays the
  // 15th though the note time is now the 17th.
  auto full = ok("update_workbook_note_local",
                 {{"id", linked["id"]}, {"body", "full"}, {"noteTime", "2026-09-17T08:00:00Z"}, {"timeEntryId", te}});
  EXPECT_TRUE(full["project_id"].is_null());
  EXPECT_EQ(full["time_entry_id"], te);
  EXPECT_EQ(full["note_time"], "2026-09-17T08:00:00.000Z");
  EXPECT_EQ(full["date_local"], "2026-09-15");
  EXPECT_EQ(error("update_workbook_note_local", {{"id", "missing"}, {"body", "x"}}), "Note not found.");

  // Removing the entry leaves the note, still filed under the 15th but with no link. The unlinked
  // note is on the 16th, so one row is expected.
  profile_db().execute("DELETE FROM time_entries WHERE id = ?1", te);
  auto day = ok("get_workbook_notes_range_local", {{"startDate", "2026-09-15"}, {"endDate", "2026-09-15"}});
  ASSERT_EQ(day.size(), 1u);
  EXPECT_TRUE(day[0]["time_entry_id"].is_null());
}

TEST_F(WorkbookNotesTest, RangeReadsAndDeletes) {
  EXPECT_EQ(error("get_workbook_notes_range_local", {{"startDate", "2026-9-1"}, {"endDate", "2026-09-30"}}),
            "Date range must be YYYY-MM-DD.");
  // The shape check comes before the guard.
  EXPECT_EQ(
      error("get_workbook_notes_range_local", {{"startDate", "x"}, {"endDate", "2026-09-30"}, {"userId", "intruder"}}),
      "Date range must be YYYY-MM-DD.");
  EXPECT_EQ(error("get_workbook_notes_range_local",
                  {{"startDate", "2026-09-01"}, {"endDate", "2026-09-30"}, {"userId", "intruder"}}),
            kForeignUser);
  auto second = note({{"body", "second"}, {"noteTime", "2026-09-16T09:00:00Z"}});
  auto first = note({{"body", "first"}, {"noteTime", "2026-09-16T08:00:00Z"}});
  auto same_time = note({{"body", "same time"}, {"noteTime", "2026-09-16T09:00:00Z"}});
  note({{"body", "other day"}, {"noteTime", "2026-09-20T09:00:00Z"}});
  // second and same_time share a note time, so created_at decides. The stamps are set one second
  // apart because calls made close together could tie.
  profile_db().execute("UPDATE workbook_notes SET created_at = '2026-09-16T10:00:00.000Z' WHERE id = ?1",
                       second["id"].get<std::string>());
  profile_db().execute("UPDATE workbook_notes SET created_at = '2026-09-16T10:00:01.000Z' WHERE id = ?1",
                       same_time["id"].get<std::string>());
  auto notes = ok("get_workbook_notes_range_local", {{"startDate", "2026-09-16"}, {"endDate", "2026-09-16"}});
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0]["id"], first["id"]);
  EXPECT_EQ(notes[1]["id"], second["id"]);
  EXPECT_EQ(notes[2]["id"], same_time["id"]);
  // A reversed range is empty, not an error.
  EXPECT_EQ(ok("get_workbook_notes_range_local", {{"startDate", "2026-09-30"}, {"endDate", "2026-09-01"}}),
            json::array());
  // Only the shape is checked, so 2026-02-31 serves as a lower bound, and the four notes lie after
  // it.
  EXPECT_EQ(ok("get_workbook_notes_range_local", {{"startDate", "2026-02-31"}, {"endDate", "2026-12-31"}}).size(), 4u);

  EXPECT_EQ(error("delete_workbook_note_local", {{"id", first["id"]}, {"userId", "intruder"}}), kForeignUser);
  EXPECT_EQ(ok("delete_workbook_note_local", {{"id", first["id"]}}), true);
  EXPECT_EQ(ok("delete_workbook_note_local", {{"id", first["id"]}}), false);
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM workbook_notes"), 3);
}

}  // namespace
}  // namespace vantory::test
