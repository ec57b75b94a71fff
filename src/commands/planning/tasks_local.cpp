/*
 * Connects the task commands to the task store. Each body resolves the acting user from the
 * "userId" argument before asking for a connection, then passes the remaining arguments to one
 * planning function inside with_profile_bare_errors. Checks on titles, estimates, times and status
 * are left to that function, and its JSON result is returned unchanged.
 */
#include "commands/planning/tasks_local.h"

#include "commands/planning/planning_text.h"
#include "commands/planning/task_store.h"
#include "commands/store_call.h"
#include "store/access.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// 14 × 86,400,000 ms. A task finished 13 days ago is still listed, and one finished 15 days ago is
// not.
constexpr int64_t kDoneListedMs = 1'209'600'000;  // 14 days

// The cutoff is worked out anew on each call and formatted by iso_ms_text, because the store
// compares it as text with done_at.
json get_tasks_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    std::string cutoff = planning::iso_ms_text(planning::now_unix_ms() - kDoneListedMs);
    return planning::list_listed_tasks(conn, owner, cutoff);
  });
}

json get_open_tasks_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return planning::list_open_tasks(conn, owner); });
}

json create_task_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::insert_task(conn, owner, args.text("title"), args.opt_text("projectId"), args.opt_text("blockId"),
                                 args.opt_integer("estimateMinutes"));
  });
}

// The store replaces title, project and estimate as a set, so a caller has to send the values it
// wants to keep as well.
json update_task_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::update_task(conn, owner, args.text("id"), args.text("title"), args.opt_text("projectId"),
                                 args.boolean("done"), args.opt_integer("estimateMinutes"));
  });
}

// An absent day or time slot is written as cleared, not left as it was.
json schedule_task_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::schedule_task(conn, owner, args.text("id"), args.opt_text("plannedDate"),
                                   args.opt_text("startTime"), args.opt_text("endTime"), args.text("status"));
  });
}

// The result is a JSON boolean, false when the owner has no task with that id; a missing task is
// not an error here.
json delete_task_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return json(planning::delete_task(conn, owner, call.args.text("id"))); });
}

}  // namespace

// Each name is the key its body is attached under, so renaming one also changes the command
// callers must ask for.
void attach_tasks_local(ipc::BodyTable& table) {
  table.attach("get_tasks_local", get_tasks_local);
  table.attach("get_open_tasks_local", get_open_tasks_local);
  table.attach("create_task_local", create_task_local);
  table.attach("update_task_local", update_task_local);
  table.attach("schedule_task_local", schedule_task_local);
  table.attach("delete_task_local", delete_task_local);
}

}  // namespace vantory::commands
