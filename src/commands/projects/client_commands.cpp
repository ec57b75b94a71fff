#include "commands/projects/client_commands.h"

#include <fmt/format.h>

#include <cmath>

#include "commands/column_rules.h"
#include "commands/projects/outbox_cleanup.h"
#include "commands/projects/project_store.h"
#include "commands/store_call.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

constexpr std::string_view kClientColumns =
    "id, user_id, name, contact_name, email, notes, default_rate, status, archived_at, created_at, updated_at, "
    "synced, sync_version";

// The first `limit` Unicode scalar values of UTF-8 text.
std::string first_chars(std::string_view text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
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
  if (!std::isfinite(*rate) || *rate < 0) refuse("A default rate cannot be negative.");
  if (*rate == 0) return std::nullopt;
  return rate;
}

json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

json map_client_row(const db::Statement& s) {
  auto rate = strict_opt_real(s, 6);
  return {{"id", strict_text(s, 0)},
          {"user_id", strict_text(s, 1)},
          {"name", strict_text(s, 2)},
          {"contact_name", opt(strict_opt_text(s, 3))},
          {"email", opt(strict_opt_text(s, 4))},
          {"notes", opt(strict_opt_text(s, 5))},
          {"default_rate", rate ? json(*rate) : json(nullptr)},
          {"status", strict_text(s, 7)},
          {"archived_at", opt(strict_opt_text(s, 8))},
          {"created_at", strict_text(s, 9)},
          {"updated_at", strict_text(s, 10)},
          {"synced", lenient_int(s, 11).value_or(0)},
          {"sync_version", lenient_int(s, 12).value_or(1)}};
}

json load_client(db::Connection& conn, const std::string& owner, const std::string& id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM clients WHERE id = ?1 AND user_id = ?2", kClientColumns));
  stmt.bind_all(id, owner);
  if (!stmt.step()) refuse("client not found");
  return map_client_row(stmt);
}

// The editable fields of create and update, checked in their order.
struct ClientFields {
  std::string name;
  std::optional<std::string> contact_name, email, notes;
  std::optional<double> default_rate;
};

ClientFields read_fields(const ipc::Args& args) {
  ClientFields f;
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
    ClientFields f = read_fields(call.args);
    conn.execute(
        "INSERT INTO clients (id, user_id, name, contact_name, email, notes, default_rate, status, archived_at, "
        "created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'active', NULL, ?8, ?8, 0, "
        "1)",
        id, owner, f.name, f.contact_name, f.email, f.notes, f.default_rate, now);
    return load_client(conn, owner, id);
  });
}

json update_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    load_client(conn, owner, id);
    ClientFields f = read_fields(call.args);
    conn.execute(
        "UPDATE clients SET name = ?3, contact_name = ?4, email = ?5, notes = ?6, default_rate = ?7, updated_at = ?8 "
        "WHERE id = ?1 AND user_id = ?2",
        id, owner, f.name, f.contact_name, f.email, f.notes, f.default_rate, store::now_rfc3339());
    return load_client(conn, owner, id);
  });
}

json set_client_notes_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    load_client(conn, owner, id);
    conn.execute("UPDATE clients SET notes = ?3, updated_at = ?4 WHERE id = ?1 AND user_id = ?2", id, owner,
                 field(call.args.opt_text("notes"), 2000), store::now_rfc3339());
    return load_client(conn, owner, id);
  });
}

json set_client_status(ipc::Call& call, bool archived) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    load_client(conn, owner, id);
    std::string now = store::now_rfc3339();
    std::optional<std::string> archived_at;
    if (archived) archived_at = now;
    conn.execute("UPDATE clients SET status = ?3, archived_at = ?4, updated_at = ?5 WHERE id = ?1 AND user_id = ?2", id,
                 owner, archived ? "archived" : "active", archived_at, now);
    return load_client(conn, owner, id);
  });
}

json archive_client_local(ipc::Call& call) { return set_client_status(call, true); }
json restore_client_local(ipc::Call& call) { return set_client_status(call, false); }

// Projects lose the client; its queued uploads go; the trigger queues the delete.
json delete_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string id = call.args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    load_client(conn, owner, id);
    int64_t detached =
        conn.execute("UPDATE projects SET client_id = NULL, updated_at = ?3 WHERE client_id = ?1 AND user_id = ?2", id,
                     owner, store::now_rfc3339());
    drop_queued_upserts(conn, owner, "client", id);
    conn.execute("DELETE FROM clients WHERE id = ?1 AND user_id = ?2", id, owner);
    redate_pending_delete_event(conn, owner, "client", id);
    tx.commit();
    return json{{"detached_projects", detached}};
  });
}

json get_clients_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(fmt::format(
        "SELECT {} FROM clients WHERE user_id = ?1 ORDER BY name COLLATE NOCASE ASC, created_at ASC", kClientColumns));
    stmt.bind_all(owner);
    json rows = json::array();
    while (stmt.step()) rows.push_back(map_client_row(stmt));
    return rows;
  });
}

json set_project_client_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string project_id = call.args.text("projectId");
  std::optional<std::string> client_id = field(call.args.opt_text("clientId"), 64);
  return with_profile_bare_errors([&](db::Connection& conn) {
    if (client_id && !projects::client_exists(conn, owner, *client_id)) refuse("client not found");
    int64_t changed = conn.execute("UPDATE projects SET client_id = ?3, updated_at = ?4 WHERE id = ?1 AND user_id = ?2",
                                   project_id, owner, client_id, store::now_rfc3339());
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
