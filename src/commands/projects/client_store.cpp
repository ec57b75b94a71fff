/*
 * Reads and writes `clients` rows; lookups and updates match on the owner as well as the id, so
 * another user's client looks the same as a missing one. Reads share one column list and one row
 * mapper, which turns a row into the JSON the commands return. The client updates do not report
 * whether a row matched, so callers load the client first. Deletion also touches `projects` and
 * the sync outbox, in an order that matters.
 */
#include "commands/projects/client_store.h"

#include <fmt/format.h>

#include <string_view>

#include "commands/column_rules.h"
#include "commands/projects/outbox_cleanup.h"
#include "commands/store_call.h"
#include "store/time_text.h"

namespace vantory::projects {
namespace {

using commands::lenient_int;
using commands::strict_opt_real;
using commands::strict_opt_text;
using commands::strict_text;
using nlohmann::json;

// `map_client_row` reads these by position, from 0 for id to 12 for sync_version, so a change of
// order must be made in both.
constexpr std::string_view kClientColumns =
    "id, user_id, name, contact_name, email, notes, default_rate, status, archived_at, created_at, updated_at, "
    "synced, sync_version";

json client_opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Empty optional columns become JSON null rather than being left out. When `lenient_int` yields
// nothing, synced and sync_version fall back to 0 and 1, the values `insert_client` gives a new
// row.
json map_client_row(const db::Statement& s) {
  auto rate = strict_opt_real(s, 6);
  return {{"id", strict_text(s, 0)},
          {"user_id", strict_text(s, 1)},
          {"name", strict_text(s, 2)},
          {"contact_name", client_opt(strict_opt_text(s, 3))},
          {"email", client_opt(strict_opt_text(s, 4))},
          {"notes", client_opt(strict_opt_text(s, 5))},
          {"default_rate", rate ? json(*rate) : json(nullptr)},
          {"status", strict_text(s, 7)},
          {"archived_at", client_opt(strict_opt_text(s, 8))},
          {"created_at", strict_text(s, 9)},
          {"updated_at", strict_text(s, 10)},
          {"synced", lenient_int(s, 11).value_or(0)},
          {"sync_version", lenient_int(s, 12).value_or(1)}};
}

}  // namespace

json load_client(db::Connection& conn, const std::string& owner, const std::string& id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM clients WHERE id = ?1 AND user_id = ?2", kClientColumns));
  stmt.bind_all(id, owner);
  if (!stmt.step()) commands::refuse("client not found");
  return map_client_row(stmt);
}

json list_clients(db::Connection& conn, const std::string& owner) {
  auto stmt = conn.prepare(fmt::format(
      "SELECT {} FROM clients WHERE user_id = ?1 ORDER BY name COLLATE NOCASE ASC, created_at ASC", kClientColumns));
  stmt.bind_all(owner);
  json rows = json::array();
  while (stmt.step()) rows.push_back(map_client_row(stmt));
  return rows;
}

void insert_client(db::Connection& conn, const std::string& owner, const std::string& id, const ClientFields& f,
                   const std::string& now) {
  // One ?8 fills both created_at and updated_at, so a new client starts with equal times.
  conn.execute(
      "INSERT INTO clients (id, user_id, name, contact_name, email, notes, default_rate, status, archived_at, "
      "created_at, updated_at, synced, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'active', NULL, ?8, ?8, 0, "
      "1)",
      id, owner, f.name, f.contact_name, f.email, f.notes, f.default_rate, now);
}

void update_client(db::Connection& conn, const std::string& owner, const std::string& id, const ClientFields& f,
                   const std::string& now) {
  // Overwrites all five editable columns, so a none in `f` writes NULL. Status and archived_at
  // stay as they are.
  conn.execute(
      "UPDATE clients SET name = ?3, contact_name = ?4, email = ?5, notes = ?6, default_rate = ?7, updated_at = ?8 "
      "WHERE id = ?1 AND user_id = ?2",
      id, owner, f.name, f.contact_name, f.email, f.notes, f.default_rate, now);
}

void set_client_notes(db::Connection& conn, const std::string& owner, const std::string& id,
                      const std::optional<std::string>& notes, const std::string& now) {
  conn.execute("UPDATE clients SET notes = ?3, updated_at = ?4 WHERE id = ?1 AND user_id = ?2", id, owner, notes, now);
}

void set_client_status(db::Connection& conn, const std::string& owner, const std::string& id, bool archived,
                       const std::string& now) {
  // Left empty on restore, which writes NULL and clears the old stamp; archiving an archived
  // client stamps it anew.
  std::optional<std::string> archived_at;
  if (archived) archived_at = now;
  conn.execute("UPDATE clients SET status = ?3, archived_at = ?4, updated_at = ?5 WHERE id = ?1 AND user_id = ?2", id,
               owner, archived ? "archived" : "active", archived_at, now);
}

int64_t delete_client(db::Connection& conn, const std::string& owner, const std::string& id) {
  int64_t detached =
      conn.execute("UPDATE projects SET client_id = NULL, updated_at = ?3 WHERE client_id = ?1 AND user_id = ?2", id,
                   owner, store::now_rfc3339());
  // Waiting and failed upserts go too, or they could still send a client that no longer exists
  // here.
  commands::drop_queued_upserts(conn, owner, "client", id);
  conn.execute("DELETE FROM clients WHERE id = ?1 AND user_id = ?2", id, owner);
  // Must follow the DELETE: the trigger adds its event there, and earlier there would be nothing
  // to redate.
  commands::redate_pending_delete_event(conn, owner, "client", id);
  return detached;
}

int64_t set_project_client(db::Connection& conn, const std::string& owner, const std::string& project_id,
                           const std::optional<std::string>& client_id, const std::string& now) {
  // Whether the client exists is for the caller to test, as `set_project_client_local` does. A
  // none writes NULL.
  return conn.execute("UPDATE projects SET client_id = ?3, updated_at = ?4 WHERE id = ?1 AND user_id = ?2", project_id,
                      owner, client_id, now);
}

}  // namespace vantory::projects
