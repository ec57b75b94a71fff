/*
 * Stores workbook notes and gives each one a local day, by which the range listing finds it.
 * Inserts and full updates take the same path: clean the body, check the time, resolve the linked
 * entry and project for the owner, then derive the day from the entry or, failing that, from the
 * note time. The day is stored rather than computed on reading, so whatever changes a note's time
 * or entry must also set date_local.
 */
#include "commands/planning/workbook_note_store.h"

#include <fmt/format.h>

#include "commands/planning/linked_rows.h"
#include "commands/planning/owner_rows.h"
#include "commands/planning/planning_text.h"
#include "commands/store_call.h"
#include "store/access.h"
#include "store/ids.h"

namespace vantory::planning {
namespace {

using nlohmann::json;

// The order is shared by the INSERT placeholders and by the indexes in map_workbook_note_row, so
// all three have to change together.
constexpr const char* kNoteColumns =
    "id, user_id, note_time, date_local, body, source, time_entry_id, project_id, created_at, updated_at";
// Counted in characters, not bytes, since first_chars does the cutting.
constexpr size_t kBodyLimit = 2000;
// Lets a note time run up to a minute ahead of this machine's clock.
constexpr int64_t kFutureSlackMs = 60'000;

struct Note {
  std::string id, user_id, note_time, date_local, body, source;
  std::optional<std::string> time_entry_id, project_id;
  std::string created_at, updated_at;
};

// Both new notes and rows read back pass through here, so callers see the same keys either way,
// with null for a missing link.
json to_json(const Note& n) {
  auto opt = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  return json{{"id", n.id},
              {"user_id", n.user_id},
              {"note_time", n.note_time},
              {"date_local", n.date_local},
              {"body", n.body},
              {"source", n.source},
              {"time_entry_id", opt(n.time_entry_id)},
              {"project_id", opt(n.project_id)},
              {"created_at", n.created_at},
              {"updated_at", n.updated_at}};
}

json map_workbook_note_row(const db::Statement& row) {
  return to_json(Note{row.get_text(0), row.get_text(1), row.get_text(2), row.get_text(3), row.get_text(4),
                      row.get_text(5), row.get_opt_text(6), row.get_opt_text(7), row.get_text(8), row.get_text(9)});
}

// Trimming comes first, so outer white space does not use up the limit. Longer text is cut without
// an error.
std::string note_body(std::string_view body) {
  std::string text = trimmed(body);
  if (text.empty()) commands::refuse("A note needs some text.");
  return first_chars(text, kBodyLimit);
}

// A missing time means now, while a text that does not parse, even a blank one, is refused.
int64_t resolve_note_time(const std::optional<std::string>& note_time) {
  int64_t now = now_unix_ms();
  if (!note_time) return now;
  auto at = parse_instant(trimmed(*note_time));
  if (!at) commands::refuse("Note time is not a valid timestamp.");
  // Compared with nanoseconds: exactly 60,000 ms ahead passes, and one nanosecond more is refused.
  if (*at > Instant{now + kFutureSlackMs, 0}) commands::refuse("Note time is in the future.");
  return at->ms;
}

// A note tied to an entry takes the entry's day, even if its own time falls on another, for
// example after midnight. The query does not filter by owner, so the id must already have come
// through linked_row_id.
std::string resolve_note_local_date(db::Connection& conn, int64_t note_ms, const std::optional<std::string>& entry_id) {
  if (entry_id) {
    auto day = conn.query_opt_text(
        "SELECT COALESCE(date_local, date(start_time, 'localtime')) FROM time_entries WHERE id = ?1", *entry_id);
    // A missing entry or a day of another shape falls through to the note's own local day.
    if (day && has_day_shape(*day)) return *day;
  }
  return local_day_of(note_ms);
}

}  // namespace

// The result is built from the values just bound, without reading the row back, so each stored
// column has to be set on `note` first.
json insert_workbook_note(db::Connection& conn, const std::string& owner, std::string_view body_text,
                          const std::optional<std::string>& note_time, const std::optional<std::string>& source,
                          const std::optional<std::string>& time_entry_id,
                          const std::optional<std::string>& project_id) {
  Note note;
  note.body = note_body(body_text);
  // Any source other than "check_in", including none, is stored as "manual" instead of being
  // refused.
  note.source = source && trimmed(*source) == "check_in" ? "check_in" : "manual";
  int64_t at = resolve_note_time(note_time);
  note.note_time = iso_ms_text(at);
  note.time_entry_id = linked_row_id(conn, LinkedTable::time_entries, owner, time_entry_id);
  note.project_id = linked_row_id(conn, LinkedTable::projects, owner, project_id);
  // Uses the resolved entry id, not the raw argument, so it has to follow the lookup above.
  note.date_local = resolve_note_local_date(conn, at, note.time_entry_id);
  note.created_at = note.updated_at = now_iso_ms();
  note.id = store::new_uuid_v4();
  note.user_id = owner;
  conn.execute(
      fmt::format("INSERT INTO workbook_notes ({}) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)", kNoteColumns),
      note.id, note.user_id, note.note_time, note.date_local, note.body, note.source, note.time_entry_id,
      note.project_id, note.created_at, note.updated_at);
  return to_json(note);
}

json update_workbook_note(db::Connection& conn, const std::string& owner, const std::string& id,
                          std::string_view body_text, const std::optional<std::string>& note_time,
                          const std::optional<std::string>& time_entry_id,
                          const std::optional<std::string>& project_id) {
  std::string body = note_body(body_text);
  std::string now = now_iso_ms();
  int64_t changed = 0;
  // Without a note time the entry and project arguments are ignored and the stored links stay.
  // With one, time, day and both links are all replaced.
  if (!note_time) {
    changed = conn.execute("UPDATE workbook_notes SET body = ?1, updated_at = ?2 WHERE id = ?3 AND user_id = ?4", body,
                           now, id, owner);
  } else {
    int64_t at = resolve_note_time(note_time);
    auto entry = linked_row_id(conn, LinkedTable::time_entries, owner, time_entry_id);
    auto project = linked_row_id(conn, LinkedTable::projects, owner, project_id);
    std::string day = resolve_note_local_date(conn, at, entry);
    changed = conn.execute(
        "UPDATE workbook_notes SET body = ?1, note_time = ?2, date_local = ?3, time_entry_id = ?4, project_id = ?5, "
        "updated_at = ?6 WHERE id = ?7 AND user_id = ?8",
        body, iso_ms_text(at), day, entry, project, now, id, owner);
  }
  // No changed row means the id is unknown or belongs to another user; both get the same message.
  if (changed == 0) commands::refuse("Note not found.");
  auto row = conn.prepare(fmt::format("SELECT {} FROM workbook_notes WHERE id = ?1 AND user_id = ?2", kNoteColumns));
  row.bind_all(id, owner);
  if (!row.step()) commands::refuse("Note not found.");
  return map_workbook_note_row(row);
}

// BETWEEN includes both end days, and comparing as text works because YYYY-MM-DD sorts in calendar
// order.
json list_workbook_notes_in_range(db::Connection& conn, const std::string& owner, const std::string& start,
                                  const std::string& end) {
  return owner_rows_in_range(conn, "workbook_notes", kNoteColumns, "date_local BETWEEN ?2 AND ?3", "note_time", owner,
                             start, end, map_workbook_note_row);
}

bool delete_workbook_note(db::Connection& conn, const std::string& owner, const std::string& id) {
  return conn.execute("DELETE FROM workbook_notes WHERE id = ?1 AND user_id = ?2", id, owner) > 0;
}

}  // namespace vantory::planning
