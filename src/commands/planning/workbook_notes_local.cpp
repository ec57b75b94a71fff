/*
 * Connects the workbook note commands to the note store. Each body resolves the acting user before
 * it asks for a connection, then calls one store function inside with_profile_bare_errors and
 * returns its JSON. Body text, note times and links are checked in the store; only the range
 * command checks its arguments here.
 */
#include "commands/planning/workbook_notes_local.h"

#include "commands/planning/planning_text.h"
#include "commands/planning/workbook_note_store.h"
#include "commands/store_call.h"
#include "store/access.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json create_workbook_note_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::insert_workbook_note(conn, owner, args.text("body"), args.opt_text("noteTime"),
                                          args.opt_text("source"), args.opt_text("timeEntryId"),
                                          args.opt_text("projectId"));
  });
}

// Whether "noteTime" is present decides how much is written: without it "timeEntryId" and
// "projectId" have no effect.
json update_workbook_note_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::update_workbook_note(conn, owner, args.text("id"), args.text("body"), args.opt_text("noteTime"),
                                          args.opt_text("timeEntryId"), args.opt_text("projectId"));
  });
}

// Returns a JSON boolean, false when this owner has no such note.
json delete_workbook_note_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return json(planning::delete_workbook_note(conn, owner, call.args.text("id"))); });
}

json get_workbook_notes_range_local(ipc::Call& call) {
  const std::string& start = call.args.text("startDate");
  const std::string& end = call.args.text("endDate");
  // Runs before the user is resolved and before a connection is requested, so a malformed range is
  // reported first. The store compares these texts directly with date_local, which needs the fixed
  // ten-character shape to sort correctly.
  if (!planning::has_day_shape(start) || !planning::has_day_shape(end))
    throw ipc::ErrorText{"Date range must be YYYY-MM-DD."};
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return planning::list_workbook_notes_in_range(conn, owner, start, end); });
}

}  // namespace

// A new note command has to be attached here as well, under the name callers will use.
void attach_workbook_notes_local(ipc::BodyTable& table) {
  table.attach("create_workbook_note_local", create_workbook_note_local);
  table.attach("update_workbook_note_local", update_workbook_note_local);
  table.attach("delete_workbook_note_local", delete_workbook_note_local);
  table.attach("get_workbook_notes_range_local", get_workbook_notes_range_local);
}

}  // namespace vantory::commands
