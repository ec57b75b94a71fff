/*
 * Connects the plan block commands to the plan store. Each handler settles the owner first, then
 * reads its remaining arguments and calls one store function inside with_profile_bare_errors,
 * which supplies the connection. Rules about titles, times and calendar blocks are left to the
 * store, so a change to them belongs there.
 */
#include "commands/planning/plan_local.h"

#include "commands/planning/plan_store.h"
#include "commands/planning/planning_text.h"
#include "commands/store_call.h"
#include "store/access.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json get_plan_blocks_range_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    // The two dates become the text bounds the store compares with block times. Reading them
    // inside the callback means an error in them passes through the wrapper.
    auto [lower, upper] = planning::plan_range_bounds(call.args.text("startDate"), call.args.text("endDate"));
    return planning::list_plan_blocks_in_range(conn, owner, lower, upper);
  });
}

json create_plan_block_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return planning::insert_plan_block(conn, owner, args.opt_text("projectId"), args.text("title"),
                                       args.text("startTime"), args.text("endTime"));
  });
}

json update_plan_block_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    // The whole block is sent, not a patch: a missing projectId takes the project off the block
    // instead of keeping it.
    return planning::update_plan_block(conn, owner, args.text("id"), args.opt_text("projectId"), args.text("title"),
                                       args.text("startTime"), args.text("endTime"));
  });
}

json delete_plan_block_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  // The bool is wrapped as JSON to fit the command's result; a block that does not exist answers
  // false, not an error.
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return json(planning::delete_plan_block(conn, owner, call.args.text("id"))); });
}

json set_plan_block_tasks_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    // The list replaces the old checklist entirely, so an empty one clears it.
    return planning::replace_plan_block_tasks(conn, owner, call.args.text("blockId"), call.args.texts("taskIds"));
  });
}

}  // namespace

void attach_plan_local(ipc::BodyTable& table) {
  // The handlers are private to this source, so these names are the way to reach them; a renamed
  // command must change at its callers too.
  table.attach("get_plan_blocks_range_local", get_plan_blocks_range_local);
  table.attach("create_plan_block_local", create_plan_block_local);
  table.attach("update_plan_block_local", update_plan_block_local);
  table.attach("delete_plan_block_local", delete_plan_block_local);
  table.attach("set_plan_block_tasks_local", set_plan_block_tasks_local);
}

}  // namespace vantory::commands
