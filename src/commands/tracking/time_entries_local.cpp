#include "commands/tracking/time_entries_local.h"

#include <string>
#include <utility>
#include <vector>

#include "commands/local_clock.h"
#include "commands/projects/project_store.h"
#include "commands/store_call.h"
#include "commands/time_args.h"
#include "commands/tracking/time_entry_store.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// Starts a running entry; everything the user left open before is closed first.
json create_time_entry_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  std::optional<std::string> project_id = projects::non_empty_trimmed(args.opt_text("projectId"));
  auto start_time_arg = args.opt_text("startTime");
  tracking::require_rfc3339("startTime", start_time_arg);
  std::string now = store::now_rfc3339();
  std::string start_time = start_time_arg.value_or(now);
  std::string entry_type = args.opt_text("entryType").value_or("work");
  int64_t now_ms = tracking::now_unix_ms();
  // The local day the entry starts on: of its start as stored, so the text and the
  // day come from one moment (a start a second before midnight is not tomorrow's).
  std::string date_local = tracking::local_date_of_ms(store::parse_rfc3339_ms(start_time).value_or(now_ms));
  std::optional<std::string> template_id = projects::non_empty_trimmed(args.opt_text("templateId"));

  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    // A project deleted on this profile is never brought back by a start.
    if (project_id && projects::project_deleted_here(conn, owner, *project_id)) project_id.reset();
    // A project known only by its id gets a placeholder named by the id, and its totals row.
    if (project_id) projects::ensure_placeholder_project(conn, owner, *project_id, now);
    RunningEntry entry{store::new_uuid_v4(), owner, project_id, entry_type, date_local,
                       start_time,           now,   now_ms,     template_id};
    // Close the user's zombies and open entries, each at its last saved length.
    finalize_zombie_entries(conn, owner);
    close_open_entries(conn, owner);
    // The new running entry and its empty activity totals.
    insert_running_entry(conn, entry);
    tx.commit();
    return time_entry_by_id(conn, entry.id);
  });
}

json get_today_time_entries_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return today_time_entries(conn, owner); });
}

json get_active_time_entry_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return active_time_entry(conn, owner); });
}

json get_time_entries_range_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string start_date = call.args.text("startDate");
  std::string end_date = call.args.text("endDate");
  return read_profile_bare_errors(
      [&](db::Connection& conn) { return time_entries_between(conn, owner, start_date, end_date); });
}

// The plain field editor: the columns named in the request, and updated_at.
json update_time_entry_local(ipc::Call& call) {
  const auto& args = call.args;
  tracking::require_rfc3339("endTime", args.opt_text("endTime"));
  std::vector<EntryField> sets;
  auto text = [&](const char* key, const char* column) {
    if (auto v = args.opt_text(key)) sets.emplace_back(column, *v);
  };
  auto integer = [&](const char* key, const char* column) {
    if (auto v = args.opt_integer(key)) sets.emplace_back(column, *v);
  };
  text("endTime", "end_time");
  integer("duration", "duration");
  if (auto v = args.opt_boolean("isActive")) sets.emplace_back("is_active", int64_t{*v ? 1 : 0});
  integer("productiveTime", "productive_time");
  integer("idleTime", "idle_time");
  text("lastActivityAt", "last_activity_at");
  integer("totalSeconds", "total_seconds");
  integer("productiveSeconds", "productive_seconds");
  integer("idleSeconds", "idle_seconds");
  integer("breakTime", "break_time");
  text("status", "status");
  text("lastHeartbeatAt", "last_heartbeat_at");
  sets.emplace_back("updated_at", store::now_rfc3339());

  std::string id = args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    update_time_entry_fields(conn, id, sets);
    return json(nullptr);
  });
}

// The activity totals of one entry, as compact JSON text (keys in byte order).
json get_activity_entry_local(ipc::Call& call) {
  std::string time_entry_id = call.args.text("timeEntryId");
  return with_profile_bare_errors([&](db::Connection& conn) { return activity_entry_text(conn, time_entry_id); });
}

}  // namespace

void attach_time_entries_local(ipc::BodyTable& table) {
  table.attach("create_time_entry_local", create_time_entry_local);
  table.attach("get_today_time_entries_local", get_today_time_entries_local);
  table.attach("get_active_time_entry_local", get_active_time_entry_local);
  table.attach("get_time_entries_range_local", get_time_entries_range_local);
  table.attach("update_time_entry_local", update_time_entry_local);
  table.attach("get_activity_entry_local", get_activity_entry_local);
}

}  // namespace vantory::commands
