/*
 * Serves the client commands: resolves the user, cleans the arguments and hands them to the
 * `projects::` store functions on the connection that `with_profile_bare_errors` supplies. Names
 * and the other client text are trimmed and cut before they reach SQL, with blank optional text
 * stored as none. The edit commands load the client first, so an unknown id or another user's
 * client is refused, then load it again to answer with the stored row. Deletion answers with a
 * count, and linking a project with null.
 */
#include "commands/projects/client_commands.h"

#include <cmath>

#include "commands/projects/client_store.h"
#include "commands/projects/project_store.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// The first `limit` Unicode scalar values of UTF-8 text.
std::string first_chars(std::string_view text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts lead bytes, those not of the form 10xxxxxx, and cuts just before the one past the
    // limit, so no character is split. With limit 2, "aéb" (bytes 61 C3 A9 62) stops at index 3
    // and gives "aé".
    bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (lead && count++ == limit) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// Trimmed and cut; none when absent or blank.
std::optional<std::string> field(const std::optional<std::string>& value, size_t limit) {
  if (!value) return std::nullopt;
  std::string_view trimmed = store::trim_white_space(*value);
  if (trimmed.empty()) return std::nullopt;
  // Cutting after the trim keeps leading blanks from using up the limit.
  return first_chars(trimmed, limit);
}

std::string normalize_client_name(const std::string& name) {
  auto normalized = field(name, 80);
  if (!normalized) refuse("A client needs a name.");
  return *normalized;
}

// 0 (and -0) mean no default rate.
std::optional<double> default_rate(std::optional<double> rate) {
  if (!rate) return std::nullopt;
  // The finite test is needed because NaN < 0 is false and would pass the sign test alone.
  if (!std::isfinite(*rate) || *rate < 0) refuse("A default rate cannot be negative.");
  if (*rate == 0) return std::nullopt;
  return rate;
}

// Called inside the store callback, so an update refuses an unknown client before a bad name or
// rate. An optional field left out comes back as none, and an update then clears its column.
projects::ClientFields read_fields(const ipc::Args& args) {
  projects::ClientFields f;
  f.name = normalize_client_name(args.text("name"));
  f.contact_name = field(args.opt_text("contactName"), 80);
  f.email = field(args.opt_text("email"), 80);
  f.notes = field(args.opt_text("notes"), 2000);
  f.default_rate = default_rate(args.opt_number("defaultRate"));
  return f;
}

json create_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    std::string id = store::new_uuid_v4();
    std::string now = store::now_rfc3339();
    projects::insert_client(conn, owner, id, read_fields(call.args), now);
    return projects::load_client(conn, owner, id);
  });
}

json update_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    // The UPDATE matches no row for a wrong id or owner and would pass silently, so this load is
    // what turns that case into "client not found".
    projects::load_client(conn, owner, id);
    projects::update_client(conn, owner, id, read_fields(call.args), store::now_rfc3339());
    return projects::load_client(conn, owner, id);
  });
}

json set_client_notes_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    projects::load_client(conn, owner, id);
    projects::set_client_notes(conn, owner, id, field(call.args.opt_text("notes"), 2000), store::now_rfc3339());
    return projects::load_client(conn, owner, id);
  });
}

json set_client_status(ipc::Call& call, bool archived) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    projects::load_client(conn, owner, id);
    projects::set_client_status(conn, owner, id, archived, store::now_rfc3339());
    return projects::load_client(conn, owner, id);
  });
}

json archive_client_local(ipc::Call& call) { return set_client_status(call, true); }
json restore_client_local(ipc::Call& call) { return set_client_status(call, false); }

// Projects lose the client; its queued uploads go; the trigger queues the delete.
json delete_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    // Detaching, outbox cleanup and deletion are several statements, so they share one
    // transaction; a refusal from the load leaves before the commit.
    db::Transaction tx(conn);
    projects::load_client(conn, owner, id);
    int64_t detached = projects::delete_client(conn, owner, id);
    tx.commit();
    return json{{"detached_projects", detached}};
  });
}

json get_clients_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) { return projects::list_clients(conn, owner); });
}

json set_project_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string project_id = call.args.text("projectId");
  // Absent or blank means none, which detaches the project from its client.
  std::optional<std::string> client_id = field(call.args.opt_text("clientId"), 64);
  return with_profile_bare_errors([&](db::Connection& conn) {
    // Checked with the owner, and skipped when detaching.
    if (client_id && !projects::client_exists(conn, owner, *client_id)) refuse("client not found");
    int64_t changed = projects::set_project_client(conn, owner, project_id, client_id, store::now_rfc3339());
    // Zero rows means no project has this id under this owner.
    if (changed == 0) refuse("project not found");
    return json(nullptr);
  });
}

}  // namespace

void attach_client_commands(ipc::BodyTable& table) {
  table.attach("create_client_local", create_client_local);
  table.attach("update_client_local", update_client_local);
  table.attach("set_client_notes_local", set_client_notes_local);
  table.attach("archive_client_local", archive_client_local);
  table.attach("restore_client_local", restore_client_local);
  table.attach("delete_client_local", delete_client_local);
  table.attach("get_clients_local", get_clients_local);
  table.attach("set_project_client_local", set_project_client_local);
}

}  // namespace vantory::commands
