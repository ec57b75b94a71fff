/*
 * Serves the project commands: each resolves the active user, reads its arguments and calls the
 * project store through `with_profile_bare_errors`. Those that write wrap the store calls in a
 * transaction and commit once these have succeeded, so a refusal thrown midway leaves without a
 * commit. The three status commands share one helper and differ only in the word they store.
 * Creation answers with the project as read back, deletion with the store's result, and the other
 * writes with null.
 */
#include "commands/projects/project_commands.h"

#include "commands/projects/project_store.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json create_project_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  std::string name = args.text("name");
  std::string color = args.opt_text("color").value_or("#C77D4C");
  std::string method = args.opt_text("billingMethod").value_or("none");
  std::optional<double> rate;
  // With "none" the rate argument is not even read, so a rate sent along is dropped. Other methods
  // keep it, but only hourly and fixed insist on one: "hourly" without a rate fails here, before a
  // connection is used.
  if (method != "none") {
    rate = args.opt_number("rate");
    if ((method == "hourly" || method == "fixed") && !rate) {
      throw ipc::ErrorText{"rate is required for hourly or fixed projects"};
    }
  }
  // An id that comes back empty here means no client, and the existence check is then skipped.
  std::optional<std::string> client_id = projects::non_empty_trimmed(args.opt_text("clientId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    std::string now = store::now_rfc3339();
    std::string id = store::new_uuid_v4();
    db::Transaction tx(conn);
    // Tested in the same transaction as the insert and before it, so a project is not created with
    // an unknown client.
    if (client_id && !projects::client_exists(conn, owner, *client_id)) refuse("client not found");
    projects::Project project;
    project.id = id;
    project.user_id = owner;
    project.name = name;
    project.color = color;
    project.description = args.opt_text("description");
    project.icon = args.opt_text("icon");
    project.billing_method = method;
    project.rate = rate;
    project.created_at = now;
    project.client_id = client_id;
    projects::insert_project(conn, project);
    tx.commit();
    // Read after the commit, so the answer shows the row as stored rather than the struct built
    // above.
    return projects::to_json(projects::load_project(conn, owner, id));
  });
}

json update_project_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  std::string id = args.text("id");
  // Filled by position: the first six are all optional text, so swapping two would still compile
  // and put values in the wrong field.
  projects::ProjectUpdate update{args.opt_text("name"),  args.opt_text("color"),  args.opt_text("description"),
                                 args.opt_text("icon"),  args.opt_text("status"), args.opt_text("billingMethod"),
                                 args.opt_number("rate")};
  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    projects::update_project(conn, owner, id, update);
    tx.commit();
    return json(nullptr);
  });
}

json set_project_status(ipc::Call& call, const char* status) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  // Only status is set; the other members stay as `ProjectUpdate` initialises them.
  projects::ProjectUpdate update;
  update.status = status;
  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    projects::update_project(conn, owner, id, update);
    tx.commit();
    return json(nullptr);
  });
}

json archive_project_local(ipc::Call& call) { return set_project_status(call, "archived"); }
json restore_project_local(ipc::Call& call) { return set_project_status(call, "active"); }
json complete_project_local(ipc::Call& call) { return set_project_status(call, "completed"); }

// The project goes; its tracked time stays, moved to no project.
json delete_project_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    projects::load_project(conn, owner, id);
    // A running entry blocks the deletion. The test shares the transaction with the delete and
    // comes before it, so a refusal leaves the project untouched.
    if (projects::project_has_running_entry(conn, owner, id))
      refuse("This project is being tracked. Stop or switch first.");
    json result = projects::delete_project(conn, owner, id);
    tx.commit();
    return result;
  });
}

json get_projects_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return projects::list_projects(conn, owner); });
}

json get_project_entries_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return projects::list_project_entries(conn, owner); });
}

json get_tray_projects_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  // Six projects when the caller gives no limit.
  uint32_t limit = call.args.opt_uint32("limit").value_or(6);
  return with_profile_bare_errors(
      [&](db::Connection& conn) { return projects::list_tray_projects(conn, owner, limit); });
}

}  // namespace

void attach_project_commands(ipc::BodyTable& table) {
  table.attach("create_project_local", create_project_local);
  table.attach("update_project_local", update_project_local);
  table.attach("archive_project_local", archive_project_local);
  table.attach("restore_project_local", restore_project_local);
  table.attach("complete_project_local", complete_project_local);
  table.attach("delete_project_local", delete_project_local);
  table.attach("get_projects_local", get_projects_local);
  table.attach("get_project_entries_local", get_project_entries_local);
  table.attach("get_tray_projects_local", get_tray_projects_local);
}

}  // namespace vantory::commands
